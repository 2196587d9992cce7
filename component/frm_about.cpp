/*
 * Builds the About dialog from widgets at fixed twip positions and handles its link and its
 * system-information button. The registry, program launcher, document opener and message box are
 * reached through services_, so a caller can replace them. The constructor creates the widgets,
 * styles them, connects the buttons and calls Form_Load last to fill in the texts. For the button,
 * StartSysInfo reads a path with GetKeyValue, hands it to startProgram and falls back to a
 * message.
 */
#include "frm_about.h"

#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <array>
#include <cstdint>
#include <span>

#include "controls/font_request.h"
#include "controls/pictures.h"
#include "controls/twips.h"
#include "controls/window_frame.h"

namespace sonarello {
namespace {

// This build's version, 1.0.0.3; the label shows major, minor and revision.
struct BuildVersion {
    int major;
    int minor;
    int build;
    int revision;
};
constexpr BuildVersion kVersion{1, 0, 0, 3};

const QString kTitle = QStringLiteral("Sonarello");

// The two entries naming the system-information program, read in this order.
constexpr char kInfoPathKey[] = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
constexpr char kInfoPathValue[] = "PATH";
constexpr char kInfoFolderKey[] = "SOFTWARE\\Microsoft\\Shared Tools Location";
constexpr char kInfoFolderValue[] = "MSINFO";
// The leading slash joins the name to a folder that is read without a trailing separator.
constexpr char kInfoProgram[] = "/MSINFO32.EXE";

// A value that does not fit in this many bytes makes GetKeyValue report kNotRead.
constexpr std::size_t kValueBufferLength = 1024;

// A label that reports a click on it.
class ClickableLabel final : public QLabel {
  public:
    ClickableLabel(const QString& text, QWidget* parent, std::function<void()> clicked)
        : QLabel(text, parent), clicked_(std::move(clicked)) {}

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The mouse stays grabbed by the label while the button is down, so a release can arrive
        // from outside it. The rectangle test lets the user drag away to cancel the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            // The callback must not be empty: calling an empty std::function throws.
            clicked_();
        }
    }

  private:
    std::function<void()> clicked_;
};

// Returns the widget it was given, so the constructor can create, name and place a widget in one
// member initializer.
template <typename Widget>
Widget* place(Widget* widget, const char* name, const controls::TwipsRect& box) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(controls::ToPixels(box));
    return widget;
}

QLabel* label(const QString& text, QWidget* parent, const char* name, const controls::TwipsRect& box) {
    auto* created = place(new QLabel(text, parent), name, box);
    created->setWordWrap(true);
    created->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return created;
}

void setTextColour(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, colour);
    widget.setPalette(palette);
}

// The decimal text of a number value: its bytes, last first, read as a signed 32-bit number.
std::string numberText(std::span<const std::uint8_t> bytes) {
    // The bytes 2A 01 00 00 give 0x0000012A, so "298", and FF FF FF FF gives "-1". With more than
    // four bytes the later ones are shifted out and the first four decide.
    std::uint32_t bits = 0;
    for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte) {
        bits = (bits << 8U) | *byte;
    }
    return std::to_string(static_cast<std::int32_t>(bits));
}

}  // namespace

AboutServices systemAboutServices() {
    // The struct holds references for the first three services, so those objects must outlive the
    // dialog. The message box blocks until it is closed.
    return AboutServices{registry::systemRegistry(), shell::systemProgramLauncher(),
                         shell::systemDocumentOpener(), [](QWidget* owner, const QString& text) {
                             QMessageBox box(QMessageBox::NoIcon, kTitle, text, QMessageBox::Ok, owner);
                             box.exec();
                         }};
}

// Members are initialized in the order the header declares them, so services_ is ready before the
// widgets. Each widget has the dialog as parent and is deleted with it. The link's lambda captures
// this but runs only on a click, when construction is over.
frmAbout::frmAbout(AboutServices services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      services_(std::move(services)),
      picIcon(place(new QLabel(this), "picIcon", {240, 240, 435, 390})),
      lblTitle(label({}, this, "lblTitle", {1050, 240, 3885, 480})),
      lblVersion(label({}, this, "lblVersion", {1050, 780, 3885, 225})),
      lblDescription(label(QStringLiteral("A MIDI music player component by the tavoliere developers, "
                                          "written in C++ with Qt."),
                           this, "lblDescription", {1050, 1125, 3885, 510})),
      Label1(
          label(QStringLiteral("Visit the component's web site:"), this, "Label1", {1080, 1680, 3885, 225})),
      Label2(place(new ClickableLabel(QStringLiteral("http://www.example.com/sonarello"), this,
                                      [this] { Label2Click(); }),
                   "Label2", {1080, 1920, 3885, 210})),
      lblDisclaimer(label(QStringLiteral("This component is given as it is, without warranty of any kind. "
                                         "It is free: nobody may ask a fee for it."),
                          this, "lblDisclaimer", {255, 2625, 3870, 825})),
      cmdOK(place(new QPushButton(QStringLiteral("OK"), this), "cmdOK", {4245, 2625, 1260, 345})),
      cmdSysInfo(place(new QPushButton(QStringLiteral("&System Info..."), this), "cmdSysInfo",
                       {4260, 3075, 1245, 345})) {
    controls::FixSize(*this, {controls::TwipsToPixels(kWidthTwips), controls::TwipsToPixels(kHeightTwips)});
    const QFont font = controls::MakeFont({QStringLiteral("MS Sans Serif"), 8.25, false});
    setFont(font);

    // The pixmap is requested for the screen's pixel ratio so that it stays sharp on high-density
    // displays.
    picIcon->setPixmap(
        controls::LoadPicture(QStringLiteral(":/component/sonarello.png")).pixmap(devicePixelRatioF()));
    // Replaces the size given by place() with that of the picture; the position stays.
    picIcon->adjustSize();
    // lblVersion is left out and keeps the palette's colour, and Label2 gets its blue below.
    for (QLabel* black : {lblTitle, lblDescription, Label1, lblDisclaimer}) {
        setTextColour(*black, Qt::black);
    }

    QFont link = font;
    link.setUnderline(true);
    Label2->setFont(link);
    setTextColour(*Label2, QColor(0, 0, 255));
    Label2->setCursor(Qt::UpArrowCursor);

    // Enter presses OK as the default button; Esc rejects the dialog, which closes it the same way.
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    // An auto-default button takes over Enter while it has the focus. Turning that off keeps Enter
    // on OK even after the user tabs to this button.
    cmdSysInfo->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);
    // Must come after the labels exist, since it writes to them.
    Form_Load();
}

