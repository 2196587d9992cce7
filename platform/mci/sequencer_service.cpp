/*
 * Turns command strings into actions on one open device, which joins a song, its sequencer, the
 * shared synthesizer and an output stream. Each command first ends any ringing device, is then
 * parsed and matched against the open device's name, and comes back as an error number, with text
 * for a status query. A close after the play has ended moves the device from device_ to ringing_,
 * where it renders on for a while. Play outcomes and song texts travel from the sequencer's
 * callbacks through relay_, which has to outlive both devices.
 */
#include "sequencer_service.h"

#include <QCoreApplication>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <optional>

#include "mci_command.h"
#include "midi_file.h"
#include "notify_relay.h"
#include "play_plan.h"
#include "sequencer.h"
#include "synthesizer.h"

namespace mci {
namespace {

std::int64_t framesFor(double milliseconds) {
    return std::llround(milliseconds * Synthesizer::kSampleRate / 1000.0);
}

// Every change of volume ramps over at least this, so that no step clicks.
constexpr double kShortestVolumeRampMilliseconds = 1;
// How long the notes of an ended play may ring on after its close.
constexpr double kRingOutMilliseconds = 2000;
constexpr std::int32_t kMaxPercent = 100;
// Both ends are accepted; they reach the sequencer as the factors 0.25 and 4.0.
constexpr std::int32_t kSlowestTempoPercent = 25;
constexpr std::int32_t kFastestTempoPercent = 400;

const char* modeName(PlayMode mode) {
    switch (mode) {
        case PlayMode::Playing:
            return "playing";
        case PlayMode::Paused:
            return "paused";
        case PlayMode::Stopped:
            break;
    }
    return "stopped";
}

class SequencerService final : public Service {
  public:
    explicit SequencerService(AudioOutput& output) : output_(output) {}
    // The devices are closed in the body, while relay_ still exists for the sequencers' callbacks.
    ~SequencerService() override {
        closeDevice(ringing_);
        closeDevice(device_);
    }
    SequencerService(const SequencerService&) = delete;
    SequencerService& operator=(const SequencerService&) = delete;

    std::uint32_t sendString(std::string_view text, QObject* callbackWindow,
                             std::string& returnText) override {
        // Only a status query writes text, so after any other command or an error the caller finds
        // it empty.
        returnText.clear();
        // Whatever comes next, the notes of a closed device stop ringing now.
        releaseRingingDevice();
        const ParsedCommand parsed = parseCommand(text);
        if (parsed.error != Error::None) {
            return errorNumber(parsed.error);
        }
        const Command& command = parsed.command;
        // Open comes before the name check, since it is the one command that needs no open device.
        if (command.verb == Command::Verb::Open) {
            return errorNumber(open(command.name));
        }
        // A name other than the open device's gets the same error as having no device at all.
        if (!device_ || device_->name != command.name) {
            return errorNumber(Error::DeviceNotOpen);
        }
        return errorNumber(control(command, callbackWindow, returnText));
    }

    [[nodiscard]] std::string errorString(std::uint32_t error) const override {
        return std::string(errorText(error));
    }

    [[nodiscard]] std::string soundFontInUse() const override { return soundFontInUse_; }

  private:
    // What one open holds. Members are destroyed from last to first, so the stream goes before the
    // sequencer it renders from, and the sequencer before the synthesizer it refers to.
    struct OpenDevice {
        std::string name;
        std::uint32_t id = 0;
        std::shared_ptr<Synthesizer> synthesizer;
        std::shared_ptr<const MidiSong> song;
        std::unique_ptr<Sequencer> sequencer;
        std::unique_ptr<AudioStream> stream;
    };

    Error open(const std::string& name) {
        // One device at a time: the same name is reported as already open, another name as busy.
        // Neither touches soundFontInUse_.
        if (device_) {
            return device_->name == name ? Error::DeviceAlreadyOpen : Error::SequencerBusy;
        }
        const Error error = openDevice(name);
        // A failed open clears the path, so the member and the application property both describe
        // the latest attempt that got this far. Closing leaves them as they are.
        soundFontInUse_ = error == Error::None ? device_->synthesizer->soundBankPath() : std::string();
        if (QCoreApplication* application = QCoreApplication::instance()) {
            application->setProperty(kSoundFontProperty, QString::fromStdString(soundFontInUse_));
        }
        return error;
    }

