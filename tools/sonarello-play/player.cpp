// The component through its C interface alone: one instance, its song played to Completed (or
// rendered), with progress, keys and lyrics on a terminal and plain lines elsewhere.
#include "player.h"

#include <sonarello/sonarello.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <variant>

#include "progress.h"
#include "terminal.h"

namespace sonarello_play {

// Written by the signal handler and read by the play loop on each turn. sig_atomic_t is the type
// the standard lets a handler assign to, and volatile forces a fresh read.
volatile std::sig_atomic_t interrupted = 0;

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitRefused = 2;
// 128 plus 2, the number of SIGINT, as shells report it; used here for whichever handled signal
// arrived.
constexpr int kExitInterrupted = 130;
constexpr std::int32_t kSeekStep = 5000;
// Used for the wait for an event and again for the wait for a key, so an idle turn takes about 100
// ms with keys and 50 ms without.
constexpr int kTurnMs = 50;
constexpr int kBarWidth = 30;

// Hands the exit code back, so that a caller can print and return in one statement.
int failure(const std::string& what, int code = kExitFailed) {
    std::fprintf(stderr, "sonarello-play: %s\n", what.c_str());
    return code;
}

// The instance, destroyed when the play is over.
class Instance {
  public:
    Instance() : created_(sonarello_create(SONARELLO_PROG_ID, "", &player_)) {}
    ~Instance() { sonarello_destroy(player_); }
    // A copy would destroy the same player a second time.
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;
    [[nodiscard]] bool created() const { return created_ == SONARELLO_OK; }
    [[nodiscard]] sonarello_player* get() const { return player_; }

  private:
    // Must stay above created_: members are initialized in this order, and below it the nullptr
    // would overwrite the handle that sonarello_create has just stored.
    sonarello_player* player_ = nullptr;
    std::int32_t created_;
};

// Exit code 2 stands for a value that was turned down; rangeOf sets 1 instead when the length
// can't be read.
struct Refusal {
    std::string reason;
    int exitCode = kExitRefused;
};

std::optional<std::int32_t> lengthOf(sonarello_player* player) {
    std::int32_t ms = 0;
    return sonarello_length(player, &ms) == SONARELLO_OK ? std::optional(ms) : std::nullopt;
}

// The part of FileName's song the command line asks for, checked against its length.
std::variant<PlayRange, Refusal> rangeOf(sonarello_player* player, const Options& options) {
    // FileName must already be set on the player, since this is the length of its song.
    const std::optional<std::int32_t> length = lengthOf(player);
    if (!options.from && !options.to) {
        // The whole song needs no check, so an unknown length is no error here; the range then has
        // no end.
        return PlayRange{0, length};
    }
    if (!length) {
        return Refusal{options.file + ": --from and --to need the song's length: " + sonarello_last_error(),
                       kExitFailed};
    }
    // A missing option falls back to the song's own end on that side, so range.to is set from here
    // on.
    const PlayRange range{options.from.value_or(0), options.to.value_or(*length)};
    const auto outside = [&](const char* option, std::int32_t value) {
        return Refusal{std::string(option) + " " + std::to_string(value) + " is outside " + options.file +
                       ", which is " + std::to_string(*length) + " ms (" + clockText(length) + ") long"};
    };
    // With a length of 61500, --from may be 0 to 61499 and --to may go up to 61500.
    if (range.from < 0 || range.from >= *length) {
        return outside("--from", range.from);
    }
    if (*range.to > *length) {
        return outside("--to", *range.to);
    }
    // Also catches a negative --to, as from is at least 0 by now. An equal pair is refused too, so
    // the range is never empty.
    if (*range.to <= range.from) {
        return Refusal{"--to " + std::to_string(*range.to) + " must come after --from " +
                       std::to_string(range.from)};
    }
    return range;
}

// The command line's values on the instance; the reason when one is refused.
std::optional<Refusal> apply(sonarello_player* player, const Options& options, const PlayRange& range) {
    // PlayTo names the range's end; --from alone plays to the length.
    if (options.from || options.to) {
        // The 0 is never used: rangeOf fills the end whenever either option was given.
        for (const auto& [dispid, value] : {std::pair{SONARELLO_DISPID_PLAYFROM, range.from},
                                            std::pair{SONARELLO_DISPID_PLAYTO, range.to.value_or(0)}}) {
            const sonarello_value number{SONARELLO_INT32, value, nullptr};
            if (sonarello_put(player, dispid, &number) != SONARELLO_OK) {
                return Refusal{sonarello_last_error()};
            }
        }
    }
    // Options that weren't given are skipped, and the first refusal ends the chain, so the error
    // text read below belongs to that call.
    if ((options.loops && sonarello_set_loops(player, *options.loops) != SONARELLO_OK) ||
        (options.tempo && sonarello_set_tempo(player, *options.tempo) != SONARELLO_OK) ||
        (options.volume && sonarello_set_volume(player, *options.volume, 0) != SONARELLO_OK)) {
        return Refusal{sonarello_last_error()};
    }
    return std::nullopt;
}

// What the play shows: one line redrawn in place on a terminal, plain lines elsewhere.
class Display {
  public:
    Display(bool terminal, const PlayRange& range) : terminal_(terminal), range_(range) {}

