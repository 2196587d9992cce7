// Sonarello for C++ hosts: RAII handles, std::string and exceptions over <sonarello/sonarello.h>.
// Everything here is inline and calls only the C functions, so the host's own compiler and
// standard library build it (any -D_GLIBCXX_DEBUG or -std= the host likes) and no C++ type
// crosses into libsonarello-api. The threading, event and text rules are those of the C header.
//
// Needs C++17 or later. The CMake package's Sonarello::Sonarello asks for it (cxx_std_17); with
// pkg-config, build with -std=c++17 or a later standard.
#pragma once

#if !defined(__cplusplus) || __cplusplus < 201703L
#error "<sonarello/sonarello.hpp> needs C++17 or later (-std=c++17); C hosts include <sonarello/sonarello.h>"
#endif

#include <sonarello/sonarello.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace sonarello {

// A failed call: the code (SONARELLO_E_...) and the library's reason.
class Error : public std::runtime_error {
  public:
    Error(std::int32_t code, const std::string& reason) : std::runtime_error(reason), code_(code) {}
    [[nodiscard]] std::int32_t code() const { return code_; }
    // The code's name, "SONARELLO_E_DESTROYED".
    [[nodiscard]] std::string name() const { return sonarello_error_name(code_); }

  private:
    std::int32_t code_;
};

inline void check(std::int32_t code) {
    if (code != SONARELLO_OK) {
        throw Error(code, sonarello_last_error());
    }
}

// The library's version, "3.2.0".
inline std::string version() { return sonarello_version(nullptr, nullptr, nullptr); }

namespace detail {
// A timeout as the C functions take it: negative is no limit; one past 2^31 - 1 ms (24 days) is
// cut to that rather than wrapped.
inline std::int32_t timeoutMs(std::chrono::milliseconds timeout) {
    using Limits = std::numeric_limits<std::int32_t>;
    if (timeout.count() < 0) {
        return -1;
    }
    return timeout.count() > Limits::max() ? Limits::max() : static_cast<std::int32_t>(timeout.count());
}
// A position or fade as the C functions take it: cut to the 32-bit range rather than wrapped.
inline std::int32_t clampedMs(std::chrono::milliseconds ms) {
    using Limits = std::numeric_limits<std::int32_t>;
    if (ms.count() < Limits::min()) {
        return Limits::min();
    }
    return ms.count() > Limits::max() ? Limits::max() : static_cast<std::int32_t>(ms.count());
}
}  // namespace detail

// Gives the component its turn for `timeout` (0: what is pending now; negative: no limit, it never
// returns), for a host with a loop of its own that is not Qt's: call it every few tens of
// milliseconds. The first call fixes the instance thread, as the first Player does.
inline void processEvents(std::chrono::milliseconds timeout) {
    check(sonarello_process_events(detail::timeoutMs(timeout)));
}

// Since 3.2: the SoundFont every later open of the process tries first; "" goes back to the usual
// order (see sonarello_set_sound_font).
inline void setSoundFont(const std::string& path) { check(sonarello_set_sound_font(path.c_str())); }

// The tagged value members take and give: empty, Boolean, 16- or 32-bit integer, text.
class Value {
  public:
    Value() = default;
    Value(std::int32_t number)
        : type_(SONARELLO_INT32), number_(number) {}  // NOLINT(google-explicit-constructor)
    // A bool is a Boolean (SONARELLO_TRUE or SONARELLO_FALSE), not the number 1 or 0. Only bool
    // itself: other arithmetic types stay 32-bit integers rather than turn ambiguous.
    template <typename Bool, std::enable_if_t<std::is_same_v<Bool, bool>, int> = 0>
    Value(Bool value)  // NOLINT(google-explicit-constructor)
        : type_(SONARELLO_BOOLEAN), number_(value ? SONARELLO_TRUE : SONARELLO_FALSE) {}
    Value(std::string text)
        : type_(SONARELLO_TEXT), text_(std::move(text)) {}  // NOLINT(google-explicit-constructor)
    // A null pointer is no text: it makes an empty value, as Value() does.
    Value(const char* text)  // NOLINT(google-explicit-constructor)
        : Value(text != nullptr ? Value(std::string(text)) : Value()) {}
    static Value boolean(bool value) { return Value(value); }
    static Value int16(std::int16_t number) { return {SONARELLO_INT16, number}; }

    [[nodiscard]] std::int32_t type() const { return type_; }
    [[nodiscard]] bool isEmpty() const { return type_ == SONARELLO_EMPTY; }
    [[nodiscard]] bool toBool() const { return number_ != 0; }
    [[nodiscard]] std::int32_t toInt() const { return number_; }
    [[nodiscard]] const std::string& text() const { return text_; }

