// Which bank an open uses, and how a bank that cannot be used ends it.
#include "sound_font_loader.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "midi_file.h"
#include "midi_writer.h"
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
    void TearDown() override { ::unsetenv("SONARELLO_SOUNDFONT"); }

    QTemporaryDir folder;
    const std::string organ = folder.filePath("organ.sf2").toStdString();
    const std::string broken = folder.filePath("broken.sf2").toStdString();
    const std::string missing = folder.filePath("missing.sf2").toStdString();
};

TEST_F(SoundFontChoice, TheUsersBankComesFirstThenDebiansInOrder) {
    const std::vector<std::string> debian = {
        "/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf3/default-GM.sf3",
        "/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2"};
    EXPECT_EQ(soundFontCandidates(), debian);
    ::setenv("SONARELLO_SOUNDFONT", "", 1);
    EXPECT_EQ(soundFontCandidates(), debian) << "set but empty";
    ::setenv("SONARELLO_SOUNDFONT", organ.c_str(), 1);
    std::vector<std::string> withUsers = debian;
    withUsers.insert(withUsers.begin(), organ);
    EXPECT_EQ(soundFontCandidates(), withUsers);
    const std::optional<OpenedSoundFont> opened = openSoundFont(soundFontCandidates());
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->path, organ);
}

TEST_F(SoundFontChoice, AFailedCandidateGivesWayToTheNext) {
    struct Case {
        const char* what;
        std::vector<std::string> candidates;
        std::optional<std::string> used;
    };
    const Case cases[] = {
        {"the first reads", {organ, broken}, organ},
        {"missing and broken first", {missing, broken, organ}, organ},
        {"a folder", {folder.path().toStdString(), organ}, organ},
        {"none reads", {missing, broken}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<OpenedSoundFont> opened = openSoundFont(c.candidates);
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
    const SoundFontLoad next = loadSoundFontFor(synth, {broken, organ}, song.song->sounds);
    EXPECT_EQ(next.error, Error::None);
    EXPECT_EQ(next.path, organ);
    EXPECT_NE(next.id, FLUID_FAILED);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
}

#if defined(__SANITIZE_ADDRESS__)
#define MCI_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MCI_ADDRESS_SANITIZER 1
#endif
#endif

#ifndef MCI_ADDRESS_SANITIZER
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
    const rlim_t limit = virtualMemoryBytes() + room;
    const rlimit addressSpace{limit, limit};
    ::setrlimit(RLIMIT_AS, &addressSpace);
    const SoundFontLoad load = loadSoundFontFor(synth, {bank}, sounds);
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
        testing::SoundFontBuilder builder;
        builder.preset("Piano", 0, 0, {{builder.instrument("piano", {{builder.sample("long", kPoints)}})}});
        testing::writeFile(big, builder.file());
    }
    const MidiReadResult song = parseMidi(
        testing::midiFile(96, {testing::TrackWriter().noteOn(0, 0, 60).noteOff(96, 0, 60).endOfTrack()}));
    ASSERT_TRUE(song.song.has_value());
    // Room to map the bank and read its tables, not to copy its samples.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(loadWithinAddressSpace(big, 2 * std::uint64_t{kPoints} + (16U << 20U), song.song->sounds),
                ::testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
}  // namespace mci
