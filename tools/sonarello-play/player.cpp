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

#include "progress.h"
#include "terminal.h"

namespace sonarello_play {

volatile std::sig_atomic_t interrupted = 0;

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitRefused = 2;
constexpr int kExitInterrupted = 130;
constexpr std::int32_t kSeekStep = 5000;
constexpr int kTurnMs = 50;
constexpr int kBarWidth = 30;

int failure(const std::string& what, int code = kExitFailed) {
    std::fprintf(stderr, "sonarello-play: %s\n", what.c_str());
    return code;
}

// The instance, destroyed when the play is over.
class Instance {
  public:
    Instance() : created_(sonarello_create(SONARELLO_PROG_ID, "", &player_)) {}
    ~Instance() { sonarello_destroy(player_); }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;
    [[nodiscard]] bool created() const { return created_ == SONARELLO_OK; }
    [[nodiscard]] sonarello_player* get() const { return player_; }

  private:
    sonarello_player* player_ = nullptr;
    std::int32_t created_;
};

struct Refusal {
    std::string reason;
    int exitCode = kExitRefused;
};

// The command line's values on the instance; the reason when one is refused.
std::optional<Refusal> apply(sonarello_player* player, const Options& options) {
    const sonarello_value name{SONARELLO_TEXT, 0, options.file.c_str()};
    if (sonarello_put(player, SONARELLO_DISPID_FILENAME, &name) != SONARELLO_OK) {
        return Refusal{sonarello_last_error()};
    }
    // PlayTo names the range's end; --from alone plays to the length.
    std::int32_t length = 0;
    const bool ranged = options.from.has_value() || options.to.has_value();
    if (ranged && !options.to && sonarello_length(player, &length) != SONARELLO_OK) {
        return Refusal{
            options.file + ": --from without --to needs the song's length: " + sonarello_last_error(),
            kExitFailed};
    }
    const std::pair<std::int32_t, std::optional<std::int32_t>> range[] = {
        {SONARELLO_DISPID_PLAYFROM, ranged ? std::optional(options.from.value_or(0)) : std::nullopt},
        {SONARELLO_DISPID_PLAYTO, ranged ? std::optional(options.to.value_or(length)) : std::nullopt},
    };
    for (const auto& [dispid, value] : range) {
        const sonarello_value number{SONARELLO_INT32, value.value_or(0), nullptr};
        if (value && sonarello_put(player, dispid, &number) != SONARELLO_OK) {
            return Refusal{sonarello_last_error()};
        }
    }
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
    explicit Display(bool terminal) : terminal_(terminal) {}

    void progress(std::optional<std::int32_t> position, std::optional<std::int32_t> length, bool paused) {
        if (terminal_) {
            std::printf("\r%s\x1b[K", progressLine(position, length, paused, kBarWidth).c_str());
            drawn_ = true;
        } else if (position && *position / 1000 != lastSecond_) {
            lastSecond_ = *position / 1000;
            std::printf("%s / %s\n", clockText(position).c_str(), clockText(length).c_str());
        }
        std::fflush(stdout);
    }
    void line(const std::string& text) {
        endProgress();
        std::printf("%s\n", text.c_str());
        std::fflush(stdout);
    }
    void endProgress() {
        if (drawn_) {
            std::printf("\n");
            drawn_ = false;
        }
    }

  private:
    bool terminal_;
    bool drawn_ = false;
    std::int32_t lastSecond_ = -1;
};

std::optional<std::int32_t> positionOf(sonarello_player* player) {
    std::int32_t ms = 0;
    return sonarello_position(player, &ms) == SONARELLO_OK ? std::optional(ms) : std::nullopt;
}

// A key's step; false for quit.
bool onKey(Key key, sonarello_player* player, std::optional<std::int32_t> length, bool& paused) {
    switch (key) {
        case Key::Space:
            if ((paused ? sonarello_resume(player) : sonarello_pause(player)) == SONARELLO_OK) {
                paused = !paused;
            }
            return true;
        case Key::Left:
        case Key::Right: {
            const std::int32_t at = positionOf(player).value_or(0);
            std::int32_t to = key == Key::Left ? std::max(0, at - kSeekStep) : at + kSeekStep;
            if (length) {
                to = std::min(to, *length);
            }
            sonarello_seek(player, to);
            return true;
        }
        case Key::Quit:
            break;
    }
    return false;
}

int play(sonarello_player* player, const Options& options) {
    const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    std::optional<KeyReader> keys;
    if (terminal && ::isatty(STDIN_FILENO) == 1) {
        keys.emplace();
    }
    std::int32_t ms = 0;
    const std::optional<std::int32_t> length =
        sonarello_length(player, &ms) == SONARELLO_OK ? std::optional(ms) : std::nullopt;
    Display display(terminal);
    display.line("playing " + options.file + " (" + clockText(length) + ")");
    sonarello_set_text_events(player, 1);
    sonarello_call(player, SONARELLO_DISPID_MIDIPLAY, nullptr, 0, nullptr);
    bool paused = false;
    // No limit on the whole: the song ends with Completed, however long it is.
    while (interrupted == 0) {
        sonarello_event event{};
        const std::int32_t waited = sonarello_wait_event(player, kTurnMs, &event);
        if (waited == SONARELLO_OK && event.id == SONARELLO_EVENT_COMPLETED) {
            display.progress(length, length, false);
            display.line("completed");
            return 0;
        }
        if (waited == SONARELLO_OK && event.id == SONARELLO_EVENT_MIDIERROR) {
            display.endProgress();
            return failure(options.file + ": MidiError " + std::to_string(event.args[0].number) + ": " +
                           event.args[1].text);
        }
        if (waited == SONARELLO_OK && event.id == SONARELLO_EVENT_TEXT &&
            event.args[0].number == SONARELLO_TEXT_KIND_LYRIC) {
            display.line(event.args[1].text);
        }
        if (waited != SONARELLO_OK && waited != SONARELLO_E_TIMEOUT) {
            return failure(sonarello_last_error());
        }
        display.progress(positionOf(player), length, paused);
        if (const std::optional<Key> key = keys ? keys->next(kTurnMs) : std::nullopt;
            key && !onKey(*key, player, length, paused)) {
            sonarello_call(player, SONARELLO_DISPID_MIDISTOP, nullptr, 0, nullptr);
            display.endProgress();
            return 0;
        }
    }
    sonarello_call(player, SONARELLO_DISPID_MIDISTOP, nullptr, 0, nullptr);
    display.endProgress();
    return kExitInterrupted;
}

}  // namespace

int run(const Options& options) {
    if (std::FILE* file = std::fopen(options.file.c_str(), "rb")) {
        std::fclose(file);
    } else {
        return failure(options.file + ": " + std::strerror(errno));
    }
    const Instance instance;
    if (!instance.created()) {
        return failure(sonarello_last_error());
    }
    if (const std::optional<Refusal> refused = apply(instance.get(), options)) {
        return failure(refused->reason, refused->exitCode);
    }
    if (options.renderTo) {
        if (sonarello_render(instance.get(), options.renderTo->c_str()) != SONARELLO_OK) {
            return failure(options.file + ": " + sonarello_last_error());
        }
        std::printf("rendered %s to %s\n", options.file.c_str(), options.renderTo->c_str());
        return 0;
    }
    return play(instance.get(), options);
}

}  // namespace sonarello_play
