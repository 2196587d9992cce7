// The playback controls of 3.2: the members of _SonarelloPlayback on the Sonarello control.
#include <sonarello/sonarello_ids.h>

#include <charconv>

#include "mci_service.h"
#include "offline_song.h"
#include "playback_dispatch.h"
#include "sonarello.h"
#include "sonarello_type_library.h"
#include "sound_font_choice.h"

namespace sonarello {
namespace {

// Inclusive limits in percent. The messages in putTempo and SetVolume spell the numbers out as
// text and must change with them.
constexpr std::int32_t kMinTempo = 25;
constexpr std::int32_t kMaxTempo = 400;
constexpr std::int32_t kMaxVolume = 100;

PlaybackResult refused(std::int32_t code, QString message) { return {code, {}, std::move(message)}; }

// Builds, for example, "Tempo must be 25 to 400 (percent), got 500".
PlaybackResult outOfRange(const char* what, const QString& range, std::int32_t got) {
    return refused(SONARELLO_E_INVALID_ARGUMENT,
                   QStringLiteral("%1 must be %2, got %3").arg(QLatin1String(what), range).arg(got));
}

// The error text arrives in the locale's 8-bit encoding, so it is converted before it goes into
// the message.
PlaybackResult serviceRefused(std::uint32_t error) {
    return refused(SONARELLO_E_FAILED, QStringLiteral("the music service refused it, error %1: %2")
                                           .arg(error)
                                           .arg(QString::fromLocal8Bit(modMidi::ErrorText(error))));
}

// The service answers 0 for success; any other number becomes a refusal with its text.
PlaybackResult sent(std::uint32_t result) { return result == 0 ? PlaybackResult{} : serviceRefused(result); }

// Who owns the song, seen from one instance. Another leads to a refusal, while None lets SetVolume
// and putTempo keep the value for later.
enum class Song { Own, Another, None };

Song songOf(const Sonarello* instance) {
    const Sonarello* owner = modMidi::SongOwner();
    if (owner == nullptr) {
        return Song::None;
    }
    return owner == instance ? Song::Own : Song::Another;
}

PlaybackResult anotherPlays() {
    return refused(
        SONARELLO_E_FAILED,
        QStringLiteral("another instance plays the song; only the instance that started it controls it"));
}

PlaybackResult nothingPlays() {
    return refused(SONARELLO_E_FAILED, QStringLiteral("nothing of this instance plays; MidiPlay first"));
}

// A control that needs this instance's song playing.
template <typename Step>
PlaybackResult onOwnSong(const Sonarello* instance, Step step) {
    // There is no default case, so a compiler can warn when an enumerator is added; None leaves
    // the switch for the common refusal below.
    switch (songOf(instance)) {
        case Song::Own:
            return step();
        case Song::Another:
            return anotherPlays();
        case Song::None:
            break;
    }
    return nothingPlays();
}

// The engine and the file functions take 8-bit names; characters that the locale's encoding lacks
// do not survive this.
std::string eightBit(const QString& text) { return text.toLocal8Bit().toStdString(); }

// Maps the engine's kinds to the public constants, so the two numberings need not agree. Text is
// also the fallback for a value outside the enumerators.
std::int32_t textKind(mci::TextEvent::Kind kind) {
    switch (kind) {
        case mci::TextEvent::Kind::Lyric:
            return SONARELLO_TEXT_KIND_LYRIC;
        case mci::TextEvent::Kind::Marker:
            return SONARELLO_TEXT_KIND_MARKER;
        case mci::TextEvent::Kind::Text:
            break;
    }
    return SONARELLO_TEXT_KIND_TEXT;
}

}  // namespace

PlaybackResult Sonarello::Pause() {
    return onOwnSong(this, [] { return sent(modMidi::MidiCommand("pause")); });
}

PlaybackResult Sonarello::Resume() {
    return onOwnSong(this, [] { return sent(modMidi::MidiCommand("resume")); });
}

PlaybackResult Sonarello::Seek(std::int32_t milliseconds) {
    // Checked before ownership, so a negative position is an invalid argument even when nothing
    // plays. There is no upper check here: a position past the end goes to the service as it is.
    if (milliseconds < 0) {
        return outOfRange("Seek's Milliseconds", QStringLiteral("0 or more"), milliseconds);
    }
    return onOwnSong(
        this, [&] { return sent(modMidi::MidiCommand("seek", "to " + std::to_string(milliseconds))); });
}

PlaybackResult Sonarello::Position() const {
    // Handled ahead of onOwnSong, which would refuse when nothing plays; here that state has an
    // answer, 0.
    if (songOf(this) == Song::None) {
        return {SONARELLO_OK, std::int32_t{0}, {}};
    }
    return onOwnSong(this, [] {
        std::string answer;
        if (const std::uint32_t result = modMidi::MidiStatus("position", answer); result != 0) {
            return serviceRefused(result);
        }
        std::int32_t milliseconds = 0;
        // The whole answer must be one number: "1500" is accepted, while "1500 ms" stops at the
        // space and is refused. An empty answer or one too large for 32 bits fails as well.
        const auto [end, error] = std::from_chars(answer.data(), answer.data() + answer.size(), milliseconds);
        if (error != std::errc() || end != answer.data() + answer.size()) {
            return refused(SONARELLO_E_FAILED, QStringLiteral("the music service gave the position \"%1\"")
                                                   .arg(QString::fromStdString(answer)));
        }
        return PlaybackResult{SONARELLO_OK, milliseconds, {}};
    });
}

PlaybackResult Sonarello::Length() const {
    if (fileName_.isEmpty()) {
        return refused(SONARELLO_E_FAILED, QStringLiteral("FileName is empty: no song to measure"));
    }
    // Just the file name goes in, so this works with no song playing, and PlayFrom, PlayTo and
    // Tempo have no influence on the result.
    const mci::SongLength length = offlineSong::readLength(eightBit(fileName_));
    if (length.error != mci::Error::None) {
        return serviceRefused(static_cast<std::uint32_t>(length.error));
    }
    return {SONARELLO_OK, length.milliseconds, {}};
}

// Checks the arguments, then sends the command, and stores last, so a refusal at any step leaves
// the old volume in both the field and the engine state.
PlaybackResult Sonarello::SetVolume(std::int32_t percent, std::int32_t fadeMilliseconds) {
    if (percent < 0 || percent > kMaxVolume) {
        return outOfRange("Volume", QStringLiteral("0 to 100 (percent)"), percent);
    }
    if (fadeMilliseconds < 0) {
        return outOfRange("SetVolume's FadeMilliseconds", QStringLiteral("0 or more"), fadeMilliseconds);
    }
    const Song song = songOf(this);
    if (song == Song::Another) {
        return anotherPlays();
    }
    if (song == Song::Own) {
        // For 40 percent and a fade of 2000 this gives "volume to 40 over 2000".
        const std::string rest =
            "volume to " + std::to_string(percent) + " over " + std::to_string(fadeMilliseconds);
        if (const std::uint32_t result = modMidi::MidiCommand("setaudio", rest); result != 0) {
            return serviceRefused(result);
        }
        // Keeps the copy made by MidiPlay in step with what the service has accepted.
        modMidi::state().MidiVolume = percent;
    }
    // With no song playing this is the sole effect: MidiPlay picks the value up, and the fade time
    // is dropped.
    volume_ = percent;
    return {};
}

// Follows the same order as SetVolume: range, owner, command, then the engine's copy and the
// field, so nothing is stored after a refusal.
PlaybackResult Sonarello::putTempo(std::int32_t percent) {
    if (percent < kMinTempo || percent > kMaxTempo) {
        return outOfRange("Tempo", QStringLiteral("25 to 400 (percent)"), percent);
    }
    const Song song = songOf(this);
    if (song == Song::Another) {
        return anotherPlays();
    }
    if (song == Song::Own) {
        if (const std::uint32_t result = modMidi::MidiCommand("set", "tempo to " + std::to_string(percent));
            result != 0) {
            return serviceRefused(result);
        }
        modMidi::state().MidiTempo = percent;
    }
    tempo_ = percent;
    return {};
}

PlaybackResult Sonarello::putLoops(std::int32_t count) {
    // The smallest accepted value is the one for no loop points, so -2 is refused. Ownership is
    // not asked, because no command is sent and a running song keeps its own copy.
    if (count < modMidi::kNoLoops) {
        return outOfRange("Loops", QStringLiteral("-1 (no loop points), 0 (without end) or more"), count);
    }
    loops_ = count;
    return {};
}

// Works from this instance's fields and not from the shared engine state, so it does not ask who
// owns the song.
PlaybackResult Sonarello::Render(const QString& wavPath) const {
    if (wavPath.isEmpty()) {
        return refused(SONARELLO_E_INVALID_ARGUMENT, QStringLiteral("Render needs a WAV file name"));
    }
    if (loops_ == 0) {
        return refused(SONARELLO_E_INVALID_ARGUMENT,
                       QStringLiteral("Render needs a finite Loops: 0 plays without end"));
    }
    if (fileName_.isEmpty()) {
        return refused(SONARELLO_E_FAILED, QStringLiteral("FileName is empty: no song to render"));
    }
    mci::RenderRequest request;
    request.midiPath = eightBit(fileName_);
    request.from = playFrom_;
    // With both at 0 request.to keeps its default, just as the play command then has no "to" part.
    // From 1000 and To 0 does set it to 0, matching "from 1000 to 0".
    if (playFrom_ != 0 || playTo_ != 0) {
        request.to = playTo_;
    }
    request.tempoPercent = tempo_;
    request.volumePercent = volume_;
    request.loops = loops_;
    request.wavPath = eightBit(wavPath);
    const mci::Error error = offlineSong::render(request);
    return error == mci::Error::None ? PlaybackResult{} : serviceRefused(static_cast<std::uint32_t>(error));
}

const components::InterfaceInfo& Sonarello::playbackInterface() const {
    // The dereference relies on build() listing an interface with this id.
    return *typeLibrary().findInterface(kPlaybackInterfaceId);
}

PlaybackResult Sonarello::invokePlayback(components::DispId dispId, components::MemberKind kind,
                                         components::Arguments& args) {
    return dispatchPlayback(*this, dispId, kind, args);
}

void Sonarello::useProcessSoundFont(const QString& path) { mci::setProcessSoundFont(eightBit(path)); }

bool Sonarello::event(QEvent* event) {
    // Everything else must reach the base class, or painting, resizing and the rest of the
    // widget's events would stop working.
    if (event->type() != mci::TextEvent::eventType()) {
        return Control::event(event);
    }
    if (textEvents_) {
        // The type check above is what makes this cast valid.
        const auto& text = static_cast<const mci::TextEvent&>(*event);
        // The order must match the parameters declared for Text in the type library: kind, text,
        // milliseconds.
        components::Arguments args{textKind(text.kind()), QString::fromLocal8Bit(text.text()),
                                   text.milliseconds()};
        raiseEvent(eventid::kText, args);
    }
    // Text events count as handled even while TextEvents is off; they are then dropped without
    // being raised.
    return true;
}

}  // namespace sonarello
