#pragma once

#include <QString>
#include <QTimer>
#include <functional>

#include "controls/form.h"
#include "controls/image.h"
#include "controls/label.h"
#include "controls/picture_button.h"
#include "controls/pictures.h"
#include "controls/timer.h"

namespace sound {
class SoundCue;
}

namespace windows {

class Form1;

// What the intro window takes from outside.
struct Form4Services {
    sound::SoundCue& cues;
    // The folder that holds the program and the wave files beside it.
    QString programDirectory;
    // Shows the main window, modeless, loading it the first time; gives the window shown.
    std::function<Form1&()> showMainWindow;
    // Ends the program normally; called when the intro closes before the game has started.
    std::function<void()> quitProgram;
};

// The intro window, the program's first: an intro sound, a blinking title picture, a presenter
// line, a marquee, and after two seconds the buttons that enter the game or quit. Loads when
// first shown. Controls are public, named as in the layout, front first.
class Form4 : public controls::Form {
    Q_OBJECT
  public:
    explicit Form4(const Form4Services& services, QWidget* parent = nullptr);
    ~Form4() override;
    Form4(const Form4&) = delete;
    Form4& operator=(const Form4&) = delete;

    // The marquee string, rotated left by one character on each tick of Timer2.
    [[nodiscard]] const QString& marquee() const { return marquee_; }
    // Chooses the picture Image3 takes at the next tick of Timer3: true the first, false the second.
    [[nodiscard]] bool blinkState() const { return blinkState_; }

    // The timers are enabled in the layout: they start counting when the window loads.
    controls::Timer Timer3{500, false, this};
    controls::Timer Timer2{100, false, this};
    controls::PictureButton Command1;
    controls::PictureButton Command2;
    controls::Timer Timer1{2000, false, this};
    controls::Label Label2;
    controls::Image Image5;
    controls::Image Image4;
    controls::Image Image3;
    controls::Label Label1;
    controls::Image Image2;
    controls::Image Image1;

  protected:
    void showEvent(QShowEvent* event) override;
    // The window's picture lies behind every control and is not one: it takes no pointer events.
    void paintEvent(QPaintEvent* event) override;
    // A button passes the moves over it on to its window; they did not cross the surface.
    void mouseMoveEvent(QMouseEvent* event) override;
    // Unloading stops the timers, then gives back the window's surface and decoded pictures.
    void closeEvent(QCloseEvent* event) override;

  private:
    void Form_Load();
    void unload();
    void connectHandlers();
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void Command1_Click();
    void Command2_Click();
    void Label1_Click();

    Form4Services services_;
    controls::Picture picture_;
    // Plays the intro cue once the window is up.
    QTimer introCue_;
    // Gives back what the window holds once a close has taken it off the screen.
    QTimer unload_;
    bool loaded_ = false;
    QString marquee_;
    bool blinkState_ = false;
};

}  // namespace windows
