// The real cue player against a real sound server that starts after the player's first cue: a
// PulseAudio server with a null sink whose monitor is recorded, the loudness read by sox.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "sound/sdl_sound_cue.h"

extern char** environ;

namespace sound {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::uint32_t kRate = 44100;
constexpr auto kToneLength = 500ms;
constexpr auto kPatience = 20s;
// About -26 dBFS: the tone is written at a quarter of full scale.
constexpr double kHeard = 0.05;

bool OnPath(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// A quarter-scale square tone, mono, 16 bits.
void WriteTone(const fs::path& path) {
    const auto frames = static_cast<std::uint32_t>(kRate * kToneLength.count() / 1000);
    std::ofstream out(path, std::ios::binary);
    const auto put = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    };
    out << "RIFF";
    put(36 + frames * 2, 4);
    out << "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(kRate, 4);
    put(kRate * 2, 4);
    put(2, 2);
    put(16, 2);
    out << "data";
    put(frames * 2, 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        put((i / 50) % 2 == 0 ? 8192U : 0xE000U, 2);
    }
}

// A program of the test's own, ended by its id when the test ends.
class Child {
  public:
    explicit Child(const std::vector<std::string>& arguments) {
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
    }
    ~Child() { stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    [[nodiscard]] bool started() const { return pid_ > 0; }
    void stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

  private:
    pid_t pid_ = -1;
};

double SoxRms(const fs::path& recording) {
    const std::string command = "sox '" + recording.string() + "' -n stat 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    double rms = -1;
    char line[256];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::sscanf(line, "RMS amplitude: %lf", &rms);
    }
    ::pclose(pipe);
    return rms;
}

template <typename Condition>
bool WaitFor(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

class LateSoundServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* tool : {"pulseaudio", "pactl", "parec", "sox"}) {
            if (!OnPath(tool)) {
                GTEST_SKIP() << tool << " is not installed";
            }
        }
        char folder[] = "/tmp/late-sound-server-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        dir_ = folder;
        fs::create_directories(dir_ / "pa");
        socket_ = (dir_ / "pa" / "native").string();
        // Set before the player's first cue: SDL and the sound server's client read them then.
        ::setenv("HOME", dir_.c_str(), 1);
        ::setenv("PULSE_RUNTIME_PATH", (dir_ / "pa").c_str(), 1);
        ::setenv("PULSE_SERVER", ("unix:" + socket_).c_str(), 1);
        ::unsetenv("PULSE_COOKIE");
        ::setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
        WriteTone(dir_ / "tone.wav");
    }
    void TearDown() override {
        recorder_.reset();
        server_.reset();
        if (!dir_.empty()) {
            fs::remove_all(dir_);
        }
    }

    void startServer() {
        server_ = std::make_unique<Child>(std::vector<std::string>{
            "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--system=false",
            "--log-target=stderr",
            "--load=module-native-protocol-unix socket=" + socket_ + " auth-anonymous=1",
            "--load=module-null-sink sink_name=testsink norewinds=1 rate=44100"});
        ASSERT_TRUE(server_->started());
        ASSERT_TRUE(WaitFor([] { return std::system("pactl info >/dev/null 2>&1") == 0; }))
            << "the sound server did not come up";
        const fs::path recording = dir_ / "out.wav";
        recorder_ = std::make_unique<Child>(std::vector<std::string>{
            "parec", "--latency-msec=20", "-d", "testsink.monitor", "--file-format=wav", "--channels=1",
            "--rate=44100", "--format=s16le", recording.string()});
        ASSERT_TRUE(recorder_->started());
        // Recording once the file grows past its header.
        ASSERT_TRUE(
            WaitFor([&recording] { return fs::exists(recording) && fs::file_size(recording) > 4096; }));
    }

    [[nodiscard]] std::string tone() const { return (dir_ / "tone.wav").string(); }

    fs::path dir_;
    std::string socket_;
    std::unique_ptr<Child> server_;
    std::unique_ptr<Child> recorder_;
};

TEST_F(LateSoundServerTest, TheFirstCueAfterTheServerIsUpIsHeard) {
    SdlSoundCue cues;
    cues.play(tone());
    ASSERT_FALSE(cues.deviceOpen()) << "no sound server yet";
    const auto failed = std::chrono::steady_clock::now();

    startServer();
    std::this_thread::sleep_until(failed + CuePlayer::kRetryOpenAfter);
    cues.play(tone());
    EXPECT_TRUE(cues.deviceOpen());
    EXPECT_TRUE(cues.playing());
    // The tone, its way through the server, and a second of its tail.
    std::this_thread::sleep_for(kToneLength + 1s);
    recorder_->stop();

    const double rms = SoxRms(dir_ / "out.wav");
    std::printf("RMS of the sink's recording: %.3f\n", rms);
    EXPECT_GT(rms, kHeard) << "the cue was not recorded from the sink";
}

}  // namespace
}  // namespace sound
