#include "sequencer_service.h"

#include <QCoreApplication>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <optional>

#include "mci_command.h"
#include "midi_file.h"
#include "notify_relay.h"
#include "sequencer.h"
#include "synthesizer.h"

namespace mci {
namespace {

std::int64_t framesFor(double milliseconds) {
    return std::llround(milliseconds * Synthesizer::kSampleRate / 1000.0);
}

// Where a play from `from` to `to` milliseconds starts and how long it lasts, in frames.
PlayRequest planPlay(std::uint64_t id, const MidiSong& song, std::int32_t from, double to) {
    // Events sit on whole ticks: start at the first tick not before `from`, after the silence
    // between the asked position and that tick.
    const double startTick = std::ceil(song.tempo.tickAt(from) - 1e-6);
    PlayRequest request;
    request.id = id;
    request.totalFrames = framesFor(to - from);
    if (startTick >= song.lengthTicks) {
        request.leadInFrames = request.totalFrames;  // nothing left to sound
        return request;
    }
    request.startTick = static_cast<int>(startTick);
    request.leadInFrames = framesFor(song.tempo.millisecondsAt(startTick) - from);
    return request;
}

class SequencerService final : public Service {
  public:
    explicit SequencerService(AudioOutput& output) : output_(output) {}
    ~SequencerService() override { closeDevice(); }
    SequencerService(const SequencerService&) = delete;
    SequencerService& operator=(const SequencerService&) = delete;

    std::uint32_t sendString(std::string_view text, QObject* callbackWindow) override {
        const ParsedCommand parsed = parseCommand(text);
        if (parsed.error != Error::None) {
            return errorNumber(parsed.error);
        }
        switch (parsed.command.verb) {
            case Command::Verb::Open:
                return errorNumber(open(parsed.command.name));
            case Command::Verb::Play:
                return errorNumber(play(parsed.command, callbackWindow));
            case Command::Verb::Close:
                return errorNumber(close(parsed.command.name));
        }
        return errorNumber(Error::UnrecognizedCommand);
    }

    [[nodiscard]] std::string errorString(std::uint32_t error) const override {
        return std::string(errorText(error));
    }

    [[nodiscard]] std::string soundFontInUse() const override { return soundFontInUse_; }

  private:
    struct OpenDevice {
        std::string name;
        std::uint32_t id = 0;
        std::shared_ptr<Synthesizer> synthesizer;
        std::shared_ptr<const MidiSong> song;
        std::unique_ptr<Sequencer> sequencer;
        std::unique_ptr<AudioStream> stream;
    };

    Error open(const std::string& name) {
        if (device_) {
            return device_->name == name ? Error::DeviceAlreadyOpen : Error::SequencerBusy;
        }
        const Error error = openDevice(name);
        soundFontInUse_ = error == Error::None ? device_->synthesizer->soundBankPath() : std::string();
        if (QCoreApplication* application = QCoreApplication::instance()) {
            application->setProperty(kSoundFontProperty, QString::fromStdString(soundFontInUse_));
        }
        return error;
    }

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
        const std::uint32_t deviceId = device.id;
        device.sequencer = std::make_unique<Sequencer>(
            *synthesizer, device.song, [this, deviceId](std::uint64_t playId, std::uint32_t outcome) {
                relay_.post(playId, outcome, deviceId);
            });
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

    Error play(const Command& command, QObject* callbackWindow) {
        if (!device_ || device_->name != command.name) {
            return Error::DeviceNotOpen;
        }
        const MidiSong& song = *device_->song;
        const double length = song.lengthMilliseconds();
        const double to = command.to ? *command.to : std::max<double>(length, command.from);
        const double lastPosition = std::ceil(length);
        if (command.from < 0 || command.from > lastPosition || to < command.from || to > lastPosition) {
            return Error::ParameterOutOfRange;
        }
        const std::uint64_t playId = nextPlayId_++;
        relay_.expect(playId, callbackWindow);
        device_->sequencer->submit(planPlay(playId, song, command.from, to));
        return Error::None;
    }

    Error close(const std::string& name) {
        if (!device_ || device_->name != name) {
            return Error::DeviceNotOpen;
        }
        closeDevice();
        return Error::None;
    }

    void closeDevice() {
        if (!device_) {
            return;
        }
        device_->stream.reset();  // no rendering from here on
        device_->sequencer->abort();
        device_->synthesizer->release();
        device_.reset();
    }

    AudioOutput& output_;
    NotifyRelay relay_;
    std::optional<OpenDevice> device_;
    std::uint32_t nextDeviceId_ = 1;
    std::uint64_t nextPlayId_ = 1;
    std::string soundFontInUse_;
};

}  // namespace

std::unique_ptr<Service> createSequencerService(AudioOutput& output) {
    return std::make_unique<SequencerService>(output);
}

Service& systemService() {
    static const std::unique_ptr<Service> service = createSequencerService(systemAudioOutput());
    return *service;
}

}  // namespace mci
