// Figures for the MIDI service: open-and-play latency (first in the process, then warm), the
// process's memory while a file plays, and the processor time that synthesis takes. With a sound
// server (PULSE_SERVER) the real output is measured over seconds of playback; without one the
// service renders offline and the cost is given as a share of real time.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "bench_figures.h"
#include "mci_errors.h"
#include "mci_service.h"
#include "midi_writer.h"
#include "offline_audio_output.h"
#include "sequencer_service.h"

namespace {

using mci::bench::failIfNot;
using mci::bench::peakMegabytes;
using mci::bench::processorSeconds;
using mci::bench::residentMegabytes;
using mci::testing::TrackWriter;

constexpr double kPlaySeconds = 4.0;

// About twenty seconds of a small band: piano chords, a bass line, strings and drums.
mci::testing::Bytes benchSong() {
    constexpr std::uint32_t kBeat = 480;
    TrackWriter conductor;
    conductor.tempo(0, 500000).endOfTrack(40 * kBeat);
    TrackWriter piano, bass, strings, drums;
    piano.program(0, 0, 0);
    bass.program(0, 1, 33);
    strings.program(0, 2, 48);
    const std::uint8_t roots[] = {60, 57, 53, 55};
    for (int bar = 0; bar < 10; ++bar) {
        const std::uint8_t root = roots[bar % 4];
        for (int beat = 0; beat < 4; ++beat) {
            for (const int step : {0, 4, 7}) {
                piano.noteOn(0, 0, static_cast<std::uint8_t>(root + step), 80);
            }
            piano.noteOff(kBeat / 2, 0, root)
                .noteOff(0, 0, static_cast<std::uint8_t>(root + 4))
                .noteOff(0, 0, static_cast<std::uint8_t>(root + 7))
                .event(kBeat / 2, {0xFF, 0x01, 0x00});
            bass.noteOn(0, 1, static_cast<std::uint8_t>(root - 24), 100)
                .noteOff(kBeat, 1, static_cast<std::uint8_t>(root - 24));
            drums.noteOn(0, 9, beat % 2 == 0 ? 36 : 38, 110)
                .noteOff(kBeat / 4, 9, beat % 2 == 0 ? 36 : 38)
                .noteOn(kBeat / 4, 9, 42, 70)
                .noteOff(kBeat / 4, 9, 42)
                .event(kBeat / 4, {0xFF, 0x01, 0x00});
        }
        strings.noteOn(0, 2, static_cast<std::uint8_t>(root + 12), 60)
            .noteOn(0, 2, static_cast<std::uint8_t>(root + 16), 60)
            .noteOff(4 * kBeat, 2, static_cast<std::uint8_t>(root + 12))
            .noteOff(0, 2, static_cast<std::uint8_t>(root + 16));
    }
    return mci::testing::midiFile(
        kBeat, {conductor, piano.endOfTrack(), bass.endOfTrack(), strings.endOfTrack(), drums.endOfTrack()});
}

// Two minutes of one channel switching between two programs before each note, every 250 ms.
mci::testing::Bytes programSwitches() {
    TrackWriter track;
    track.tempo(0, 500000);
    for (int step = 0; step < 480; ++step) {
        track.program(0, 0, step % 2 == 0 ? 0 : 48)
            .noteOn(0, 0, static_cast<std::uint8_t>(60 + step % 12))
            .noteOff(40, 0, static_cast<std::uint8_t>(60 + step % 12))
            .event(8, {0xFF, 0x01, 0x00});
    }
    return mci::testing::midiFile(96, {track.endOfTrack()});
}

struct Setup {
    QTemporaryDir folder;
    std::string song;
    std::string playing;  // the song that open() and the commands name
    mci::testing::OfflineAudioOutput offline;
    std::unique_ptr<mci::Service> offlineService;
    mci::Service* service = nullptr;
    bool realOutput = false;

    Setup() {
        song = folder.path().toStdString() + "/song.mid";
        mci::testing::writeFile(song, benchSong());
        playing = song;
    }

