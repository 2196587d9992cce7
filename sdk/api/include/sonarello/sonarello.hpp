// Sonarello for C++ hosts: RAII handles, std::string and exceptions over <sonarello/sonarello.h>.
// Everything here is inline and calls only the C functions, so the host's own compiler and
// standard library build it (any -D_GLIBCXX_DEBUG or -std= the host likes) and no C++ type
// crosses into libsonarello-api. The threading and event rules are those of the C header.
#pragma once

#include <sonarello/sonarello.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace sonarello {

// A failed call: the code (SONARELLO_E_...) and the library's reason.
class Error : public std::runtime_error {
  public:
    Error(std::int32_t code, const std::string& reason) : std::runtime_error(reason), code_(code) {}
    [[nodiscard]] std::int32_t code() const { return code_; }

  private:
    std::int32_t code_;
};

inline void check(std::int32_t code) {
    if (code != SONARELLO_OK) throw Error(code, sonarello_last_error());
}

// The tagged value members take and give: empty, Boolean, 16- or 32-bit integer, text.
class Value {
  public:
    Value() = default;
    Value(std::int32_t number)
        : type_(SONARELLO_INT32), number_(number) {}  // NOLINT(google-explicit-constructor)
    Value(std::string text)
        : type_(SONARELLO_TEXT), text_(std::move(text)) {}  // NOLINT(google-explicit-constructor)
    Value(const char* text) : Value(std::string(text)) {}   // NOLINT(google-explicit-constructor)
    static Value boolean(bool value) { return {SONARELLO_BOOLEAN, value ? SONARELLO_TRUE : SONARELLO_FALSE}; }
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
        if (raw.type == SONARELLO_TEXT) return {raw.text != nullptr ? raw.text : ""};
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

    // A program id or class id, loaded from `settings` (saveSettings() text; "", the default, for
    // none yet), as the Python module's Player() is; std::nullopt makes the designer's new instance.
    explicit Player(const std::string& className = SONARELLO_PROG_ID,
                    const std::optional<std::string>& settings = std::string()) {
        check(sonarello_create(className.c_str(), settings ? settings->c_str() : nullptr, &handle_));
    }
    ~Player() {
        if (handle_ != nullptr) sonarello_destroy(handle_);
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;
    Player(Player&& other) noexcept
        : handle_(std::exchange(other.handle_, nullptr)), handler_(std::move(other.handler_)) {}
    Player& operator=(Player&& other) noexcept {
        std::swap(handle_, other.handle_);
        std::swap(handler_, other.handler_);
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

    // Every event goes to `handler` (an empty one clears it) and to the queue waitEvent reads.
    void onEvent(EventHandler handler) {
        handler_ = handler ? std::make_unique<Handler>(Handler{std::move(handler)}) : nullptr;
        check(sonarello_set_event_callback(handle_, handler_ ? &Player::dispatch : nullptr, handler_.get()));
    }
    // The oldest queued event, giving the component its turn meanwhile; nothing after `timeout`.
    std::optional<Event> waitEvent(std::chrono::milliseconds timeout) {
        sonarello_event raw{};
        const std::int32_t code =
            sonarello_wait_event(handle_, static_cast<std::int32_t>(timeout.count()), &raw);
        if (code == SONARELLO_E_TIMEOUT) return std::nullopt;
        check(code);
        Event event{raw.id, raw.name, {}};
        for (std::int32_t i = 0; i < raw.argc; ++i) event.args.push_back(Value::fromRaw(raw.args[i]));
        return event;
    }

    void showPropertyPages() { check(sonarello_show_property_pages(handle_)); }
    void showAbout() { check(sonarello_show_about(handle_)); }
    [[nodiscard]] sonarello_player* handle() const { return handle_; }

  private:
    struct Handler {
        EventHandler function;
    };

    template <typename Invoke>
    Value invoke(std::vector<Value>& args, Invoke invokeRaw) {
        std::vector<sonarello_value> raw;
        raw.reserve(args.size());
        for (const Value& arg : args) raw.push_back(arg.raw());
        sonarello_value result{};
        check(invokeRaw(raw.data(), static_cast<std::int32_t>(raw.size()), &result));
        for (std::size_t i = 0; i < args.size(); ++i) args[i] = Value::fromRaw(raw[i]);
        return Value::fromRaw(result);
    }

    static void dispatch(void* userData, sonarello_player* /*player*/, std::int32_t id, const char* name,
                         sonarello_value* args, std::int32_t argc) noexcept {
        try {
            // The handler may destroy its Player or replace itself, so it runs from a copy, and the
            // texts handed back live on in `kept` until the library has copied them.
            const EventHandler function = static_cast<Handler*>(userData)->function;
            Event event{id, name, {}};
            for (std::int32_t i = 0; i < argc; ++i) event.args.push_back(Value::fromRaw(args[i]));
            std::vector<Value> changed = event.args;
            function(event, changed);
            thread_local std::vector<Value> kept;
            kept = std::move(changed);
            for (std::size_t i = 0; i < static_cast<std::size_t>(argc) && i < kept.size(); ++i)
                args[i] = kept[i].raw();
        } catch (...) {
            // An exception cannot cross the C library; the event goes on unchanged.
        }
    }

    sonarello_player* handle_ = nullptr;
    std::unique_ptr<Handler> handler_;
};

}  // namespace sonarello
