// The threads the MIDI service starts, seen from a host process of their own
// (thread_limit_host.cpp): none left behind by a bank's load, and an open in a process that may
// start no more threads fails with an error while the host lives on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "mci_errors.h"
#include "midi_writer.h"
#include "private_sound_server.h"
#include "sound_font_builder.h"

extern char** environ;

namespace mci {
namespace {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

// The host's whole run takes well under a second; past this it is taken as hung.
constexpr std::chrono::seconds kHostPatience{20};
constexpr int kCannotLimit = 77;  // the host's exit when it cannot set the limit

struct HostRun {
    bool finished = false;  // false: it hung and was killed
    int status = 0;         // waitpid's
    std::string output;
};

// Runs the host with `arguments`, its output in `folder`; kills it past kHostPatience.
HostRun runHost(const fs::path& folder, const std::vector<std::string>& arguments) {
    std::vector<std::string> words{MCI_THREAD_LIMIT_HOST};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const fs::path output = folder / "host-output.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    HostRun run;
    if (spawned != 0) {
        ADD_FAILURE() << "the host did not start";
        return run;
    }
    const auto deadline = steady_clock::now() + kHostPatience;
    while (::waitpid(pid, &run.status, WNOHANG) == 0) {
        if (steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &run.status, 0);
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.finished = true;
    std::ifstream in(output);
    run.output.assign(std::istreambuf_iterator<char>(in), {});
    return run;
}

std::string describe(const HostRun& run) {
    std::ostringstream text;
    if (!run.finished) {
        text << "hung, killed after " << kHostPatience.count() << " s";
    } else if (WIFSIGNALED(run.status)) {
        text << "killed by signal " << WTERMSIG(run.status);
    } else {
        text << "exit " << WEXITSTATUS(run.status);
    }
    return text.str() + "; output: " + run.output;
}

bool exitedNormally(const HostRun& run) {
    return run.finished && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
}

// A bank of one piano and a song of a few notes on it, in a folder that every user can read: as
// root the host runs under a user of its own.
class ThreadLimitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char folder[] = "/tmp/mci-thread-limit-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        folder_ = folder;
        ASSERT_EQ(::chmod(folder, 0755), 0);
        testing::SoundFontBuilder bank;
        const std::uint16_t sample = bank.sample("piano", 4096);
        const std::uint16_t instrument = bank.instrument("piano", {{sample}});
        bank.preset("piano", 0, 0, {{instrument}});
        testing::writeFile((folder_ / "piano.sf2").string(), bank.file());
        testing::TrackWriter track;
        for (const std::uint8_t key : {std::uint8_t{60}, std::uint8_t{64}, std::uint8_t{67}}) {
            track.noteOn(0, 0, key).noteOff(48, 0, key);
        }
        testing::writeFile(song(), testing::midiFile(96, {track.endOfTrack()}));
        ::setenv("SONARELLO_SOUNDFONT", (folder_ / "piano.sf2").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("SONARELLO_SOUNDFONT");
        if (!folder_.empty()) {
            fs::remove_all(folder_);
        }
    }
    [[nodiscard]] std::string song() const { return (folder_ / "song.mid").string(); }

    fs::path folder_;
};

TEST_F(ThreadLimitTest, LoadingABankLeavesNoThreadBehind) {
    const HostRun run = runHost(folder_, {"threads", song()});
    ASSERT_TRUE(exitedNormally(run)) << describe(run);
    unsigned open = 1;
    int before = 0;
    int after = 0;
    ASSERT_EQ(std::sscanf(run.output.c_str(), "open %u threads %d %d", &open, &before, &after), 3)
        << run.output;
    ASSERT_EQ(open, 0U) << "the bank did not load";
    EXPECT_EQ(after, before) << "threads of the process before and after the load";
}

struct LimitCase {
    const char* what;
    long room;  // threads the host may still start
    std::uint32_t open;
};

// The driver needs two threads; the load none.
const LimitCase kLimitCases[] = {
    {"no thread", 0, errorNumber(Error::NoSoundOutput)},
    {"one thread", 1, errorNumber(Error::NoSoundOutput)},
    {"room enough", 64, 0},
};

TEST_F(ThreadLimitTest, AnOpenWithoutRoomForThreadsFailsAndTheHostLives) {
    if (const std::string missing = sound::testing::PrivateSoundServer::missingTool(); !missing.empty()) {
        GTEST_SKIP() << missing << " is not installed";
    }
    // The host's clients are led to the server; its folders are opened to the host's user once
    // the server has made them its own.
    sound::testing::PrivateSoundServer server;
    ASSERT_TRUE(server.start()) << "the sound server or its recording did not come up";
    for (const fs::path& path : {server.folder(), server.folder() / "pa"}) {
        ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
    }
    for (const LimitCase& c : kLimitCases) {
        SCOPED_TRACE(c.what);
        const HostRun run = runHost(folder_, {"open", song(), std::to_string(c.room)});
        if (run.finished && WIFEXITED(run.status) && WEXITSTATUS(run.status) == kCannotLimit) {
            GTEST_SKIP() << "neither a thread limit nor another user can be set here: " << run.output;
        }
        if (!exitedNormally(run)) {
            ADD_FAILURE() << describe(run);
            continue;
        }
        const std::uint32_t failedPlay = errorNumber(Error::DeviceNotOpen);
        const std::string expected = "open " + std::to_string(c.open) + " play " +
                                     std::to_string(c.open == 0 ? 0 : failedPlay) + " close " +
                                     std::to_string(c.open == 0 ? 0 : failedPlay) + "\n";
        EXPECT_EQ(run.output, expected);
    }
}

}  // namespace
}  // namespace mci
