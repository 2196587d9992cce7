// sonarello-play FILE [--from MS] [--to MS] [--loops N] [--tempo PERCENT] [--volume PERCENT]
// [--render OUT.wav]: plays a MIDI file through the Sonarello component's C interface.
#include <csignal>
#include <cstdio>

#include "options.h"
#include "player.h"

namespace {

void onSignal(int /*signal*/) { sonarello_play::interrupted = 1; }

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const sonarello_play::Parsed parsed = sonarello_play::parseOptions(args);
    if (parsed.help) {
        std::fputs(sonarello_play::usage().c_str(), stdout);
        return 0;
    }
    if (!parsed.options) {
        std::fprintf(stderr, "sonarello-play: %s\n%s", parsed.error.c_str(), sonarello_play::usage().c_str());
        return 2;
    }
    // Recorded only: the play loop looks at it between its short waits, and restores the terminal.
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Every signal a terminal sends, so that none leaves it without echo.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        sigaction(signal, &action, nullptr);
    }
    return sonarello_play::run(*parsed.options);
}
