#pragma once

// A private PulseAudio server with a null sink whose monitor is recorded, for the tests of the
// cues against a real sound server; the loudness of the recording read by sox. Everything it
// starts is ended by its id when the test ends.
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
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "scoped_env.h"

extern char** environ;

namespace sound::testing {

namespace fs = std::filesystem;

constexpr std::uint32_t kServerRate = 44100;
constexpr std::chrono::seconds kServerPatience{20};

inline bool OnPath(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// A mono 16-bit square tone of the given amplitude, 50 frames per half period.
inline void WriteTone(const fs::path& path, std::uint32_t frames, std::uint16_t amplitude,
                      std::uint32_t rate = kServerRate) {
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
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    out << "data";
    put(frames * 2, 4);
    const auto low = static_cast<std::uint16_t>(0x10000U - amplitude);
    for (std::uint32_t i = 0; i < frames; ++i) {
        put((i / 50) % 2 == 0 ? amplitude : low, 2);
    }
}

template <typename Condition>
bool WaitFor(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + kServerPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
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

// The RMS amplitude sox reads in a recording, from its start or its last seconds; -1 when none.
inline double SoxRms(const fs::path& recording, const std::string& trim = "") {
    const std::string command = "sox '" + recording.string() + "' -n " + trim + " stat 2>&1";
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

// The server's folder and the environment that leads this process's clients to it; the server
// itself starts with start(). Tools lists what is missing, for the test to skip.
class PrivateSoundServer {
  public:
    static std::string missingTool() {
        for (const char* tool : {"pulseaudio", "pactl", "parec", "sox"}) {
            if (!OnPath(tool)) {
                return tool;
            }
        }
        return {};
    }

    // Points the process's sound server clients at the server, which is not up yet.
    PrivateSoundServer() {
        char folder[] = "/tmp/private-sound-server-XXXXXX";
        if (::mkdtemp(folder) == nullptr) {
            return;
        }
        dir_ = folder;
        fs::create_directories(dir_ / "pa");
        socket_ = (dir_ / "pa" / "native").string();
        const std::string runtime = (dir_ / "pa").string();
        const std::string server = "unix:" + socket_;
        const std::pair<const char*, const char*> environment[] = {{"HOME", dir_.c_str()},
                                                                   {"PULSE_RUNTIME_PATH", runtime.c_str()},
                                                                   {"PULSE_SERVER", server.c_str()},
                                                                   {"PULSE_COOKIE", nullptr}};
        for (const auto& [name, value] : environment) {
            environment_.push_back(std::make_unique<test_support::ScopedEnv>(name, value));
        }
    }
    ~PrivateSoundServer() {
        recorder_.reset();
        server_.reset();
        if (!dir_.empty()) {
            fs::remove_all(dir_);
        }
    }
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    [[nodiscard]] const fs::path& folder() const { return dir_; }

    // Starts the server and the recording of its sink; false when either does not come up.
    bool start() {
        server_ = std::make_unique<Child>(std::vector<std::string>{
            "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--system=false",
            "--log-target=stderr",
            "--load=module-native-protocol-unix socket=" + socket_ + " auth-anonymous=1",
            "--load=module-null-sink sink_name=testsink norewinds=1 rate=44100"});
        if (!server_->started() || !WaitFor([] { return std::system("pactl info >/dev/null 2>&1") == 0; })) {
            return false;
        }
        recorder_ = std::make_unique<Child>(std::vector<std::string>{
            "parec", "--latency-msec=20", "-d", "testsink.monitor", "--file-format=wav", "--channels=1",
            "--rate=44100", "--format=s16le", recording().string()});
        // Recording once the file grows past its header.
        const fs::path file = recording();
        return recorder_->started() &&
               WaitFor([&file] { return fs::exists(file) && fs::file_size(file) > 4096; });
    }

    // Ends the recording, so that it can be read.
    void stopRecording() { recorder_.reset(); }
    [[nodiscard]] fs::path recording() const { return dir_ / "out.wav"; }

  private:
    fs::path dir_;
    std::string socket_;
    std::unique_ptr<Child> server_;
    std::unique_ptr<Child> recorder_;
    // Put back after the server has gone.
    std::vector<std::unique_ptr<test_support::ScopedEnv>> environment_;
};

// The tests against a private sound server, which are skipped when a tool it needs is missing.
// The server is made, not started: the clients of the process are led to it from then on.
class SoundServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string missing = PrivateSoundServer::missingTool();
        if (!missing.empty()) {
            GTEST_SKIP() << missing << " is not installed";
        }
        server_ = std::make_unique<PrivateSoundServer>();
        ASSERT_FALSE(server_->folder().empty());
    }
    void TearDown() override { server_.reset(); }

    std::unique_ptr<PrivateSoundServer> server_;
};

}  // namespace sound::testing