    void progress(std::optional<std::int32_t> position, bool paused) {
        if (terminal_) {
            // \r goes back to the start of the line and \x1b[K clears what is right of the new
            // text, so a shorter line leaves no remains of a longer one.
            std::printf("\r%s\x1b[K", progressLine(position, range_, paused, kBarWidth).c_str());
            drawn_ = true;
        } else if (position && std::max(0, *position - range_.from) / 1000 != lastSecond_) {
            // Whole seconds since the range's start, so many turns within one second print a
            // single line: from 10000, the position 11999 gives 1 and 12000 gives 2.
            lastSecond_ = std::max(0, *position - range_.from) / 1000;
            std::printf("%s\n", rangeClock(position, range_).c_str());
        }
        // The redrawn line has no newline, so without this it could stay in the buffer.
        std::fflush(stdout);
    }
    void line(const std::string& text) {
        // Moves off the redrawn line first; otherwise the text would be appended to it.
        endProgress();
        std::printf("%s\n", text.c_str());
        std::fflush(stdout);
    }
    void endProgress() {
        if (drawn_) {
            std::printf("\n");
            // Keeps a second call from printing an empty line.
            drawn_ = false;
        }
    }

  private:
    bool terminal_;
    PlayRange range_;
    bool drawn_ = false;
    // No second has this value, so second 0 is printed too.
    std::int32_t lastSecond_ = -1;
};

std::optional<std::int32_t> positionOf(sonarello_player* player) {
    std::int32_t ms = 0;
    return sonarello_position(player, &ms) == SONARELLO_OK ? std::optional(ms) : std::nullopt;
}

// A key's step; false for quit.
bool onKey(Key key, sonarello_player* player, const PlayRange& range, bool& paused) {
    switch (key) {
        case Key::Space:
            if ((paused ? sonarello_resume(player) : sonarello_pause(player)) == SONARELLO_OK) {
                // Flipped only when the call succeeded, so the display and the next press of space
                // follow the player's real state.
                paused = !paused;
            }
            return true;
        case Key::Left:
        case Key::Right: {
            const std::int32_t at = positionOf(player).value_or(0);
            // Left stops at the range's start: from 0, a press at 3000 goes to 0 and not to -2000.
            // Right is held back below, if the end is known.
            std::int32_t to = key == Key::Left ? std::max(range.from, at - kSeekStep) : at + kSeekStep;
            if (range.to) {
                to = std::min(to, *range.to);
            }
            sonarello_seek(player, to);
            return true;
        }
        case Key::Quit:
            break;
    }
    return false;
}

int play(sonarello_player* player, const Options& options, const PlayRange& range) {
    const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    std::optional<KeyReader> keys;
    // Keys need a terminal on both sides; with input from a pipe, keys stays empty and no key is
    // ever read. Each return from this function destroys the reader.
    if (terminal && ::isatty(STDIN_FILENO) == 1) {
        keys.emplace();
    }
    Display display(terminal, range);
    display.line("playing " + options.file + " (" + clockText(lengthOf(player)) + ")");
    // Switched on before the play starts, so that lyrics at the very beginning arrive as well.
    sonarello_set_text_events(player, 1);
    // A song that the device can't open shows up as a MidiError event in the loop below.
    sonarello_call(player, SONARELLO_DISPID_MIDIPLAY, nullptr, 0, nullptr);
    bool paused = false;
    // No limit on the whole: the song ends with Completed, however long it is.
    while (interrupted == 0) {
        sonarello_event event{};
        // The short limit lets the loop come round to redraw, read keys and notice a signal even
        // when no event arrives.
        const std::int32_t waited = sonarello_wait_event(player, kTurnMs, &event);
        if (waited == SONARELLO_OK && event.id == SONARELLO_EVENT_COMPLETED) {
            // Nothing plays any more, so the position reads 0: the range's end is where it stopped.
            display.progress(range.to, false);
            display.line("completed");
            return 0;
        }
        if (waited == SONARELLO_OK && event.id == SONARELLO_EVENT_MIDIERROR) {
            display.endProgress();
            return failure(options.file + ": MidiError " + std::to_string(event.args[0].number) + ": " +
                           event.args[1].text);
        }
        // Other kinds of text are passed over, and the turn goes on to the progress line.
        if (waited == SONARELLO_OK && event.id == SONARELLO_EVENT_TEXT &&
            event.args[0].number == SONARELLO_TEXT_KIND_LYRIC) {
            display.line(event.args[1].text);
        }
        // A timeout is an ordinary turn without an event; any other code ends the play.
        if (waited != SONARELLO_OK && waited != SONARELLO_E_TIMEOUT) {
            return failure(sonarello_last_error());
        }
        display.progress(positionOf(player), paused);
        // onKey returns false for quit alone, which stops the song and counts as success.
        if (const std::optional<Key> key = keys ? keys->next(kTurnMs) : std::nullopt;
            key && !onKey(*key, player, range, paused)) {
            sonarello_call(player, SONARELLO_DISPID_MIDISTOP, nullptr, 0, nullptr);
            display.endProgress();
            return 0;
        }
    }
    // Reached only when a signal set interrupted; the song is stopped before the instance is
    // destroyed.
    sonarello_call(player, SONARELLO_DISPID_MIDISTOP, nullptr, 0, nullptr);
    display.endProgress();
    return kExitInterrupted;
}

}  // namespace

