// Which bank an open uses, and how a bank that cannot be used ends it.
#include "sound_font_loader.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "cutting_bank.h"
#include "hostile_files.h"
#include "midi_file.h"
#include "midi_writer.h"
#include "reduced_sound_font.h"
#include "scoped_env.h"
#include "silent_songs.h"
#include "sound_font_builder.h"
#include "sound_font_choice.h"
#include "synthesizer.h"

namespace mci {
namespace {

class SoundFontChoice : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        testing::writeFile(organ, testing::organOnlyBank());
        testing::writeFile(broken, {'R', 'I', 'F', 'F', 4, 0, 0, 0, 's', 'f', 'b', 'k'});
    }
    void TearDown() override { setProcessSoundFont({}); }

    // Unset for each case, whatever the user chose, and put back after it.
    test_support::ScopedEnv chosenBank_{"SONARELLO_SOUNDFONT", nullptr};
    // Must stay the first member: members are initialised in the order of declaration, and the
    // paths below are made from the folder.
    QTemporaryDir folder;
    const std::string organ = folder.filePath("organ.sf2").toStdString();
    const std::string broken = folder.filePath("broken.sf2").toStdString();
    const std::string missing = folder.filePath("missing.sf2").toStdString();
};

TEST_F(SoundFontChoice, TheUsersBankComesFirstThenDebiansInOrder) {
    const std::vector<std::string> debian = {
        "/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf3/default-GM.sf3",
        "/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2"};
    // Needs the variable to be unset where the tests are started, since only TearDown clears it.
    EXPECT_EQ(soundFontCandidates(), debian);
    ::setenv("SONARELLO_SOUNDFONT", "", 1);
    // An empty value counts as no value. Taken literally, it would put an empty path before
    // Debian's banks.
    EXPECT_EQ(soundFontCandidates(), debian) << "set but empty";
    ::setenv("SONARELLO_SOUNDFONT", organ.c_str(), 1);
    // The user's bank goes in front of Debian's and does not replace them, so they remain to fall
    // back on.
    std::vector<std::string> withUsers = debian;
    withUsers.insert(withUsers.begin(), organ);
    EXPECT_EQ(soundFontCandidates(), withUsers);
    // The organ is first and reads, so this check passes whether or not a Debian bank is
    // installed.
    const std::optional<OpenedSoundFont> opened = openSoundFont(soundFontCandidates());
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->path, organ);
}

TEST_F(SoundFontChoice, TheProcessesBankComesBeforeTheUsersAndEmptyTakesItBack) {
    ::setenv("SONARELLO_SOUNDFONT", broken.c_str(), 1);
    const std::vector<std::string> usual = soundFontCandidates();
    setProcessSoundFont(organ);
    std::vector<std::string> withProcesses = usual;
    withProcesses.insert(withProcesses.begin(), organ);
    EXPECT_EQ(soundFontCandidates(), withProcesses);
    setProcessSoundFont({});
    EXPECT_EQ(soundFontCandidates(), usual);
}