    // The C form; its text points into this value.
    [[nodiscard]] sonarello_value raw() const {
        return {type_, number_, type_ == SONARELLO_TEXT ? text_.c_str() : nullptr};
    }
    static Value fromRaw(const sonarello_value& raw) {
        if (raw.type == SONARELLO_TEXT) {
            return {raw.text != nullptr ? raw.text : ""};
        }
        return {raw.type, raw.number};
    }

  private:
    Value(std::int32_t type, std::int32_t number) : type_(type), number_(number) {}

    std::int32_t type_ = SONARELLO_EMPTY;
    std::int32_t number_ = 0;
    std::string text_;
};

struct Event {
    std::int32_t id = 0;  // SONARELLO_EVENT_...
    std::string name;
    std::vector<Value> args;
};

// One instance of a component, destroyed with the object.
class Player {
  public:
    // Called inside the raise; changes to `args` reach the raiser (by-reference arguments).
    using EventHandler = std::function<void(const Event& event, std::vector<Value>& args)>;
    using WakeupHandler = std::function<void()>;

    // A program id or class id, loaded from `settings` (saveSettings() text; "", the default, for
    // none yet), as the Python module's Player() is; std::nullopt makes the designer's new instance.
    explicit Player(const std::string& className = SONARELLO_PROG_ID,
                    const std::optional<std::string>& settings = std::string()) {
        check(sonarello_create(className.c_str(), settings ? settings->c_str() : nullptr, &handle_));
    }
    ~Player() {
        if (handle_ != nullptr) {
            sonarello_destroy(handle_);
        }
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;
    Player(Player&& other) noexcept
        : handle_(std::exchange(other.handle_, nullptr)),
          handler_(std::move(other.handler_)),
          wakeup_(std::move(other.wakeup_)) {}
    Player& operator=(Player&& other) noexcept {
        std::swap(handle_, other.handle_);
        std::swap(handler_, other.handler_);
        std::swap(wakeup_, other.wakeup_);
        return *this;
    }

    Value get(const std::string& name) const {
        sonarello_value result{};
        check(sonarello_get_by_name(handle_, name.c_str(), &result));
        return Value::fromRaw(result);
    }
    Value get(std::int32_t dispid) const {
        sonarello_value result{};
        check(sonarello_get(handle_, dispid, &result));
        return Value::fromRaw(result);
    }
    void put(const std::string& name, const Value& value) {
        const sonarello_value raw = value.raw();
        check(sonarello_put_by_name(handle_, name.c_str(), &raw));
    }
    void put(std::int32_t dispid, const Value& value) {
        const sonarello_value raw = value.raw();
        check(sonarello_put(handle_, dispid, &raw));
    }
    // By-reference arguments come back changed in `args`.
    Value call(const std::string& name, std::vector<Value>& args) {
        return invoke(args, [&](sonarello_value* raw, std::int32_t argc, sonarello_value* result) {
            return sonarello_call_by_name(handle_, name.c_str(), raw, argc, result);
        });
    }
    Value call(std::int32_t dispid, std::vector<Value>& args) {
        return invoke(args, [&](sonarello_value* raw, std::int32_t argc, sonarello_value* result) {
            return sonarello_call(handle_, dispid, raw, argc, result);
        });
    }
    template <typename Member>
    Value call(const Member& member) {
        std::vector<Value> none;
        return call(member, none);
    }

    // The settings text to store and give to a later Player.
    [[nodiscard]] std::string saveSettings() const {
        const char* text = nullptr;
        check(sonarello_save_settings(handle_, &text));
        return text;
    }

    // Since 3.1: the SoundFont file the music plays on, "" before the first open and after a failed
    // one (see sonarello_sound_font).
    [[nodiscard]] std::string soundFont() const {
        const char* path = nullptr;
        check(sonarello_sound_font(handle_, &path));
        return path;
    }

    // Since 3.2: the playback controls (see sonarello_pause). They act on the song this instance
    // started; on another instance's song they throw (SONARELLO_E_FAILED), as they do for a value
    // out of range (SONARELLO_E_INVALID_ARGUMENT).
    void pause() { check(sonarello_pause(handle_)); }
    void resume() { check(sonarello_resume(handle_)); }
    [[nodiscard]] std::chrono::milliseconds position() const {
        std::int32_t ms = 0;
        check(sonarello_position(handle_, &ms));
        return std::chrono::milliseconds(ms);
    }
    void seek(std::chrono::milliseconds to) { check(sonarello_seek(handle_, detail::clampedMs(to))); }
    // Of FileName's song, read from the file without playing it.
    [[nodiscard]] std::chrono::milliseconds length() const {
        std::int32_t ms = 0;
        check(sonarello_length(handle_, &ms));
        return std::chrono::milliseconds(ms);
    }
    void setVolume(std::int32_t percent, std::chrono::milliseconds fade = std::chrono::milliseconds(0)) {
        check(sonarello_set_volume(handle_, percent, detail::clampedMs(fade)));
    }
    void setTempo(std::int32_t percent) { check(sonarello_set_tempo(handle_, percent)); }
    void setLoops(std::int32_t count) { check(sonarello_set_loops(handle_, count)); }
    void setTextEvents(bool enabled) { check(sonarello_set_text_events(handle_, enabled ? 1 : 0)); }
    void render(const std::string& wavPath) const { check(sonarello_render(handle_, wavPath.c_str())); }

    // The DISPID of the member `name` (without regard to case).
    [[nodiscard]] std::int32_t dispidOf(const std::string& name) const {
        std::int32_t dispid = 0;
        check(sonarello_dispid_of(handle_, name.c_str(), &dispid));
        return dispid;
    }

    // Every event goes to `handler` (an empty one clears it) and to the queue waitEvent reads. A
    // handler may replace or clear itself, and destroy its Player, from inside its own call.
    void onEvent(EventHandler handler) {
        // The library takes the new handler before the old one is freed: if it refuses it, the old
        // one stays set and alive.
        auto next = handler ? std::make_unique<EventHandler>(std::move(handler)) : nullptr;
        check(sonarello_set_event_callback(handle_, next ? &Player::dispatch : nullptr, next.get()));
        handler_ = std::move(next);
    }
    // After each event has entered the queue, `handler` runs (an empty one clears it): a host with
    // a loop of its own then drains the queue with waitEvent(0ms).
    void onWakeup(WakeupHandler handler) {
        auto next = handler ? std::make_unique<WakeupHandler>(std::move(handler)) : nullptr;
        check(sonarello_set_wakeup_callback(handle_, next ? &Player::wake : nullptr, next.get()));
        wakeup_ = std::move(next);
    }
    // The oldest queued event, giving the component its turn meanwhile; nothing after `timeout`
    // (negative: no limit).
    std::optional<Event> waitEvent(std::chrono::milliseconds timeout) {
        sonarello_event raw{};
        const std::int32_t code = sonarello_wait_event(handle_, detail::timeoutMs(timeout), &raw);
        if (code == SONARELLO_E_TIMEOUT) {
            return std::nullopt;
        }
        check(code);
        Event event{raw.id, raw.name, {}};
        for (std::int32_t i = 0; i < raw.argc; ++i) {
            event.args.push_back(Value::fromRaw(raw.args[i]));
        }
        return event;
    }

    void showPropertyPages() { check(sonarello_show_property_pages(handle_)); }
    void showAbout() { check(sonarello_show_about(handle_)); }
    // For Qt hosts: the instance's window, a QWidget* to place in a layout.
    [[nodiscard]] void* widget() const {
        void* face = nullptr;
        check(sonarello_widget(handle_, &face));
        return face;
    }
    [[nodiscard]] sonarello_player* handle() const { return handle_; }

  private:
    template <typename Invoke>
    Value invoke(std::vector<Value>& args, Invoke invokeRaw) {
        std::vector<sonarello_value> raw;
        raw.reserve(args.size());
        for (const Value& arg : args) {
            raw.push_back(arg.raw());
        }
        sonarello_value result{};
        check(invokeRaw(raw.data(), static_cast<std::int32_t>(raw.size()), &result));
        for (std::size_t i = 0; i < args.size(); ++i) {
            args[i] = Value::fromRaw(raw[i]);
        }
        return Value::fromRaw(result);
    }

    static void dispatch(void* userData, sonarello_player* /*player*/, std::int32_t id, const char* name,
                         sonarello_value* args, std::int32_t argc) noexcept {
        try {
            // The handler may destroy its Player or replace itself, so it runs from a copy, and the
            // texts handed back live on in `kept` until the library has copied them.
            const EventHandler function = *static_cast<EventHandler*>(userData);
            Event event{id, name, {}};
            for (std::int32_t i = 0; i < argc; ++i) {
                event.args.push_back(Value::fromRaw(args[i]));
            }
            std::vector<Value> changed = event.args;
            function(event, changed);
            thread_local std::vector<Value> kept;
            kept = std::move(changed);
            for (std::size_t i = 0; i < static_cast<std::size_t>(argc) && i < kept.size(); ++i) {
                args[i] = kept[i].raw();
            }
        } catch (...) {
            // An exception cannot cross the C library; the event goes on unchanged.
        }
    }
    static void wake(void* userData, sonarello_player* /*player*/) noexcept {
        try {
            const WakeupHandler function = *static_cast<WakeupHandler*>(userData);  // as in dispatch
            function();
        } catch (...) {
            // As in dispatch.
        }
    }

    sonarello_player* handle_ = nullptr;
    std::unique_ptr<EventHandler> handler_;
    std::unique_ptr<WakeupHandler> wakeup_;
};

}  // namespace sonarello