int run(const Options& options) {
    // Opened just to learn whether the file can be read, so that the system's own reason can be
    // printed before an instance is made.
    if (std::FILE* file = std::fopen(options.file.c_str(), "rb")) {
        std::fclose(file);
    } else {
        return failure(options.file + ": " + std::strerror(errno));
    }
    // Lives until run returns, so the player is destroyed on each path below, after play or the
    // render is over.
    const Instance instance;
    if (!instance.created()) {
        return failure(sonarello_last_error());
    }
    const sonarello_value name{SONARELLO_TEXT, 0, options.file.c_str()};
    // The file name goes first because the range check below measures its song.
    if (sonarello_put(instance.get(), SONARELLO_DISPID_FILENAME, &name) != SONARELLO_OK) {
        return failure(sonarello_last_error(), kExitRefused);
    }
    const std::variant<PlayRange, Refusal> checked = rangeOf(instance.get(), options);
    if (const auto* refused = std::get_if<Refusal>(&checked)) {
        return failure(refused->reason, refused->exitCode);
    }
    const auto& range = std::get<PlayRange>(checked);
    // Comes before both the render and the play, so the range, loops, tempo and volume are set for
    // either.
    if (const std::optional<Refusal> refused = apply(instance.get(), options, range)) {
        return failure(refused->reason, refused->exitCode);
    }
    if (options.renderTo) {
        if (sonarello_render(instance.get(), options.renderTo->c_str()) != SONARELLO_OK) {
            return failure(options.file + ": " + sonarello_last_error());
        }
        std::printf("rendered %s to %s\n", options.file.c_str(), options.renderTo->c_str());
        return 0;
    }
    return play(instance.get(), options, range);
}

}  // namespace sonarello_play