    // Opens the song. The first open decides the service: the real one when its output opens, the
    // offline one otherwise.
    std::uint32_t open() {
        if (service != nullptr) {
            return service->sendString(openCommand(), nullptr);
        }
        const std::uint32_t result = mci::systemService().sendString(openCommand(), nullptr);
        if (result == 0) {
            service = &mci::systemService();
            realOutput = true;
            return result;
        }
        offlineService = mci::createSequencerService(offline);
        service = offlineService.get();
        return service->sendString(openCommand(), nullptr);
    }

    [[nodiscard]] std::string openCommand() const { return "open " + playing + " type sequencer"; }
    [[nodiscard]] std::string playCommand() const { return "play " + playing + " from 0 notify"; }
    [[nodiscard]] std::string closeCommand() const { return "close " + playing; }
};

Setup& setup() {
    static Setup instance;
    return instance;
}

void BM_OpenAndPlay(benchmark::State& state) {
    Setup& s = setup();
    for ([[maybe_unused]] auto _ : state) {
        failIfNot(state, s.open(), "open");
        failIfNot(state, s.service->sendString(s.playCommand(), nullptr), "play");
        state.PauseTiming();
        failIfNot(state, s.service->sendString(s.closeCommand(), nullptr), "close");
        state.ResumeTiming();
    }
    state.SetLabel(s.realOutput ? "sound server" : "offline (no sound server)");
}
// The first open of the process loads the sound bank and connects to the sound server; later ones are warm.
BENCHMARK(BM_OpenAndPlay)
    ->Name("BM_FirstOpenAndPlay")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_OpenAndPlay)
    ->Name("BM_WarmOpenAndPlay")
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void settle(Setup& s) {
    if (s.realOutput) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    } else {
        benchmark::DoNotOptimize(s.offline.pull(44100));
    }
}

// Memory and processor time while the file plays: real playback for a few seconds, or the same
// length rendered offline. Argument 0 plays the band above, 1 the game's own music.
void BM_PlaybackCost(benchmark::State& state) {
    Setup& s = setup();
    s.playing = state.range(0) == 0 ? s.song : std::string(MCI_BENCH_MUSIC);
    for ([[maybe_unused]] auto _ : state) {
        failIfNot(state, s.open(), "open");
        failIfNot(state, s.service->sendString(s.playCommand(), nullptr), "play");
        // The first second selects the instruments and reads their samples; measure after it.
        settle(s);
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = processorSeconds();
        if (s.realOutput) {
            std::this_thread::sleep_for(std::chrono::duration<double>(kPlaySeconds));
        } else {
            for (int block = 0; block < static_cast<int>(kPlaySeconds * 44100 / 512); ++block) {
                benchmark::DoNotOptimize(s.offline.pull(512));
            }
        }
        const double cpu = processorSeconds() - cpuStart;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        state.counters["rss_MB"] = residentMegabytes();
        // Real playback: share of one core over the wall time. Offline: processor time per second of
        // music, which is the share of one core that real-time playback would take.
        state.counters["synthesis_core_pct"] = 100.0 * cpu / (s.realOutput ? wall : kPlaySeconds);
        failIfNot(state, s.service->sendString(s.closeCommand(), nullptr), "close");
    }
    s.playing = s.song;
    state.SetLabel(std::string(state.range(0) == 0 ? "band, " : "musica.mid, ") +
                   (s.realOutput ? "sound server, 4 s of playback" : "offline render of 4 s"));
}
BENCHMARK(BM_PlaybackCost)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A play deep in a song of many program changes: the seek replays every change before the start.
// Rendered offline, so the figure is the processor time of the first output period (512 frames,
// 11.6 ms of sound), which a real output must fill within those 11.6 ms; anything beyond delays the
// start. The late_ms counter is that delay.
void BM_DeepStartFirstPeriod(benchmark::State& state) {
    QTemporaryDir folder;
    const std::string song = folder.path().toStdString() + "/switches.mid";
    mci::testing::writeFile(song, programSwitches());
    mci::testing::OfflineAudioOutput output;
    const std::unique_ptr<mci::Service> service = mci::createSequencerService(output);
    constexpr int kPeriod = 512;  // fluid_audio_output's
    double late = 0;
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        failIfNot(state, service->sendString("open " + song + " type sequencer", nullptr), "open");
        failIfNot(state, service->sendString("play " + song + " from 100000 to 102000 notify", nullptr),
                  "play");
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(output.pull(kPeriod));
        const double took =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        late = std::max(late, took - 1000.0 * kPeriod / 44100);
        state.PauseTiming();
        failIfNot(state, service->sendString("close " + song, nullptr), "close");
        state.ResumeTiming();
    }
    state.counters["late_ms"] = late;
}
BENCHMARK(BM_DeepStartFirstPeriod)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Debian's three banks, and two songs: the game's own and a long real one from a Debian game.
constexpr const char* kBanks[] = {"/usr/share/sounds/sf2/TimGM6mb.sf2",
                                  "/usr/share/sounds/sf2/FluidR3_GM.sf2",
                                  "/usr/share/sounds/sf3/MuseScore_General_Lite.sf3"};
