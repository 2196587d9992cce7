/*
 * Renders a stretch of a MIDI song to a WAV file without an audio device. The request is checked,
 * the song read and planned, and its instruments loaded into a separate synthesizer; then one loop
 * renders blocks and writes them until the ring-out is over. Each stage returns its own error, and
 * the writer is created only once the earlier ones have succeeded.
 */
#include "wave_render.h"

#include <array>

#include "midi_file.h"
#include "play_plan.h"
#include "sequencer.h"
#include "synthesizer.h"
#include "wave_writer.h"

namespace mci {
namespace {

constexpr int kBlockFrames = 4096;
constexpr std::int64_t kRingOutFrames = 2 * Synthesizer::kSampleRate;

bool validControls(const RenderRequest& request) {
    return request.tempoPercent >= 25 && request.tempoPercent <= 400 && request.volumePercent >= 0 &&
           request.volumePercent <= 100 && (request.loops == -1 || request.loops >= 1);
}

}  // namespace

Error renderToWave(const RenderRequest& request) {
    if (!validControls(request)) {
        return Error::ParameterOutOfRange;
    }
    MidiReadResult read = readMidiFile(request.midiPath);
    if (read.error != Error::None) {
        return read.error;
    }
    // After validControls the only negative value left is -1, which reaches planPlay as no count.
    const std::optional<std::int32_t> loops =
        request.loops < 0 ? std::nullopt : std::optional<std::int32_t>(request.loops);
    const PlayPlan plan = planPlay(*read.song, request.from, request.to, loops);
    if (plan.error != Error::None) {
        return plan.error;
    }
    const std::unique_ptr<Synthesizer> synthesizer = Synthesizer::standalone();
    if (!synthesizer) {
        return Error::NoSoundBank;
    }
    if (const Error error = synthesizer->loadInstrumentsFor(*read.song); error != Error::None) {
        return error;
    }
    // Dropped only after loadInstrumentsFor has seen the whole song. The next line moves the song
    // out, so later code must use `song`, not read.song.
    read.song->notes = {};
    const auto song = std::make_shared<const MidiSong>(std::move(*read.song));
    synthesizer->selectDefaultPrograms(song->channelsNeedingDefaultProgram);
    WaveWriter wave(request.wavPath, Synthesizer::kSampleRate);
    if (!wave.ok()) {
        return Error::WaveUnwritable;
    }
    // Declared before the sequencer, whose callbacks refer to them, so that they outlive it.
    bool ended = false;
    bool rung = false;
    Sequencer sequencer(
        *synthesizer, song, [&ended](std::uint64_t, std::uint32_t) { ended = true; },
        [](std::uint64_t, const SongText&) {}, 0);
    sequencer.setTempo(request.tempoPercent / 100.0);
    sequencer.setVolume(request.volumePercent / 100.0, 0);
    sequencer.submit(plan.request);
    std::array<float, kBlockFrames> left{};
    std::array<float, kBlockFrames> right{};
    bool ringing = false;
    while (!rung && wave.ok()) {
        sequencer.render(left.data(), right.data(), kBlockFrames);
        wave.write(left.data(), right.data(), kBlockFrames);
        // `ended` stays true, so `ringing` makes sure the ring-out is requested once; the same
        // loop then writes its blocks until `rung` is set.
        if (ended && !ringing) {
            ringing = true;
            sequencer.ringOut(kRingOutFrames, [&rung] { rung = true; });
        }
    }
    sequencer.abort();
    // A failed write also leaves the loop, so finish() decides the result.
    return wave.finish() ? Error::None : Error::WaveUnwritable;
}

}  // namespace mci
