// A host of the MIDI service in a process of its own, for the tests of the threads the service
// starts (thread_limit_test.cpp):
//   mci_thread_limit_host threads SONG      opens SONG over an offline output and prints
//                                           "threads BEFORE AFTER", the process's threads around it
//   mci_thread_limit_host open SONG ROOM    with room for ROOM more threads in the process (a
//                                           thread limit on a user of its own when run as root),
//                                           opens, plays and closes SONG through the system service
//                                           and prints "open N play N close N"
// Exits 0 when it ran, 2 on bad arguments, kCannotLimit when the limit cannot be set.
#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "mci_service.h"
#include "offline_audio_output.h"
#include "sequencer_service.h"

namespace {

constexpr int kCannotLimit = 77;
constexpr std::chrono::milliseconds kPlayTime{300};
// Where the search for a user id that no process has begins.
constexpr uid_t kFirstSpareUser = 60000;

int processThreads() {
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<int>(std::distance(begin(tasks), end(tasks)));
}

// A field of /proc/PID/status ("Uid:", "Threads:"): its first number, or -1.
long statusField(const std::filesystem::path& process, const std::string& field) {
    std::ifstream status(process / "status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field)) {
            return std::stol(line.substr(field.size()));
        }
    }
    return -1;
}

template <typename Visit>
void forEachProcess(Visit visit) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos) {
            visit(entry.path());
        }
    }
}

// The threads of every process whose real user is `user`: what RLIMIT_NPROC counts.
long threadsOfUser(uid_t user) {
    long threads = 0;
    forEachProcess([&](const std::filesystem::path& process) {
        if (statusField(process, "Uid:") == static_cast<long>(user)) {
            threads += std::max(0L, statusField(process, "Threads:"));
        }
    });
    return threads;
}

uid_t spareUser() {
    std::set<long> used;
    forEachProcess([&](const std::filesystem::path& process) { used.insert(statusField(process, "Uid:")); });
    uid_t user = kFirstSpareUser;
    while (used.contains(static_cast<long>(user))) {
        ++user;
    }
    return user;
}

// The kernel does not hold root to RLIMIT_NPROC: root moves to a user of its own first. Only the
// soft limit is lowered, so that liftThreadLimit() can lift it.
bool limitThreads(long room, rlimit& before) {
    if (::geteuid() == 0) {
        const uid_t user = spareUser();
        if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0) {
            return false;
        }
    }
    if (::getrlimit(RLIMIT_NPROC, &before) != 0) {
        return false;
    }
    const rlimit limited{static_cast<rlim_t>(threadsOfUser(::getuid()) + room), before.rlim_max};
    return limited.rlim_cur <= limited.rlim_max && ::setrlimit(RLIMIT_NPROC, &limited) == 0;
}

int countThreads(const std::string& song) {
    mci::testing::OfflineAudioOutput output;
    const std::unique_ptr<mci::Service> service = mci::createSequencerService(output);
    const int before = processThreads();
    const std::uint32_t open = service->sendString("open " + song + " type sequencer", nullptr);
    const int after = processThreads();
    service->sendString("close " + song, nullptr);
    std::printf("open %u threads %d %d\n", open, before, after);
    return 0;
}

int openUnderLimit(const std::string& song, long room) {
    rlimit before{};
    if (!limitThreads(room, before)) {
        std::perror("the thread limit");
        return kCannotLimit;
    }
    mci::Service& service = mci::systemService();
    const std::uint32_t open = service.sendString("open " + song + " type sequencer", nullptr);
    const std::uint32_t play = service.sendString("play " + song + " from 0 notify", nullptr);
    // A few periods of render under the limit.
    std::this_thread::sleep_for(kPlayTime);
    const std::uint32_t close = service.sendString("close " + song, nullptr);
    // What runs at exit (a sanitizer's leak check) may start threads of its own.
    ::setrlimit(RLIMIT_NPROC, &before);
    std::printf("open %u play %u close %u\n", open, play, close);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 2 ? argv[1] : "";
    if (command == "threads" && argc == 3) {
        return countThreads(argv[2]);
    }
    if (command == "open" && argc == 4) {
        return openUnderLimit(argv[2], std::stol(argv[3]));
    }
    std::fputs("usage: mci_thread_limit_host threads SONG | open SONG ROOM\n", stderr);
    return 2;
}
