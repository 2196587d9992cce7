#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <string>

#include "document_opener.h"
#include "program_launcher.h"
#include "registry.h"

class QLabel;
class QPushButton;

namespace sonarello {

// What the About window needs of the system; the real ones by default, doubles in tests.
struct AboutServices {
    registry::Registry& registry;
    shell::ProgramLauncher& launcher;
    shell::DocumentOpener& opener;
    // Shows a message with an OK button only, modal to the window.
    std::function<void(QWidget* owner, const QString& text)> showMessage;
};

AboutServices systemAboutServices();

// The component's About window: picture, title, version, description, link, disclaimer, OK and
// a button that starts the system-information program named in the registry.
class frmAbout : public QDialog {
    Q_OBJECT
  public:
    explicit frmAbout(AboutServices services, QWidget* parent = nullptr);

    static constexpr int kWidthTwips = 5730;
    static constexpr int kHeightTwips = 3555;

    // How GetKeyValue ended.
    enum class KeyRead {
        kRead,     // the value was read; KeyVal holds it (or is left as passed, for types other than 1 and 4)
        kNotRead,  // no such key or value, or one longer than the 1024-byte buffer; KeyVal is ""
        kFault,    // a value of zero length, which has no text to take; KeyVal is ""
    };

    // Reads value `SubKeyRef` of key `KeyName` under `KeyRoot`, with read rights only. A string
    // (type 1) gives its text without a terminating NUL; a number (type 4) gives the decimal text
    // of the signed 32-bit value.
    KeyRead GetKeyValue(registry::Root KeyRoot, const std::string& KeyName, const std::string& SubKeyRef,
                        std::string& KeyVal);

    // Starts the program of the first registry entry, else MSINFO32.EXE in the folder of the
    // second; any failure on the way shows kSysInfoUnavailable instead.
    void StartSysInfo();

    static constexpr char kSysInfoUnavailable[] = "System Information Is Unavailable At This Time";

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void Form_Load();
    void Label2Click();
    // True when the program at `path` (local encoding) was started.
    bool startProgram(const std::string& path);

    AboutServices services_;
    QLabel* picIcon;
    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblDescription;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* lblDisclaimer;
    QPushButton* cmdOK;
    QPushButton* cmdSysInfo;
};

}  // namespace sonarello