void frmAbout::Form_Load() {
    setWindowTitle(QStringLiteral("About ") + kTitle);
    // Version 1, 0, 0, 3 is shown as "Version 1.0.3".
    lblVersion->setText(
        QStringLiteral("Version %1.%2.%3").arg(kVersion.major).arg(kVersion.minor).arg(kVersion.revision));
    lblTitle->setText(kTitle);
}

void frmAbout::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // Line1(1) grey over Line1(0) white: an etched rule.
    QPainter painter(this);
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    painter.drawLine(controls::ToPixels(90, 2445), controls::ToPixels(5654, 2445));
    painter.setPen(QPen(QColor(255, 255, 255), 2));
    painter.drawLine(controls::ToPixels(105, 2460), controls::ToPixels(5654, 2460));
}

void frmAbout::Label2Click() {
    // The label's visible text is itself the address that is opened, so a change of wording there
    // changes the target.
    services_.opener.openDocument(this, "open", Label2->text().toLocal8Bit().toStdString());
}

frmAbout::KeyRead frmAbout::GetKeyValue(registry::Root KeyRoot, const std::string& KeyName,
                                        const std::string& SubKeyRef, std::string& KeyVal) {
    registry::Registry& store = services_.registry;
    registry::KeyHandle key = registry::kNoKey;
    // Read rights are all this needs; nothing here writes to the key.
    if (store.openKey(KeyRoot, KeyName, registry::Access::kRead, key) != registry::Status::kSuccess) {
        KeyVal.clear();
        return KeyRead::kNotRead;
    }
    std::array<std::uint8_t, kValueBufferLength> buffer{};
    auto type = registry::ValueType::kBinary;
    // Goes in as the buffer's capacity and is read afterwards as the length of the value.
    auto byteCount = static_cast<std::uint32_t>(buffer.size());
    const registry::Status queried = store.queryValue(key, SubKeyRef, type, buffer, byteCount);
    KeyRead outcome = KeyRead::kRead;
    if (queried != registry::Status::kSuccess) {
        KeyVal.clear();
        outcome = KeyRead::kNotRead;
    } else if (byteCount == 0) {
        KeyVal.clear();
        outcome = KeyRead::kFault;
    } else if (type == registry::ValueType::kString) {
        // Drops one terminating NUL if there is one: five bytes "C:\A" plus NUL give four
        // characters, and four bytes without NUL also give four.
        const std::size_t length = buffer[byteCount - 1] == 0 ? byteCount - 1 : byteCount;
        KeyVal.assign(reinterpret_cast<const char*>(buffer.data()), length);
    } else if (type == registry::ValueType::kNumber) {
        KeyVal = numberText(std::span<const std::uint8_t>(buffer.data(), byteCount));
    }
    // The outcomes above set a variable instead of returning, so that the key is closed on each of
    // them.
    store.closeKey(key);
    return outcome;
}

bool frmAbout::startProgram(const std::string& path) {
    // The entry names one program: started as that exact path, never through a shell.
    return services_.launcher.startProgram(path, {}) == shell::StartResult::kStarted;
}

// The second entry is tried only when the first could not be read. A first entry that was read but
// did not start, or that had zero length, leads straight to the message.
void frmAbout::StartSysInfo() {
    std::string path;
    const KeyRead first = GetKeyValue(registry::Root::kLocalMachine, kInfoPathKey, kInfoPathValue, path);
    if (first == KeyRead::kRead) {
        if (startProgram(path)) {
            return;
        }
    } else if (first == KeyRead::kNotRead) {
        std::string folder;
        if (GetKeyValue(registry::Root::kLocalMachine, kInfoFolderKey, kInfoFolderValue, folder) ==
            KeyRead::kRead) {
            const std::string program = folder + kInfoProgram;
            // The path is put together here rather than read whole, so the file is looked for
            // before a start is tried.
            if (shell::fileExists(program) && startProgram(program)) {
                return;
            }
        }
    }
    // Reached by each branch that has not returned after a successful start.
    services_.showMessage(this, QString::fromLatin1(kSysInfoUnavailable));
}

}  // namespace sonarello
