/*
 * Carries out the control's properties, its start and stop of a song, its stored settings and its
 * drawn face on top of the engine state that all instances share through modMidi::state().
 * Property writes pass through writeProperty, which finishes the change and its side effects
 * before the host is told. MidiPlay copies this instance's settings into the shared state, stops,
 * hooks the window, then opens and plays. MidiStop and the setters that reach the engine first ask
 * ControlsTheSong, so one instance can't disturb another's song.
 */
#include "sonarello.h"

#include <sonarello/sonarello_ids.h>

#include <QPainter>

#include "about_window.h"
#include "controls/pictures.h"
#include "mod_midi.h"
#include "sonarello_type_library.h"

namespace sonarello {
namespace {

using components::Boolean;
using components::Variant;

// Whole-number division: 450 twips give 30 pixels and 390 give 26.
constexpr int pixels(int twips) { return twips / Sonarello::kTwipsPerPixel; }

// Loaded on the first call, not when the library loads, and then shared by all instances.
const controls::Picture& facePicture() {
    static const controls::Picture picture =
        controls::LoadPicture(QStringLiteral(":/component/sonarello.png"));
    return picture;
}

// Settings keys, in the order they are read and written.
const QString kEnabledKey = QStringLiteral("Enabled");
const QString kRepeatKey = QStringLiteral("Repeat");
const QString kFromKey = QStringLiteral("From");
const QString kToKey = QStringLiteral("To");
const QString kFilenameKey = QStringLiteral("Filename");

// Default for Repeat, From and To, on reading and writing alike.
const Variant kZero16 = std::int16_t{0};

}  // namespace

Sonarello::Sonarello(QWidget* parent) : components::Control(sonarello::typeLibrary(), kClassId, parent) {
    setFixedSize(pixels(kWidthTwips), pixels(kHeightTwips));
}

// Detaches the engine first, so the shared state keeps no pointer to a destroyed control.
Sonarello::~Sonarello() { Terminate(); }

template <typename Steps>
void Sonarello::writeProperty(const QString& key, Steps storeAndSteps) {
    // Runs before the notification, so a host that reads the property in its handler gets the new
    // value.
    storeAndSteps();
    notifyPropertyChanged(key);
}

// No field holds this setting: the widget's own attribute is the value, and WriteProperties stores
// it from here.
bool Sonarello::Enabled() const { return !testAttribute(Qt::WA_Disabled); }

void Sonarello::putEnabled(bool enabled) {
    writeProperty(kEnabledKey, [&] {
        setEnabled(enabled);
        if (!enabled) {
            MidiStop();
        }
    });
}

void Sonarello::putRepeat(bool repeat) {
    writeProperty(kRepeatKey, [&] {
        repeat_ = repeat;
        // The engine works from the copy made by MidiPlay, so a change during the song has to be
        // written there too.
        if (modMidi::ControlsTheSong(this)) {
            modMidi::state().MidiRepeat = repeat;
        }
    });
}

// Stored only: a song already running keeps the range that MidiPlay copied.
void Sonarello::putPlayFrom(std::int32_t from) {
    writeProperty(kFromKey, [&] { playFrom_ = from; });
}

void Sonarello::putPlayTo(std::int32_t to) {
    writeProperty(kToKey, [&] { playTo_ = to; });
}

void Sonarello::putFileName(const QString& fileName) {
    writeProperty(kFilenameKey, [&] {
        fileName_ = fileName;
        if (modMidi::ControlsTheSong(this)) {
            MidiStop();  // closes the device under the name it was opened with
            modMidi::state().MidiFile = fileName_.toLocal8Bit().toStdString();
        }
    });
}

std::int32_t Sonarello::MidiPlay() {
    modMidi::State& s = modMidi::state();
    // Also returns while another living instance's song is marked as playing. A failed start
    // leaves MidiPlaying set, so a retry needs MidiStop first.
    if (fileName_.isEmpty() || (s.MidiPlaying && s.MidiControl != nullptr)) {
        return 0;
    }
    if (s.MidiPlaying) {
        modMidi::MidiClose();  // the song of an instance that is gone, under the name it was opened with
    }
    // Ownership is recorded before the MidiStop below, which returns early for an instance that
    // does not control the song.
    s.MidiHwnd = this;
    s.MidiControl = this;
    s.MidiFrom = playFrom_;
    s.MidiTo = playTo_;
    s.MidiFile = fileName_.toLocal8Bit().toStdString();
    s.MidiRepeat = repeat_;
    s.MidiVolume = volume_;
    s.MidiTempo = tempo_;
    s.MidiLoops = loops_;
    // Sends a close under the name just copied and takes off the hook before a new one is set.
    MidiStop();
    modMidi::HookMidiWindow();
    modMidi::MidiOpenPlay();
    // Set whatever became of the open and play.
    s.MidiPlaying = true;
    return 0;
}

std::int32_t Sonarello::MidiStop() {
    if (!modMidi::ControlsTheSong(this)) {
        return 0;  // another instance's song
    }
    modMidi::MidiClose();
    modMidi::UnhookMidiWindow();
    modMidi::state().MidiPlaying = false;
    return 0;
}

void Sonarello::RaiseCompleted() {
    components::Arguments none;
    raiseEvent(eventid::kCompleted, none);
}

void Sonarello::RaiseError(std::int32_t& ErrNum, QString& ErrMsg) {
    components::Arguments args{ErrNum, ErrMsg};
    raiseEvent(eventid::kMidiError, args);
    // Read back after the handlers ran; a value that no longer converts leaves the old one.
    ErrNum = args[0].toInt32(ErrNum);
    ErrMsg = args[1].toText(ErrMsg);
}

void Sonarello::About() { showAboutWindow(); }

// A file name as the service opened it: 8-bit, in the locale's encoding.
QString Sonarello::soundFontInUse() const { return QString::fromLocal8Bit(modMidi::soundFontInUse()); }

void Sonarello::InitProperties() {
    repeat_ = false;
    playFrom_ = 0;
    playTo_ = 0;
    fileName_.clear();
}

void Sonarello::ReadProperties(const components::PropertyBag& bag) {
    // A stored value that does not convert to its property's type loads as the default.
    const Variant enabledDefault = Boolean::True;
    // Not putEnabled: loading must neither stop a song nor report a change to the host.
    setEnabled(bag.read(kEnabledKey, enabledDefault).toBool(true));
    repeat_ = bag.read(kRepeatKey, kZero16).toBool(false);
    playFrom_ = bag.read(kFromKey, kZero16).toInt32(0);
    playTo_ = bag.read(kToKey, kZero16).toInt32(0);
    fileName_ = bag.read(kFilenameKey, QString()).toText();
    // While a song plays it stays with the instance that started it.
    if (!modMidi::state().MidiPlaying) {
        modMidi::state().MidiHwnd = this;
        modMidi::state().MidiControl = this;
    }
}

// The defaults must stay equal to those in ReadProperties. Volume, tempo, loops and text events
// are not stored.
void Sonarello::WriteProperties(components::PropertyBag& bag) const {
    bag.write(kEnabledKey, components::toBoolean(Enabled()), Boolean::True);
    bag.write(kRepeatKey, components::toBoolean(repeat_), kZero16);
    bag.write(kFromKey, playFrom_, kZero16);
    bag.write(kToKey, playTo_, kZero16);
    bag.write(kFilenameKey, fileName_, QString());
}

void Sonarello::Resize() {
    const int width = pixels(kWidthTwips);
    const int height = pixels(kHeightTwips);
    // Ends the recursion, since a resize below can bring another resizeEvent back here.
    if (size() == QSize(width, height)) {
        return;
    }
    resize(width, this->height());
    resize(width, height);
}

QSize Sonarello::sizeHint() const { return {pixels(kWidthTwips), pixels(kHeightTwips)}; }

void Sonarello::Paint() {
    QPainter painter(this);
    painter.drawImage(0, 0, facePicture().image(devicePixelRatioF()));
    // These are 30 and 26, one past the last pixel column and row, so just the inner half of the
    // 2-pixel lines shows.
    const int right = pixels(kWidthTwips);
    const int bottom = pixels(kHeightTwips);
    painter.setPen(QPen(palette().color(QPalette::Light), 2));
    painter.drawRect(0, 0, right, bottom);
    // Drawn after the light frame, so the shadow covers its bottom and right edges.
    painter.setPen(QPen(palette().color(QPalette::Shadow), 2));
    painter.drawLine(0, bottom, right, bottom);
    painter.drawLine(right, 0, right, bottom);
}

// Leaves the song playing. After a direct call the destructor runs it a second time.
void Sonarello::Terminate() { modMidi::ForgetInstance(this); }

void Sonarello::paintEvent(QPaintEvent*) { Paint(); }

void Sonarello::resizeEvent(QResizeEvent*) { Resize(); }

}  // namespace sonarello