    // Once the claim is taken, each failure must silence and release the synthesizer before
    // returning, or the next open would find it busy. device_ is set only at the very end, so a
    // failed open leaves it empty.
    Error openDevice(const std::string& name) {
        MidiReadResult read = readMidiFile(name);
        if (read.error != Error::None) {
            return read.error;
        }
        std::shared_ptr<Synthesizer> synthesizer = Synthesizer::shared();
        if (!synthesizer) {
            return Error::NoSoundBank;
        }
        if (!synthesizer->claim()) {
            return Error::SequencerBusy;
        }
        // Here, before anything renders, so that no program change in the audio thread reads the bank.
        if (const Error error = synthesizer->loadInstrumentsFor(*read.song); error != Error::None) {
            synthesizer->silence();
            synthesizer->release();
            return error;
        }
        // Only the load needs to know when each note sounds.
        read.song->notes = {};
        OpenDevice device{name,        nextDeviceId_++,
                          synthesizer, std::make_shared<const MidiSong>(std::move(*read.song)),
                          nullptr,     nullptr};
        // Copied out for the callback, because `device` itself is moved from before any play can
        // end.
        const std::uint32_t deviceId = device.id;
        device.sequencer = std::make_unique<Sequencer>(
            *synthesizer, device.song,
            [this, deviceId](std::uint64_t playId, std::uint32_t outcome) {
                relay_.post(playId, outcome, deviceId);
            },
            [this](std::uint64_t playId, const SongText& text) { relay_.postText(playId, text); },
            output_.latencyFrames());
        // The plain pointer stays good when the device is moved, as the sequencer itself stays
        // where it is on the heap. It is valid until closeDevice, which ends the stream first.
        Sequencer* sequencer = device.sequencer.get();
        device.stream = output_.start(
            Synthesizer::kSampleRate,
            [sequencer](float* left, float* right, int frames) { sequencer->render(left, right, frames); });
        if (!device.stream) {
            synthesizer->silence();
            synthesizer->release();
            return Error::NoSoundOutput;
        }
        // The output only renders silence until a play starts.
        synthesizer->selectDefaultPrograms(device.song->channelsNeedingDefaultProgram);
        device_ = std::move(device);
        return Error::None;
    }

    // Every command but open, on the open device.
    Error control(const Command& command, QObject* callbackWindow, std::string& returnText) {
        Sequencer& sequencer = *device_->sequencer;
        switch (command.verb) {
            case Command::Verb::Play:
                return play(command, callbackWindow);
            case Command::Verb::Close:
                close();
                return Error::None;
            case Command::Verb::Pause:
            case Command::Verb::Resume:
                sequencer.setPaused(command.verb == Command::Verb::Pause);
                return Error::None;
            case Command::Verb::Seek:
                return seek(command.value);
            case Command::Verb::Status:
                returnText = status(command.query);
                return Error::None;
            case Command::Verb::SetVolume:
                // Volume runs from 0 to 100 inclusive. A volume of 50 with `over` at 0 becomes the
                // factor 0.5, ramped over 1 ms.
                if (command.value < 0 || command.value > kMaxPercent || command.over < 0) {
                    return Error::ParameterOutOfRange;
                }
                sequencer.setVolume(
                    command.value / 100.0,
                    framesFor(std::max<double>(command.over, kShortestVolumeRampMilliseconds)));
                return Error::None;
            case Command::Verb::SetTempo:
                if (command.value < kSlowestTempoPercent || command.value > kFastestTempoPercent) {
                    return Error::ParameterOutOfRange;
                }
                sequencer.setTempo(command.value / 100.0);
                return Error::None;
            // sendString has already dealt with open; the case only completes the switch.
            case Command::Verb::Open:
                break;
        }
        return Error::UnrecognizedCommand;
    }

