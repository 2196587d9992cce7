// The closing credits window: the final score and the credits scroll that ends the program.
#include "frmchiusura.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdint>

#include "controls/dialogs.h"
#include "controls/pictures.h"
#include "credits_text.h"
#include "form1.h"
#include "game_texts.h"
#include "program_file.h"
#include "scroll_clock.h"
#include "sound/sound_cue.h"
#include "spoken_texts.h"

namespace windows {
namespace {

using controls::Label;

const QColor kCreditsRed(0xFF, 0x00, 0x00);
// A frame is drawn once more than this many milliseconds have passed since the previous one.
constexpr std::uint32_t kFrameMs = 5;

Label::Look ScoreLook() {
    Label::Look look;
    look.foreColor = kCreditsRed;
    look.backColor = QColor(0x00, 0x00, 0x00);
    look.align = Label::Align::Centre;
    look.font = {QStringLiteral("MS Sans Serif"), 13.5, true};
    look.border = true;
    return look;
}

Label::Look Label1Look() {
    Label::Look look;
    look.foreColor = kCreditsRed;
    look.font = {QStringLiteral("MS Sans Serif"), 18, false};
    look.autoSize = true;
    return look;
}

}  // namespace

frmchiusura::frmchiusura(const FrmchiusuraServices& services, const Form1& main, QWidget* parent)
    : controls::Form(5640, 4260, controls::Form::Frame::Borderless, parent),
      picScroll(QColor(0x00, 0x00, 0x00)),
      Image2(*this, {2280, 1920, 1215, 495}, controls::Image::Fit::Natural),
      Label3(*this, {1560, 3600, 2325, 420}, QString(), ScoreLook()),
      Label2(*this, {1560, 3120, 2325, 420}, QString(), ScoreLook()),
      Label1(*this, {120, 0, 90, 435}, QString(), Label1Look()),
      services_(services),
      main_(main),
      scrollFont_(controls::MakeFont({QStringLiteral("Times New Roman"), 14.25, true})) {
    setBackColor(QColor(0x00, 0x00, 0x00));
    setWindowIcon(controls::LoadIcon(QStringLiteral(":/game/chiusura.ico")));
    place(picScroll, {0, -600, 5640, 3375});
    connect(&picScroll, &controls::PictureBox::clicked, this, &frmchiusura::EndProgram);
    setAccessibleName(QStringLiteral("Titoli di coda"));
    picScroll.setAccessibleName(QStringLiteral("Titoli di coda"));
    // The text that scrolls by, for readers to read at their pace.
    QString readable = CreditsText();
    readable.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    picScroll.setAccessibleDescription(readable);
    Label2.setAccessibleName(QStringLiteral("Punteggio del giocatore"));
    Label3.setAccessibleName(QStringLiteral("Punteggio del computer"));
    activation_.setSingleShot(true);
    connect(&activation_, &QTimer::timeout, this, [this] {
        if (isVisible()) {
            ScrollCredits();
        }
    });
}

frmchiusura::~frmchiusura() = default;

QString frmchiusura::CreditsText() {
    const QStringList lines{QString::fromUtf8(texts::kMakerCapitals),
                            QString(),
                            QStringLiteral("Ha presentato"),
                            QString(),
                            QStringLiteral("Il Gioco Del VORTELLO"),
                            QString(),
                            QStringLiteral("scritto e ideato con"),
                            QString::fromUtf8(texts::kTool),
                            QString(),
                            QString::fromUtf8(texts::kFreeware),
                            QString(),
                            QString(),
                            QString(),
                            QStringLiteral("Ritorna Presto!!!")};
    return lines.join(QStringLiteral("\r\n"));
}

bool frmchiusura::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        // A pass runs its own event dispatch, so it starts after the activation has been handled.
        activation_.start(0);
    }
    return controls::Form::event(event);
}

void frmchiusura::closeEvent(QCloseEvent* event) {
    stopScroll_ = true;
    controls::Form::closeEvent(event);
}

void frmchiusura::Form_Load() {
    services_.cues.play(
        ProgramFile(services_.programDirectory, QStringLiteral("\\finito.wav")).toStdString());
    Label2.setCaption(main_.Lblgioc.caption() + QStringLiteral("  ") + main_.Lblvinte.caption());
    Label3.setCaption(main_.Label5.caption() + QStringLiteral("  ") + main_.Lblperse.caption());
    scrollColor_ = kCreditsRed;
    scrollFont_ = controls::MakeFont({QStringLiteral("Times New Roman"), 20, true});
}

void frmchiusura::showEvent(QShowEvent* event) {
    const bool first = !loaded_;
    if (first) {
        loaded_ = true;
        Form_Load();
    }
    controls::Form::showEvent(event);
    if (first) {
        announcer_.announce(spoken::Credits(Label2.caption(), Label3.caption()));
    }
}

void frmchiusura::ScrollCredits() {
    repaint();
    const QString text = CreditsText();
    const std::optional<int> measured = services_.measure(scrollFont_, text);
    int height = 0;
    QRect drawing;
    if (!measured) {
        controls::WarningBox(this, QStringLiteral("Error scrolling text"),
                             QGuiApplication::applicationDisplayName());
        stopScroll_ = true;
    } else {
        height = *measured;
        // The text starts just below the box's visible area.
        drawing = QRect(0, picScroll.height(), picScroll.width(), height);
    }

    ScrollClock& clock = services_.clock;
    std::uint32_t last = 0;
    while (!stopScroll_) {
        // Unsigned subtraction is modulo 2^32, so a wrap of the counter changes nothing.
        if (clock.tickCount() - last > kFrameMs) {
            picScroll.clear();
            DrawCentredText(picScroll.image(), drawing, scrollFont_, scrollColor_, text);
            drawing.translate(0, -1);
            if (drawing.top() < -height) {
                EndProgram();
                return;
            }
            picScroll.refresh();
            last = clock.tickCount();
        }
        const std::uint32_t since = clock.tickCount() - last;
        clock.dispatchEventsWithin(since > kFrameMs ? 0 : static_cast<int>(kFrameMs + 1 - since));
    }
    if (!ended_) {
        close();
    }
}

void frmchiusura::keyPressEvent(QKeyEvent* event) {
    // Any key ends the credits as a click on the box does; a key still held from the main window
    // (its repeats) does not, nor a modifier pressed alone: screen reader users press Ctrl to
    // silence speech and Insert or CapsLock as the reader's own key.
    static constexpr std::array kAlone{Qt::Key_Control,   Qt::Key_Shift,   Qt::Key_Alt,      Qt::Key_AltGr,
                                       Qt::Key_Meta,      Qt::Key_Super_L, Qt::Key_Super_R,  Qt::Key_Hyper_L,
                                       Qt::Key_Hyper_R,   Qt::Key_Insert,  Qt::Key_CapsLock, Qt::Key_NumLock,
                                       Qt::Key_ScrollLock};
    const bool alone = std::find(kAlone.begin(), kAlone.end(), event->key()) != kAlone.end();
    if (!event->isAutoRepeat() && !alone) {
        EndProgram();
    }
}

void frmchiusura::EndProgram() {
    ended_ = true;
    stopScroll_ = true;
    services_.endProgram();
}

}  // namespace windows