TEST_F(SoundFontChoice, AFailedCandidateGivesWayToTheNext) {
    struct Case {
        const char* what;
        std::vector<std::string> candidates;
        std::optional<std::string> used;
    };
    // The organ is the one candidate here that reads. The cases move it behind a missing file, a
    // broken file and a folder, which exists but cannot be read as a file.
    const Case cases[] = {
        {"the first reads", {organ, broken}, organ},
        {"missing and broken first", {missing, broken, organ}, organ},
        {"a folder", {folder.path().toStdString(), organ}, organ},
        {"none reads", {missing, broken}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<OpenedSoundFont> opened = openSoundFont(c.candidates);
        // Both sides are optionals, so one comparison covers the case without a usable bank as
        // well: nothing opened equals nullopt.
        EXPECT_EQ(opened ? std::optional(opened->path) : std::nullopt, c.used);
    }
}

TEST_F(SoundFontChoice, AnOpenWithNoBankThatReadsFailsWithNoSoundBank) {
    fluid_settings_t* settings = Synthesizer::newSettings();
    fluid_synth_t* synth = new_fluid_synth(settings);
    addMemorySoundFontLoader(synth, settings);
    const MidiReadResult song = parseMidi(testing::silentSongs().front().song);
    ASSERT_TRUE(song.song.has_value());
    const SoundFontLoad none = loadSoundFontFor(synth, {missing, broken}, song.song->sounds);
    EXPECT_EQ(none.error, Error::NoSoundBank);
    EXPECT_EQ(none.id, FLUID_FAILED);
    // The same synthesizer is used again on purpose: a failed load must leave it able to take the
    // next bank.
    const SoundFontLoad next = loadSoundFontFor(synth, {broken, organ}, song.song->sounds);
    EXPECT_EQ(next.error, Error::None);
    EXPECT_EQ(next.path, organ);
    EXPECT_NE(next.id, FLUID_FAILED);
    // The synthesizer goes before the settings it was created from, because it may use them until
    // it is deleted.
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
}

constexpr const char* kTimGM6mb = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// A synthesizer with the memory loader, as the service makes them.
class LoadingSynthesizer {
  public:
    LoadingSynthesizer() : settings_(Synthesizer::newSettings()), synth_(new_fluid_synth(settings_)) {
        addMemorySoundFontLoader(synth_, settings_);
    }
    ~LoadingSynthesizer() {
        delete_fluid_synth(synth_);
        delete_fluid_settings(settings_);
    }
    // The object owns two raw pointers, and a copy would delete both a second time.
    LoadingSynthesizer(const LoadingSynthesizer&) = delete;
    LoadingSynthesizer& operator=(const LoadingSynthesizer&) = delete;
    [[nodiscard]] fluid_synth_t* synth() const { return synth_; }

  private:
    // Declared before synth_, so that the settings exist when the constructor creates the
    // synthesizer from them.
    fluid_settings_t* settings_;
    fluid_synth_t* synth_;
};

// The least a song can ask for: on channel 0, bank 0 and program 0 with key 60 struck at velocity
// 100. Programs, banks and velocities are sets of bits, one for each number.
SongSounds onePianoNote() {
    SongSounds sounds;
    sounds.channels[0].programs.set(0);
    sounds.channels[0].banks.set(0);
    sounds.channels[0].velocitiesByKey.at(60).set(100);
    return sounds;
}

// The name of the preset that the synthesizer plays for bank 0, program 0 of the font loaded as `id`.
std::string pianoOf(fluid_synth_t* synth, int id) {
    fluid_preset_t* piano = fluid_sfont_get_preset(fluid_synth_get_sfont_by_id(synth, id), 0, 0);
    // A missing preset gives an empty name, which makes the comparison in the test fail instead of
    // passing a null pointer to the string.
    return piano == nullptr ? "" : fluid_preset_get_name(piano);
}

// A bank our reader accepts and the synthesizer refuses gives way to the next candidate, which plays.
TEST_F(SoundFontChoice, ABankTheSynthesizerRefusesGivesWayToTheNext) {
    ASSERT_TRUE(std::filesystem::exists(kTimGM6mb))
        << "install timgm6mb-soundfont (scripts/packages-test.txt)";
    const std::string undecodable = folder.filePath("undecodable.sf3").toStdString();
    testing::writeFile(undecodable, testing::undecodableBank());
    const LoadingSynthesizer refusing;
    const SoundFontLoad alone = loadSoundFontFor(refusing.synth(), {undecodable}, onePianoNote());
    EXPECT_EQ(alone.error, Error::NoSoundBank);
    EXPECT_EQ(alone.path, "");

    const LoadingSynthesizer synthesizer;
    const SoundFontLoad next =
        loadSoundFontFor(synthesizer.synth(), {undecodable, kTimGM6mb}, onePianoNote());
    ASSERT_EQ(next.error, Error::None);
    EXPECT_EQ(next.path, kTimGM6mb);
    EXPECT_EQ(fluid_synth_sfcount(synthesizer.synth()), 1);
    const SoundFontReadResult whole = readSoundFont(openBankFile(kTimGM6mb));
    ASSERT_TRUE(whole.font.has_value());
    const std::array<std::vector<std::size_t>, kMidiChannels> selected =
        selectablePresets(*whole.font, onePianoNote());
    ASSERT_EQ(selected[0].size(), 1U);
    EXPECT_EQ(pianoOf(synthesizer.synth(), next.id),
              testing::nameOf(whole.font->presets[selected[0][0]].name));
}

// A bank cut short after its tables are read, as when a copy lands over it while a song opens,
// reduces to nothing: never a signal.
TEST_F(SoundFontChoice, ABankCutShortAfterItsTablesAreReadReducesToNothing) {
    const std::string bank = folder.filePath("cut.sf2").toStdString();
    testing::SoundFontBuilder builder;
    builder.preset("Piano", 0, 0, {{builder.instrument("piano", {{builder.sample("long", 1U << 20U)}})}});
    const std::vector<std::uint8_t> bytes = builder.file();
    struct Case {
        const char* what;
        off_t keep;
    };
    const Case cases[] = {{"to nothing", 0}, {"inside the sample data", 4096}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::writeFile(bank, bytes);
        const std::optional<OpenedSoundFont> opened = openSoundFont({bank});
        ASSERT_TRUE(opened.has_value());
        ASSERT_EQ(::truncate(bank.c_str(), c.keep), 0);
        EXPECT_FALSE(reducedSoundFont(opened->font, onePianoNote()).has_value());
    }
}

// A bank cut short at any point while an open reads it, its last check of its size included, gives
// way to the next candidate; with none left the open fails with NoSoundBank.
TEST_F(SoundFontChoice, ABankCutShortAtAnyPointOfItsReadGivesWayToTheNext) {
    const std::string bank = folder.filePath("cut.sf2").toStdString();
    testing::SoundFontBuilder builder;
    builder.preset("Piano", 0, 0, {{builder.instrument("piano", {{builder.sample("piano", 4096)}})}});
    const std::vector<std::uint8_t> bytes = builder.file();
    std::shared_ptr<testing::CuttingBank> cutting;
    const auto openCutting = [&](std::size_t cutAt, off_t keep) {
        return [&cutting, &bank, cutAt, keep](const std::string& path) -> std::shared_ptr<BankReader> {
            if (path != bank) {
                return openBankFile(path);
            }
            cutting = testing::CuttingBank::open(path, cutAt, keep);
            return cutting;
        };
    };
    testing::writeFile(bank, bytes);
    const SoundFontPart whole = buildSoundFontFor({bank, organ}, onePianoNote(), 0, openCutting(SIZE_MAX, 0));
    ASSERT_EQ(whole.path, bank) << "uncut, it is used";
    ASSERT_TRUE(cutting);
    const std::size_t calls = cutting->calls();
    ASSERT_GE(calls, 4U) << "the headers, the lists, the samples and the check";
    for (const off_t keep :
         {off_t{0}, static_cast<off_t>(bytes.size() / 2), static_cast<off_t>(bytes.size() - 1)}) {
        for (std::size_t cutAt = 0; cutAt < calls; ++cutAt) {
            SCOPED_TRACE("cut to " + std::to_string(keep) + " bytes before call " + std::to_string(cutAt));
            testing::writeFile(bank, bytes);
            const SoundFontPart part =
                buildSoundFontFor({bank, organ}, onePianoNote(), 0, openCutting(cutAt, keep));
            EXPECT_EQ(part.error, Error::None);
            EXPECT_EQ(part.path, organ);
        }
    }
    testing::writeFile(bank, bytes);
    const SoundFontPart none = buildSoundFontFor({bank}, onePianoNote(), 0, openCutting(calls - 1, 0));
    EXPECT_EQ(none.error, Error::NoSoundBank);
}

// A bank whose samples that a song reaches hold more than a song may keep gives way to the next,
// whatever its size on disk; a small one of the same form is used.
TEST_F(SoundFontChoice, ABankOfTooMuchSampleDataForTheSongGivesWayToTheNext) {
    const std::string sparse = folder.filePath("sparse.sf2").toStdString();
    struct Case {
        const char* what;
        std::uint32_t sampleBytes;
        std::string used;
    };
    const Case cases[] = {
        {"1.5 GiB", 3U << 29U, organ},
        {"3 GiB", 3U << 30U, organ},
        {"8 MiB", 8U << 20U, sparse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::writeSparseSampleBank(sparse, c.sampleBytes);
        const SoundFontPart part = buildSoundFontFor({sparse, organ}, onePianoNote());
        EXPECT_EQ(part.error, Error::None);
        EXPECT_EQ(part.path, c.used);
    }
}

// When the synthesizer refuses a bank built in memory, its other loaders take the name it was given
// for a path. No file in the current folder may then play instead, whatever its name: here the old
// names of memory banks, each holding the organ.
TEST_F(SoundFontChoice, TheMemoryBankIsNeverReadFromAFileInTheCurrentFolder) {
    const std::string undecodable = folder.filePath("undecodable.sf3").toStdString();
    testing::writeFile(undecodable, testing::undecodableBank());
    const std::filesystem::path current = folder.filePath("current").toStdString();
    std::filesystem::create_directory(current);
    for (int i = 1; i <= 64; ++i) {
        // Links cost no copies, and each name leads to a bank that would load if it were opened.
        // Hard links need one file system, which the shared temporary folder provides.
        std::filesystem::create_hard_link(organ,
                                          current / ("memory-soundfont-" + std::to_string(i) + ".sf2"));
    }
    // Without IN_NONBLOCK the read loop below would wait for ever once the queued events are used
    // up.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, current.c_str(), IN_OPEN), 0);
    // The current folder is shared by the whole process, so it is put back straight after the
    // load, before an expectation can fail.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(current);
    const LoadingSynthesizer synthesizer;
    const SoundFontLoad load = loadSoundFontFor(synthesizer.synth(), {undecodable}, onePianoNote());
    std::filesystem::current_path(previous);

    EXPECT_EQ(load.error, Error::NoSoundBank);
    EXPECT_EQ(fluid_synth_sfcount(synthesizer.synth()), 0);
    std::vector<std::string> opened;
    // The buffer is read through inotify_event pointers, so it needs that type's alignment.
    alignas(inotify_event) std::array<char, 4096> events{};
    for (ssize_t size = 0; (size = ::read(watch, events.data(), events.size())) > 0;) {
        for (ssize_t at = 0; at < size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events.data() + at);
            // An event about the watched folder itself carries no name and is left out; only
            // opened entries count.
            if (event->len > 0) {
                opened.emplace_back(event->name);
            }
            // Events differ in length: a 16-byte header is followed by len bytes of padded name.
            // With a len of 32 the next event starts 48 bytes further on.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    // Comparing with an empty list makes a failure print the names that were opened.
    EXPECT_EQ(opened, std::vector<std::string>{});
}

#if defined(__SANITIZE_ADDRESS__)
#define MCI_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MCI_ADDRESS_SANITIZER 1
#endif
#endif

#ifndef MCI_ADDRESS_SANITIZER
// Reads the process's current address space from the kernel's status text, which gives it in kB,
// and returns bytes. Gives 0 when the entry is not found.
std::uint64_t virtualMemoryBytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmSize:") {
            std::uint64_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

// In a child process: loads `bank` for `sounds` with `room` bytes of address space to spare, and
// exits with 0 when the load failed with NoSoundBank.
[[noreturn]] void loadWithinAddressSpace(const std::string& bank, std::uint64_t room,
                                         const SongSounds& sounds) {
    fluid_settings_t* settings = Synthesizer::newSettings();
    fluid_synth_t* synth = new_fluid_synth(settings);
    addMemorySoundFontLoader(synth, settings);
    // Measured after the synthesizer exists, so that the room is left for the load alone.
    const rlim_t limit = virtualMemoryBytes() + room;
    // Lowers the soft and the hard limit together for the rest of the process, which is why this
    // runs in a child.
    const rlimit addressSpace{limit, limit};
    ::setrlimit(RLIMIT_AS, &addressSpace);
    const SoundFontLoad load = loadSoundFontFor(synth, {bank}, sounds);
    // Leaves without destructors or exit handlers, so nothing else has to run in the little memory
    // left and the status depends on the load alone.
    std::_Exit(load.error == Error::NoSoundBank ? 0 : 1);
}
#endif

// Memory that runs out while the bank is reduced ends the open with an error; nothing aborts.
TEST_F(SoundFontChoice, MemoryRunningOutWhileReducingEndsTheOpenWithNoSoundBank) {
#ifdef MCI_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#else
    constexpr std::uint32_t kPoints = 32U << 20U;  // 64 MiB of sample data
    const std::string big = folder.filePath("big.sf2").toStdString();
    {
        // The inner scope ends the builder's life, and with it its copy of the points, before the
        // limited load.
        testing::SoundFontBuilder builder;
        builder.preset("Piano", 0, 0, {{builder.instrument("piano", {{builder.sample("long", kPoints)}})}});
        testing::writeFile(big, builder.file());
    }
    const MidiReadResult song = parseMidi(
        testing::midiFile(96, {testing::TrackWriter().noteOn(0, 0, 60).noteOff(96, 0, 60).endOfTrack()}));
    ASSERT_TRUE(song.song.has_value());
    // Room to map the bank and read its tables, not to copy its samples.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The room is 64 MiB for the mapped samples plus 16 MiB, so a second copy of the samples
    // cannot fit. In the threadsafe style the child starts the program anew and runs this test up
    // to here, writing its own bank first.
    EXPECT_EXIT(loadWithinAddressSpace(big, 2 * std::uint64_t{kPoints} + (16U << 20U), song.song->sounds),
                ::testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
}  // namespace mci