    Error play(const Command& command, QObject* callbackWindow) {
        PlayPlan plan = planPlay(*device_->song, command.from, command.to, command.loops);
        // A refused plan returns before an id is used or anything is submitted, so a play already
        // running goes on.
        if (plan.error != Error::None) {
            return plan.error;
        }
        plan.request.id = nextPlayId_++;
        // The relay must know the id before the sequencer does, since the outcome may be posted as
        // soon as the play is submitted.
        relay_.expect(plan.request.id, callbackWindow);
        device_->sequencer->submit(plan.request);
        return Error::None;
    }

    // Within the running play's range; a seek to its end completes it.
    Error seek(std::int32_t milliseconds) {
        const std::optional<std::pair<double, double>> range = device_->sequencer->playRange();
        // Having no play is reported as out of range too. Both ends are allowed: a play from 1000
        // to 5000 accepts 5000 but not 5001.
        if (!range || milliseconds < range->first || milliseconds > range->second) {
            return Error::ParameterOutOfRange;
        }
        device_->sequencer->seek(milliseconds);
        return Error::None;
    }

    [[nodiscard]] std::string status(Command::Query query) const {
        switch (query) {
            case Command::Query::Position:
                // Rounded to the nearest millisecond, so 1234.5 is reported as 1235.
                return std::to_string(std::llround(device_->sequencer->position()));
            case Command::Query::Length:
                return std::to_string(lengthInMilliseconds(*device_->song));
            case Command::Query::Mode:
                break;
        }
        return modeName(device_->sequencer->mode());
    }

    // A close after the play has ended lets its notes ring out, rendering on, until they are silent,
    // at most kRingOutMilliseconds, or the next command; a close during a play stops at once.
    void close() {
        // There is nothing to ring out when no voice sounds, so the device is then closed at once
        // as well.
        if (device_->sequencer->mode() != PlayMode::Stopped ||
            fluid_synth_get_active_voice_count(device_->synthesizer->synth()) == 0) {
            closeDevice(device_);
            return;
        }
        ringing_ = std::move(device_);
        // A moved-from optional still counts as holding a value; without this reset the next open
        // would be refused.
        device_.reset();
        const std::uint32_t id = ringing_->id;
        // The release is posted instead of being done in the callback, because it destroys the
        // very sequencer that is calling.
        ringing_->sequencer->ringOut(framesFor(kRingOutMilliseconds), [this, id] {
            relay_.postCall([this, id] {
                // The posted call may arrive late. If device 3 has been released and device 4 is
                // ringing by then, the ids differ and device 4 rings on.
                if (ringing_ && ringing_->id == id) {
                    releaseRingingDevice();
                }
            });
        });
    }

    void releaseRingingDevice() { closeDevice(ringing_); }

    // Empties the slot it is given and does nothing when it is empty already, so callers need not
    // check.
    static void closeDevice(std::optional<OpenDevice>& device) {
        if (!device) {
            return;
        }
        device->stream.reset();  // no rendering from here on
        device->sequencer->abort();
        // From here on another open can claim the synthesizer, so the stream and the sequencer
        // must be done with it first.
        device->synthesizer->release();
        device.reset();
    }

    AudioOutput& output_;
    // Declared before the devices and therefore destroyed after them.
    NotifyRelay relay_;
    std::optional<OpenDevice> device_;
    std::optional<OpenDevice> ringing_;  // closed after its play, its notes still ringing
    std::uint32_t nextDeviceId_ = 1;
    std::uint64_t nextPlayId_ = 1;
    std::string soundFontInUse_;
};

}  // namespace

std::unique_ptr<Service> createSequencerService(AudioOutput& output) {
    return std::make_unique<SequencerService>(output);
}

Service& systemService() {
    // Made on the first call and shared by all later ones until the process exits.
    static const std::unique_ptr<Service> service = createSequencerService(systemAudioOutput());
    return *service;
}

}  // namespace mci
