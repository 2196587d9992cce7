#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

#include "controls/announcer.h"
#include "controls/form.h"
#include "controls/image.h"
#include "controls/label.h"
#include "controls/picture_box.h"

namespace sound {
class SoundCue;
}

namespace windows {

class Form1;
class ScrollClock;

// Measures text as MeasureTextHeight does; a test may make it fail.
using TextMeasure = std::function<std::optional<int>(const QFont& font, const QString& text)>;

// What the closing credits window takes from outside.
struct FrmchiusuraServices {
    sound::SoundCue& cues;
    // The folder that holds the program and the wave files beside it.
    QString programDirectory;
    ScrollClock& clock;
    // Ends the program at once, with no window's close handling. Tests record the call instead;
    // the window then stops scrolling as if the program had gone.
    std::function<void()> endProgram;
    TextMeasure measure;
};

// The closing credits: the final score on two lines and a credits text that scrolls up through
// picScroll once; then the program ends. A click on picScroll ends it at once. Loads when first
// shown, reading the captions of the main window; every activation starts a new pass.
class frmchiusura : public controls::Form {
    Q_OBJECT
  public:
    // The window lies over main, which must outlive it.
    frmchiusura(const FrmchiusuraServices& services, const Form1& main, QWidget* parent = nullptr);
    ~frmchiusura() override;
    frmchiusura(const frmchiusura&) = delete;
    frmchiusura& operator=(const frmchiusura&) = delete;

    // The credits text: 14 lines joined by CR LF.
    [[nodiscard]] static QString CreditsText();

    // One pass of the credits from the bottom of picScroll until the text has left it (the
    // program ends), a click on picScroll (the program ends), or the window's unload; after an
    // unload, or when measuring fails (a warning box first), the window unloads. Runs nested
    // event dispatch while it lasts, so a new activation starts a pass inside this one.
    void ScrollCredits();

    // The font and text colour that picScroll draws with.
    [[nodiscard]] const QFont& scrollFont() const { return scrollFont_; }
    [[nodiscard]] const QColor& scrollColor() const { return scrollColor_; }

    controls::PictureBox picScroll;
    controls::Image Image2;
    controls::Label Label3;
    controls::Label Label2;
    controls::Label Label1;

    // What screen readers are told when the window shows: the score lines and how to close.
    [[nodiscard]] controls::Announcer& announcer() { return announcer_; }

  protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Form_Load();
    void EndProgram();

    FrmchiusuraServices services_;
    const Form1& main_;
    // Starts a pass once an activation has been handled.
    QTimer activation_;
    QFont scrollFont_;
    QColor scrollColor_{0x80, 0x80, 0x80};
    bool loaded_ = false;
    bool stopScroll_ = false;
    // The program has ended (only ever seen when a test records the end instead).
    bool ended_ = false;
    controls::Announcer announcer_{*this};
};

}  // namespace windows
