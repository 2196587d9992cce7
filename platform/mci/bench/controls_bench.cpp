// Figures for the play's controls: how many frames pass between a command and its effect at the
// output (pulled in the real output's periods: a command waits for the next one, then behind what
// the sound server holds), what a restart of the same file costs, and how fast a render to a WAV
// file runs against real time.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "bench_figures.h"
#include "mci_service.h"
#include "midi_file.h"
#include "offline_audio_output.h"
#include "sequencer_service.h"
#include "song_length.h"
#include "wave_render.h"

namespace {

using mci::bench::failIfNot;

constexpr int kPeriodFrames = 512;  // fluid_audio_output's
// What PulseAudio held behind a period of 512 frames at most: 8.7 ms of buffer and 2.5 ms of the
// sink's (output_period_figures.py).
constexpr int kServerHeldFrames = 494;
constexpr int kRate = 44100;
const std::string kSong = MCI_BENCH_MUSIC;

// The first frame of `block` that shows the command: silence for a pause, sound for a resume, and
// for a volume change to 0 the frame from which the rest is silent (the ramp's end).
int effectFrame(const std::vector<float>& block, int control) {
    if (control == 3) {
        std::size_t from = block.size();
        while (from > 0 && block[from - 1] == 0.0F) {
            --from;
        }
        return static_cast<int>(from);
    }
    for (std::size_t i = 0; i < block.size(); ++i) {
        const float level = std::abs(block[i]);
        if ((control == 0 && level == 0.0F) || (control == 1 && level > 0.0F)) {
            return static_cast<int>(i);
        }
    }
    return kPeriodFrames;
}

// 0: pause, 1: resume, 2: seek (a block of sound from the new place), 3: volume.
void BM_ControlLatency(benchmark::State& state) {
    const auto control = static_cast<int>(state.range(0));
    mci::testing::OfflineAudioOutput output;
    const std::unique_ptr<mci::Service> service = mci::createSequencerService(output);
    failIfNot(state, service->sendString("open " + kSong + " type sequencer", nullptr), "open");
    failIfNot(state, service->sendString("play " + kSong + " from 0 notify", nullptr), "play");
    std::vector<int> frames;
    int step = 0;
    for ([[maybe_unused]] auto _ : state) {
        output.pull(kPeriodFrames * (3 + step % 5));
        ++step;
        if (control == 1) {
            failIfNot(state, service->sendString("pause " + kSong, nullptr), "pause");
            output.pull(kPeriodFrames);
        }
        static const char* const commands[] = {"pause ", "resume ", "seek ", "setaudio "};
        std::string command = commands[control] + kSong;
        if (control == 2) {
            command += " to 20000";
        } else if (control == 3) {
            command += " volume to 0";
        }
        failIfNot(state, service->sendString(command, nullptr), "the control");
        const std::vector<float> block = output.pull(kPeriodFrames);
        if (control == 2) {
            // The frames of the block that played from the new place.
            std::string position;
            service->sendString("status " + kSong + " position", nullptr, position);
            const double fromThere = (std::stod(position) - 20000) * kRate / 1000.0;
            frames.push_back(static_cast<int>(std::lround(kPeriodFrames - fromThere)));
        } else {
            frames.push_back(effectFrame(block, control));
        }
        // Back to where each step starts.
        service->sendString("resume " + kSong, nullptr);
        service->sendString("setaudio " + kSong + " volume to 100 over 0", nullptr);
    }
    int worst = 0;
    for (const int frame : frames) {
        worst = std::max(worst, frame);
    }
    state.counters["effect_frame_in_next_period"] = worst;
    // A command waits at most a period for the next render, then behind what the server holds.
    state.counters["latency_ms_worst"] = 1000.0 * (kPeriodFrames + worst + kServerHeldFrames) / kRate;
    state.SetLabel("periods of " + std::to_string(kPeriodFrames) + " frames");
}
BENCHMARK(BM_ControlLatency)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Iterations(20)->UseRealTime();

// A close after the song, then the same file opened and played again: a restart.
void BM_Restart(benchmark::State& state) {
    mci::testing::OfflineAudioOutput output;
    const std::unique_ptr<mci::Service> service = mci::createSequencerService(output);
    failIfNot(state, service->sendString("open " + kSong + " type sequencer", nullptr), "open");
    for ([[maybe_unused]] auto _ : state) {
        failIfNot(state, service->sendString("close " + kSong, nullptr), "close");
        failIfNot(state, service->sendString("open " + kSong + " type sequencer", nullptr), "open");
        failIfNot(state, service->sendString("play " + kSong + " from 0 notify", nullptr), "play");
        output.pull(kPeriodFrames);
    }
    service->sendString("close " + kSong, nullptr);
}
BENCHMARK(BM_Restart)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderToWave(benchmark::State& state) {
    QTemporaryDir folder;
    mci::RenderRequest request;
    request.midiPath = kSong;
    request.wavPath = folder.path().toStdString() + "/song.wav";
    const mci::SongLength length = mci::readSongLength(kSong);
    double seconds = 0;
    for ([[maybe_unused]] auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (mci::renderToWave(request) != mci::Error::None) {
            state.SkipWithError("render");
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["song_s"] = length.milliseconds / 1000.0;
    state.counters["times_real_time"] =
        length.milliseconds / 1000.0 * static_cast<double>(state.iterations()) / seconds;
}
BENCHMARK(BM_RenderToWave)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