constexpr const char* kSongs[] = {MCI_BENCH_MUSIC, "/usr/share/planetblupi/music/music001.mid"};

// Open time and resident memory while playing one song on one bank, chosen as a user chooses it
// (SONARELLO_SOUNDFONT). Rendered offline, so the open is the service's own work: reading the song
// and the bank, building the song's part of it and loading that. The first open of the process and
// the mean of four more; memory after two seconds of each play, and the process's peak. Run each
// case in a process of its own (bank_figures.py does) so that the memory is that case's alone.
void BM_SongOnBank(benchmark::State& state) {
    constexpr int kOpens = 5;
    const char* bank = kBanks[state.range(0)];
    const std::string song = kSongs[state.range(1)];
    ::setenv("SONARELLO_SOUNDFONT", bank, 1);
    mci::testing::OfflineAudioOutput output;
    const std::unique_ptr<mci::Service> service = mci::createSequencerService(output);
    double firstOpen = 0;
    double laterOpens = 0;
    double playing = 0;
    for ([[maybe_unused]] auto _ : state) {
        for (int open = 0; open < kOpens; ++open) {
            const auto start = std::chrono::steady_clock::now();
            failIfNot(state, service->sendString("open " + song + " type sequencer", nullptr), "open");
            const double took =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            (open == 0 ? firstOpen : laterOpens) += took;
            failIfNot(state, service->sendString("play " + song + " from 0 notify", nullptr), "play");
            for (int block = 0; block < 2 * 44100 / 512; ++block) {
                benchmark::DoNotOptimize(output.pull(512));
            }
            playing = std::max(playing, residentMegabytes());
            failIfNot(state, service->sendString("close " + song, nullptr), "close");
        }
    }
    ::unsetenv("SONARELLO_SOUNDFONT");
    state.counters["first_open_ms"] = firstOpen;
    state.counters["open_ms"] = laterOpens / (kOpens - 1);
    state.counters["rss_playing_MB"] = playing;
    state.counters["peak_MB"] = peakMegabytes();
    state.SetLabel(std::filesystem::path(song).filename().string() + " on " +
                   std::filesystem::path(bank).filename().string());
}
BENCHMARK(BM_SongOnBank)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Without a sound server or card the open must fail at once; skipped where a card exists.
void BM_OpenWithoutSoundServer(benchmark::State& state) {
    if (std::filesystem::exists("/dev/snd")) {
        state.SkipWithError("this machine has a sound card");
        return;
    }
    ::setenv("PULSE_SERVER", "unix:/nonexistent/tavoliere/native", 1);
    Setup& s = setup();
    for ([[maybe_unused]] auto _ : state) {
        const std::uint32_t result = mci::systemService().sendString(s.openCommand(), nullptr);
        if (result != mci::errorNumber(mci::Error::NoSoundOutput)) {
            state.SkipWithError("the open did not fail for want of sound output");
        }
    }
}
// Last: it takes the sound server away from the process.
BENCHMARK(BM_OpenWithoutSoundServer)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
