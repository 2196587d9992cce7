// Figures for the worst inputs within the service's limits (hostile_files.h): how long the worst MIDI
// files of 4 MiB take to open and the memory the open peaks at; how long the worst banks take to
// read and reduce for a song that can select every preset, and the memory that peaks at against its
// bound of four times the bank plus 32 MiB; the whole open of a one-note song on each bank; and the
// same two for a bank whose one sample is 1.5 GiB or 3 GiB of a sparse file, against four times
// what the process read plus 32 MiB. The
// processor time (cpu_ms, all threads) is what the open costs on a machine with a core to spare;
// each peak counts from a restarted high-water mark; worst_case_figures.py runs each case in a process of
// its own and prints them as a table.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench_figures.h"
#include "hostile_files.h"
#include "mci_service.h"
#include "midi_file.h"
#include "offline_audio_output.h"
#include "reduced_sound_font.h"
#include "sequencer_service.h"
#include "sound_font_choice.h"

namespace {

using mci::bench::failIfNot;
using mci::bench::peakMegabytes;
using mci::bench::processorSeconds;
using mci::bench::residentMegabytes;
using mci::bench::restartPeak;
using mci::testing::Bytes;
using mci::testing::SoundFontBuilder;

constexpr double kMegabyte = 1024.0 * 1024.0;
// Small and quick to reduce: the songs' open is then mostly the reading of the song.
constexpr const char* kSongsBank = "/usr/share/sounds/sf2/TimGM6mb.sf2";

struct SongCase {
    const char* name;
    Bytes (*make)(std::size_t maxBytes);
};
const SongCase kWorstSongs[] = {
    {"stacked notes on one key", mci::testing::stackedNotesSong},
    {"256 tracks of stacked notes", mci::testing::manyTracksSong},
    {"a tempo change at every tick", mci::testing::manyTemposSong},
    {"running status under the pedal", mci::testing::runningStatusSong},
};

struct BankCase {
    const char* name;
    SoundFontBuilder (*make)();
};
const BankCase kWorstBanks[] = {
    {"100000 presets of one program", [] { return mci::testing::duplicatePresetsFont(100000); }},
    {"400000 presets of one program", [] { return mci::testing::duplicatePresetsFont(400000); }},
    {"a preset at every bank and program", mci::testing::everyProgramFont},
    {"65535 instruments in one preset", [] { return mci::testing::manyInstrumentsFont(65535); }},
    {"65535 zones over one sample", [] { return mci::testing::sharedSampleZonesFont(65535); }},
    {"65535 sample headers", [] { return mci::testing::manySamplesFont(65535); }},
    {"300 headers over 300000 points", [] { return mci::testing::sharedRecordingFont(300, 300000, 0); }},
};

// The sparse banks' sample data, in bytes.
const std::int64_t kSparseSampleBytes[] = {3LL << 29U, 3LL << 30U};

// What the process has read from files so far (read and pread, not mapped pages), in MiB.
double readMegabytes() {
    std::ifstream io("/proc/self/io");
    std::string key;
    double bytes = 0;
    while (io >> key && key != "rchar:") {
        io.ignore(1 << 16, '\n');
    }
    io >> bytes;
    return bytes / kMegabyte;
}

// Opens `song` through an offline service with `bank` chosen as a user chooses it, once: the
// benchmark's time is the open's. Counts the memory the open peaks at, and names the bank it used
// when that is not `bank` (a bank that cannot be used gives way to Debian's).
void openOnce(benchmark::State& state, const std::string& song, const std::string& bank, const char* label) {
    ::setenv("SONARELLO_SOUNDFONT", bank.c_str(), 1);
    mci::testing::OfflineAudioOutput output;
    const std::unique_ptr<mci::Service> service = mci::createSequencerService(output);
    restartPeak();
    const double before = residentMegabytes();
    const double processor = processorSeconds();
    std::uint32_t opened = 0;
    for ([[maybe_unused]] auto _ : state) {
        opened = service->sendString("open " + song + " type sequencer", nullptr);
    }
    state.counters["cpu_ms"] = 1000 * (processorSeconds() - processor);
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["rss_before_MB"] = before;
    ::unsetenv("SONARELLO_SOUNDFONT");
    failIfNot(state, opened, "open");
    const std::string used = service->soundFontInUse();
    state.SetLabel(opened == 0 && used != bank
                       ? std::string(label) + ", played on " + std::filesystem::path(used).filename().string()
                       : std::string(label));
    static_cast<void>(service->sendString("close " + song, nullptr));
}

void BM_WorstSongOpen(benchmark::State& state) {
    const SongCase& worst = kWorstSongs[state.range(0)];
    QTemporaryDir folder;
    const std::string song = folder.filePath("worst.mid").toStdString();
    const Bytes bytes = worst.make(mci::kMaxMidiFileBytes);
    mci::testing::writeFile(song, bytes);
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / kMegabyte;
    openOnce(state, song, kSongsBank, worst.name);
}
BENCHMARK(BM_WorstSongOpen)
    ->DenseRange(0, std::size(kWorstSongs) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Writes the bank of `worst` into `folder`; returns its path and its size in MiB.
std::pair<std::string, double> writeBank(const QTemporaryDir& folder, const BankCase& worst) {
    const std::string path = folder.filePath("worst.sf2").toStdString();
    const Bytes bytes = worst.make().file();
    mci::testing::writeFile(path, bytes);
    return {path, static_cast<double>(bytes.size()) / kMegabyte};
}

// Opens and reduces `bank` for `sounds` at each iteration and sets the figures of a reduction: its
// time, the bank, what was read from the disk, the reduced bank and the memory. Returns the MiB read.
double measureReduction(benchmark::State& state, const std::string& bank, double bankMegabytes,
                        const mci::SongSounds& sounds) {
    restartPeak();
    const double before = residentMegabytes();
    const double readBefore = readMegabytes();
    double reduced = 0;
    const double processor = processorSeconds();
    for ([[maybe_unused]] auto _ : state) {
        const std::optional<mci::OpenedSoundFont> opened = mci::openSoundFont({bank});
        if (!opened) {
            state.SkipWithError("the bank does not read");
            return 0;
        }
        const std::optional<std::vector<std::uint8_t>> part = mci::reducedSoundFont(opened->font, sounds);
        reduced = part ? static_cast<double>(part->size()) / kMegabyte : 0;
    }
    state.counters["cpu_ms"] = 1000 * (processorSeconds() - processor);
    const double peak = peakMegabytes();
    const double read = readMegabytes() - readBefore;
    state.counters["bank_MB"] = bankMegabytes;
    state.counters["read_MB"] = read;
    state.counters["reduced_MB"] = reduced;
    state.counters["rss_before_MB"] = before;
    state.counters["peak_MB"] = peak;
    state.counters["grew_MB"] = peak - before;
    return read;
}

// What an open does with the bank before the synthesizer sees it: read it, then reduce it, here
// for a song that can select every preset and play every note.
void BM_WorstBankReduction(benchmark::State& state) {
    const BankCase& worst = kWorstBanks[state.range(0)];
    QTemporaryDir folder;
    const auto [bank, bankMegabytes] = writeBank(folder, worst);
    measureReduction(state, bank, bankMegabytes, mci::testing::everySound());
    state.counters["bound_MB"] = 4 * bankMegabytes + 32;
    state.SetLabel(worst.name);
}
BENCHMARK(BM_WorstBankReduction)
    ->DenseRange(0, std::size(kWorstBanks) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Writes into `folder` the sparse bank of `state`'s sample data; returns its path and its size in MiB.
std::pair<std::string, double> writeSparseBank(const QTemporaryDir& folder, const benchmark::State& state) {
    const std::string path = folder.filePath("sparse.sf2").toStdString();
    mci::testing::writeSparseSampleBank(path, static_cast<std::uint32_t>(state.range(0)));
    return {path, static_cast<double>(std::filesystem::file_size(path)) / kMegabyte};
}

std::string sparseLabel(const benchmark::State& state) {
    return "one sample of " + std::to_string(state.range(0) >> 20U) + " MiB, sparse";
}

// The reduction of the sparse bank for a one-note song: what is read and kept is bounded by the song,
// not by the bank.
void BM_SparseBankReduction(benchmark::State& state) {
    QTemporaryDir folder;
    const auto [bank, bankMegabytes] = writeSparseBank(folder, state);
    mci::SongSounds sounds;
    sounds.channels[0].programs.set(0);
    sounds.channels[0].banks.set(0);
    sounds.channels[0].velocitiesByKey.at(60).set(100);
    const double read = measureReduction(state, bank, bankMegabytes, sounds);
    state.counters["bound_MB"] = 4 * read + 32;
    state.SetLabel(sparseLabel(state));
}
BENCHMARK(BM_SparseBankReduction)
    ->ArgsProduct({{std::begin(kSparseSampleBytes), std::end(kSparseSampleBytes)}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The whole open of a one-note song on the sparse bank.
void BM_SparseBankOpen(benchmark::State& state) {
    QTemporaryDir folder;
    const auto [bank, bankMegabytes] = writeSparseBank(folder, state);
    const std::string song = folder.filePath("note.mid").toStdString();
    mci::testing::writeFile(
        song, mci::testing::midiFile(
                  96, {mci::testing::TrackWriter().noteOn(0, 0, 60).noteOff(96, 0, 60).endOfTrack()}));
    state.counters["bank_MB"] = bankMegabytes;
    const double readBefore = readMegabytes();
    openOnce(state, song, bank, sparseLabel(state).c_str());
    state.counters["read_MB"] = readMegabytes() - readBefore;
}
BENCHMARK(BM_SparseBankOpen)
    ->ArgsProduct({{std::begin(kSparseSampleBytes), std::end(kSparseSampleBytes)}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The whole open of a one-note song on the bank: its reduction, and the synthesizer loading it.
void BM_WorstBankOpen(benchmark::State& state) {
    const BankCase& worst = kWorstBanks[state.range(0)];
    QTemporaryDir folder;
    const auto [bank, bankMegabytes] = writeBank(folder, worst);
    const std::string song = folder.filePath("note.mid").toStdString();
    mci::testing::writeFile(
        song, mci::testing::midiFile(
                  96, {mci::testing::TrackWriter().noteOn(0, 0, 60).noteOff(96, 0, 60).endOfTrack()}));
    state.counters["bank_MB"] = bankMegabytes;
    openOnce(state, song, bank, worst.name);
}
BENCHMARK(BM_WorstBankOpen)
    ->DenseRange(0, std::size(kWorstBanks) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
