// The intro window: layout, load, marquee, blinking title, buttons and entering the game.
#include "form4.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "controls/dialogs.h"
#include "controls/pictures.h"
#include "form1.h"
#include "game_texts.h"
#include "picture_buttons.h"
#include "program_file.h"
#include "sound/sound_cue.h"

namespace windows {
namespace {

using controls::Label;
using controls::TwipsRect;

const QColor kIntroRed(0xFF, 0x00, 0x00);

// Centred and sized to its text, as the line includes the maker's name, which comes from
// `texts::kMaker`.
Label::Look PresenterLook() {
    Label::Look look;
    look.foreColor = kIntroRed;
    look.align = Label::Align::Centre;
    look.font = {QStringLiteral("Times New Roman"), 12, true};
    look.autoSize = true;
    return look;
}

// Unlike the presenter line this does not ask for `autoSize`: the label is a fixed opening, and
// `Timer2_Timer` moves the text past it.
Label::Look MarqueeLook() {
    Label::Look look;
    look.foreColor = kIntroRed;
    look.font = {QStringLiteral("MS Sans Serif"), 9.75, true};
    return look;
}

}  // namespace

// `services_` is a copy, but its `cues` member is a reference, so the sound object must outlive
// this window. The initialiser of `picture_` calls `size()`, which works because the `Form` base
// is built before any member.
Form4::Form4(const Form4Services& services, QWidget* parent)
    : controls::Form(7635, 6150, controls::Form::Frame::Borderless, parent),
      Label2(*this, {2280, 120, 3135, 285},
             QString::fromUtf8(texts::kMaker) + QStringLiteral(" Presenta...."), PresenterLook()),
      Image5(*this, {6960, 4560, 7500, 3750}, controls::Image::Fit::Natural),
      Image4(*this, {6840, 4320, 7500, 3750}, controls::Image::Fit::Natural),
      Image3(*this, {45, 360, 7530, 3780}, controls::Image::Fit::Natural, true),
      Label1(*this, {2520, 5880, 2655, 255}, QString(), MarqueeLook()),
      Image2(*this, {2280, 5160, 480, 480}, controls::Image::Fit::Natural),
      Image1(*this, {2280, 4200, 480, 480}, controls::Image::Fit::Natural),
      services_(services),
      // The borderless window shows only the background's top-left corner.
      picture_(controls::LoadPicture(QStringLiteral(":/game/intro_sfondo.jpg"), size())) {
    setBackColor(QColor(0x00, 0xFF, 0x00));
    setWindowIcon(controls::LoadIcon(QStringLiteral(":/game/intro.ico")));

    const controls::Pointer pointer(QStringLiteral(":/game/puntatore.cur"));
    SetUpPictureButton(*this, Command1, {2880, 4200, 1935, 615},
                       controls::LoadPicture(QStringLiteral(":/game/entra.gif")),
                       QStringLiteral("ENTRA NEL GIOCO"), pointer);
    SetUpPictureButton(*this, Command2, {2880, 5160, 1935, 615},
                       controls::LoadPicture(QStringLiteral(":/game/esci.gif")),
                       QStringLiteral("ESCI DAL GIOCO"), pointer);
    // The buttons stay hidden until `Timer1_Timer` shows them, 2000 ms after the window loads.
    Command1.hide();
    Command2.hide();
    stackWindowed({&Command1, &Command2});
    // Tab goes from one button to the other; a click leaves the focus where it is.
    Command1.setFocusPolicy(Qt::TabFocus);
    Command2.setFocusPolicy(Qt::TabFocus);
    // Return and Esc press the buttons once they show, as a click can.
    setDefaultButton(&Command1);
    setCancelButton(&Command2);
    setAccessibleName(QStringLiteral("Il Gioco Del VORTELLO"));
    Command1.setAccessibleName(QStringLiteral("Entra nel gioco"));
    Command1.setAccessibleDescription(
        QStringLiteral("Pulsante: entra nel gioco e chiede il tuo nome (Invio)"));
    Command2.setAccessibleName(QStringLiteral("Esci dal gioco"));
    Command2.setAccessibleDescription(QStringLiteral("Pulsante: chiude il gioco (Esc)"));
    Image3.setAccessibleName(QStringLiteral("Titolo: Il Gioco Del VORTELLO"));
    Label1.setAccessibleName(QStringLiteral("Scritta scorrevole"));
    // The caption changes ten times a second, so announcing each change would flood a screen
    // reader.
    Label1.setAnnounced(false);
    Label1.setAccessibleDescription(
        QStringLiteral("Un clic sulla scritta entra nel gioco senza chiedere il nome"));

    // `Image5` and `Image4` stay hidden and only store the two title pictures, which
    // `Timer3_Timer` copies into `Image3`.
    Image5.setPicture(controls::LoadPicture(QStringLiteral(":/game/titolo2.gif")));
    Image4.setPicture(controls::LoadPicture(QStringLiteral(":/game/titolo1.gif")));
    Image5.setVisible(false);
    Image4.setVisible(false);
    // The title starts with the picture of `Image4`. As `blinkState_` starts false, the first tick
    // takes that of `Image5`, so it is already a visible change.
    Image3.setPicture(Image4.picture());
    // Both markers share this icon. `Image1` sits level with `Command1` at 4200 and `Image2` level
    // with `Command2` at 5160.
    const controls::Picture indicator = controls::LoadPicture(QStringLiteral(":/game/indicatore.ico"));
    Image2.setPicture(indicator);
    Image1.setPicture(indicator);
    Image2.setVisible(false);
    Image1.setVisible(false);
    unload_.setSingleShot(true);
    connect(&unload_, &QTimer::timeout, this, [this] {
        // The window may have been shown again between the close and this timeout; then its
        // surface and pictures are still needed.
        if (!isVisible()) {
            unload();
        }
    });
    // Single shot, so one start gives one play. `Form_Load` starts it, and that runs only on the
    // first show.
    introCue_.setSingleShot(true);
    connect(&introCue_, &QTimer::timeout, this, [this] {
        services_.cues.play(
            ProgramFile(services_.programDirectory, QStringLiteral("\\intro.wav")).toStdString());
    });
    connectHandlers();
}

Form4::~Form4() = default;

void Form4::connectHandlers() {
    connect(&Timer1, &controls::Timer::tick, this, &Form4::Timer1_Timer);
    connect(&Timer2, &controls::Timer::tick, this, &Form4::Timer2_Timer);
    connect(&Timer3, &controls::Timer::tick, this, &Form4::Timer3_Timer);
    // A move over the bare surface clears both markers, while a move over a button shows its own.
    // Between the buttons lies a strip of surface, from 4815 to 5160, so crossing slowly from one
    // to the other clears the first marker.
    connect(this, &controls::Form::mouseMoved, this, [this] {
        Image1.setVisible(false);
        Image2.setVisible(false);
    });
    connect(&Command1, &controls::PictureButton::mouseMoved, this, [this] { Image1.setVisible(true); });
    connect(&Command2, &controls::PictureButton::mouseMoved, this, [this] { Image2.setVisible(true); });
    // `clicked` also fires for key presses, so Return and Esc take the same path as the mouse.
    connect(&Command1, &QPushButton::clicked, this, &Form4::Command1_Click);
    connect(&Command2, &QPushButton::clicked, this, &Form4::Command2_Click);
    connect(&Label1, &controls::DrawnControl::clicked, this, &Form4::Label1_Click);
}

void Form4::showEvent(QShowEvent* event) {
    // Only the first show loads; showing the window again does not restart the timers, the marquee
    // or the cue.
    if (!loaded_) {
        loaded_ = true;
        // Enabling these before `Form_Load` does no harm: ticks arrive through the event loop, and
        // by then `marquee_` is filled.
        Timer3.setEnabled(true);
        Timer2.setEnabled(true);
        Form_Load();
    }
    controls::Form::showEvent(event);
}

void Form4::paintEvent(QPaintEvent* event) {
    {
        // The inner block ends this painter before the base class paints, because Qt allows only
        // one active painter on a widget at a time.
        QPainter painter(this);
        // The image is asked for at the current device pixel ratio on each paint, so it follows a
        // move to a screen with another scale.
        painter.drawImage(0, 0, picture_.image(devicePixelRatioF()));
    }
    controls::Form::paintEvent(event);
}

void Form4::mouseMoveEvent(QMouseEvent* event) {
    // Qt translates a move passed up from a child into this window's coordinates, so `childAt`
    // finds the button it came from.
    const QWidget* under = childAt(event->position().toPoint());
    // Without this return, a move over `Command1` would show `Image1` and then, passed on to the
    // window, hide it at once.
    if (under == &Command1 || under == &Command2) {
        return;
    }
    controls::Form::mouseMoveEvent(event);
}

void Form4::closeEvent(QCloseEvent* event) {
    Timer1.setEnabled(false);
    Timer2.setEnabled(false);
    Timer3.setEnabled(false);
    controls::Form::closeEvent(event);
    // The base class may refuse the close, so the event is checked after its handler has run; a
    // window that stays open must keep its surface.
    if (event->isAccepted()) {
        // Once the window is off the screen: the close is still under way here.
        unload_.start(0);
    }
}

void Form4::unload() {
    // Any picture member added to the window belongs in this list too, or its pixels stay in
    // memory after the close.
    const std::initializer_list<const controls::Picture*> pictures = {
        &picture_,         &Image1.picture(), &Image2.picture(),   &Image3.picture(),
        &Image4.picture(), &Image5.picture(), &Command1.picture(), &Command2.picture()};
    for (const controls::Picture* picture : pictures) {
        picture->releasePixels();
    }
    // The native window and its backing store; showing the window again makes them anew.
    destroy();
}

void Form4::Form_Load() {
    // The cue follows the window onto the screen: asked for once the window is up, it sounds as
    // soon as the cue thread has opened the device.
    introCue_.start(0);
    // The 30 spaces open the marquee with a blank stretch and, as the string rotates, separate its
    // end from its next start. At 100 ms a character they take three seconds to pass.
    marquee_ = QString(30, QLatin1Char(' ')) + QStringLiteral("Gioca al Vortello  -  un gioco di ") +
               QString::fromUtf8(texts::kMaker) + QStringLiteral("  -  ") +
               QString::fromUtf8(texts::kFreeware);
    // This starts the delay before the buttons appear.
    Timer1.setEnabled(true);
}

void Form4::Timer1_Timer() {
    Command1.show();
    Command2.show();
    // Readers meet the buttons as they show, with the keys that press them.
    Command1.setFocus(Qt::OtherFocusReason);
    // The timer repeats by itself, so it is switched off to make this a single event; otherwise
    // the focus would return to `Command1` every two seconds.
    Timer1.setEnabled(false);
}

void Form4::Timer2_Timer() {
    // The first character moves to the end, so "ABCD" becomes "BCDA" and the length never changes.
    // After as many ticks as there are characters the text is back where it began.
    marquee_ = marquee_.mid(1) + marquee_.left(1);
    Label1.setCaption(marquee_);
}

void Form4::Timer3_Timer() {
    // The state is read first and flipped after, so the two pictures take turns every 500 ms and a
    // full blink lasts one second.
    Image3.setPicture(blinkState_ ? Image4.picture() : Image5.picture());
    blinkState_ = !blinkState_;
}

void Form4::Command1_Click() {
    services_.cues.play(ProgramFile(services_.programDirectory, QStringLiteral("\\click.wav")).toStdString());
    // The main window is shown before this one closes, so there is no moment without a window,
    // which Qt by default takes as the signal to quit.
    Form1& main = services_.showMainWindow();
    close();
    // The intro is already closed, so the main window is the parent of the question. Its last
    // argument, "Giocatore", matches the caption `Lblgioc` starts with.
    const QString name = controls::InputBox(&main, QStringLiteral("Inserisci Il Tuo Nome.."),
                                            QStringLiteral("Nome Giocatore"), QStringLiteral("Giocatore"));
    // The name lives only in this caption; the spoken score and the closing credits read it from
    // there.
    main.Lblgioc.setCaption(name);
}

void Form4::Command2_Click() {
    services_.cues.play(ProgramFile(services_.programDirectory, QStringLiteral("\\click.wav")).toStdString());
    // Closing stops the timers before the program is told to quit.
    close();
    services_.quitProgram();
}

void Form4::Label1_Click() {
    // This way in asks for no name, so `Lblgioc` keeps the caption it has. As in `Command1_Click`,
    // the main window is shown before the intro closes.
    services_.showMainWindow();
    close();
}

}  // namespace windows
