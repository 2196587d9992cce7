// Any sequence of calls a host can make on the C interface: creates with any settings text,
// properties and methods by DISPID and by name, waits, loop turns, destroys, and callbacks that
// themselves call, destroy and give back the texts they were handed. Checked, besides memory:
// - a text the library hands out reads the same until the next call on its instance, and the
//   texts given to a callback until it returns and then until the next call on its instance;
// - no callback of an instance runs once its destroy has returned (the host frees their user data
//   then), and every call with a destroyed handle fails with SONARELLO_E_DESTROYED;
// - the playback controls of 3.2 (pause, seek, render, the process's bank...) inside callbacks
//   and with destroyed handles behave as every other call;
// - no handle is given twice, and an instance destroyed keeps no memory: over many creates, the
//   blocks the scripts leave behind do not grow with them.
//
// The input is a script of steps: a letter, then a byte for each operand (see Host::step), so the
// seeds read as text. Playback stays light: a file to play
// is missing or broken, and no window can open on the offscreen platform.
#include <sanitizer/allocator_interface.h>
#include <sonarello/sonarello.h>

#include <QWidget>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "mci_service.h"
#include "window_proc.h"

namespace {

constexpr int kSlots = 4;
constexpr int kMaxLive = 4;
constexpr int kMaxDepth = 3;
constexpr int kMaxSteps = 200;
constexpr std::size_t kMaxHeld = 48;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "api_sequence_fuzz: %s\n", what);
    std::abort();
}

// The files a played name may point at, in a folder of the fuzzer's own: none that plays.
struct Files {
    std::string folder;  // ends with '/'
    std::string missing;
    std::string broken;
};

// Never destroyed: the folder goes at exit, after static objects have.
const Files& files() {
    static const Files& made = *[] {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("sonarello-api-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        const std::string broken = (folder / "broken.mid").string();
        std::ofstream(broken, std::ios::binary).write("MThd\0\0\0\6\0", 9);
        std::atexit([] { std::filesystem::remove_all(std::filesystem::path(files().broken).parent_path()); });
        return new Files{folder.string() + "/", (folder / "missing" / "song.mid").string(), broken};
    }();
    return made;
}

// Whether a file name stays within the fuzzer's folder, where nothing plays.
bool staysLight(const char* name) {
    const std::string& folder = files().folder;
    return name[0] == '\0' ||
           (std::strncmp(name, folder.c_str(), folder.size()) == 0 && std::strstr(name, "..") == nullptr);
}

// The script: one byte per operand, read from the front; past its end every byte reads as 0.
class Script {
  public:
    Script(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    [[nodiscard]] bool done() const { return next_ >= size_; }
    std::uint8_t byte() { return next_ < size_ ? data_[next_++] : 0; }
    int pick(int count) { return byte() % count; }
    std::string bytes(std::size_t count) {
        std::string taken;
        while (taken.size() < count && !done()) {
            taken.push_back(static_cast<char>(byte()));
        }
        return taken;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t next_ = 0;
};

struct Member {
    std::int32_t dispid;
    const char* name;
};

// Names in any case, and one member the component does not have.
const Member kProperties[] = {
    {SONARELLO_DISPID_FILENAME, "FileName"},
    {SONARELLO_DISPID_PLAYTO, "playto"},
    {SONARELLO_DISPID_PLAYFROM, "PlayFrom"},
    {SONARELLO_DISPID_REPEAT, "REPEAT"},
    {SONARELLO_DISPID_ENABLED, "Enabled"},
    {SONARELLO_DISPID_MIDIPLAY, "MidiPlay"},
    {0x12345, "Balance"},
    {SONARELLO_DISPID_POSITION, "Position"},
    {SONARELLO_DISPID_LENGTH, "length"},
    {SONARELLO_DISPID_VOLUME, "Volume"},
    {SONARELLO_DISPID_TEMPO, "TEMPO"},
    {SONARELLO_DISPID_LOOPS, "Loops"},
    {SONARELLO_DISPID_TEXTEVENTS, "TextEvents"},
};
// Render is left to the playback step, which names a file in the fuzzer's folder.
const Member kMethods[] = {
    {SONARELLO_DISPID_MIDIPLAY, "MidiPlay"},
    {SONARELLO_DISPID_MIDISTOP, "midistop"},
    {SONARELLO_DISPID_RAISECOMPLETED, "RaiseCompleted"},
    {SONARELLO_DISPID_RAISEERROR, "RaiseError"},
    {SONARELLO_DISPID_ABOUT, "About"},
    {SONARELLO_DISPID_FILENAME, "FileName"},
    {0x12345, "Balance"},
    {SONARELLO_DISPID_PAUSE, "Pause"},
    {SONARELLO_DISPID_RESUME, "resume"},
    {SONARELLO_DISPID_SEEK, "Seek"},
    {SONARELLO_DISPID_SETVOLUME, "SetVolume"},
};

// The blocks allocated and not freed while scripts ran, against the instances they created. Qt's
// caches fill once; a block kept for each instance shows as growth at every checkpoint.
class HeapCount {
  public:
    static HeapCount& scripts() {
        static HeapCount count;
        return count;
    }
    void start() { counting_ = true; }
    void stop() {
        counting_ = false;
        if (creates_ < nextCheck_) {
            return;
        }
        const long growth = blocks_ - blocksAtCheck_;
        growingChecks_ = growth >= kCreatesPerCheck ? growingChecks_ + 1 : 0;
        if (growingChecks_ >= 2) {
            fail("memory grows with every instance created");
        }
        blocksAtCheck_ = blocks_;
        nextCheck_ = creates_ + kCreatesPerCheck;
    }
    void created() { ++creates_; }
    static void onMalloc(const volatile void* /*block*/, std::size_t /*size*/) {
        if (scripts().counting_) {
            ++scripts().blocks_;
        }
    }
    static void onFree(const volatile void* /*block*/) {
        if (scripts().counting_) {
            --scripts().blocks_;
        }
    }

  private:
    static constexpr long kCreatesPerCheck = 256;
    std::atomic<bool> counting_ = false;  // the hooks run on every thread
    std::atomic<long> blocks_ = 0;
    long creates_ = 0;
    long nextCheck_ = kCreatesPerCheck;
    long blocksAtCheck_ = 0;
    int growingChecks_ = 0;
};

class Host;

// The user data of an instance's callbacks; the host frees it once destroy has returned.
struct UserData {
    Host* host;
    sonarello_player* handle;
};

// What the host knows of an instance.
struct Instance {
    sonarello_player* handle = nullptr;
    bool alive = true;
    std::uint64_t calls = 0;  // calls made on it so far
    UserData* userData = nullptr;
};

// A text the library handed out, with a copy of what it read then.
struct Held {
    const char* text;
    std::string copy;
    sonarello_player* owner;
    std::uint64_t calls;  // the owner's calls when it was handed out
    int frame;            // the callback that was given it, while that runs; 0 otherwise
};

// An event callback that runs: what it was given.
struct Frame {
    int id;
    sonarello_value* args;
    std::int32_t argc;
};

void onEvent(void* userData, sonarello_player* player, std::int32_t id, const char* name,
             sonarello_value* args, std::int32_t argc);
void onWakeUp(void* userData, sonarello_player* player);

// Every handle given so far, in a table made once: a script that allocates no more than it frees
// spares libFuzzer's leak check, which is slow over Qt's heap.
class EveryHandle {
  public:
    // False when `handle` was given before. Once the table is half full, handles go unchecked.
    bool add(const sonarello_player* handle) {
        if (count_ >= slots_.size() / 2) {
            return true;
        }
        const auto value = reinterpret_cast<std::uintptr_t>(handle);
        for (std::size_t i = std::hash<std::uintptr_t>{}(value) % slots_.size();;
             i = (i + 1) % slots_.size()) {
            if (slots_[i] == value) {
                return false;
            }
            if (slots_[i] != 0) {
                continue;
            }
            slots_[i] = value;
            ++count_;
            return true;
        }
    }

  private:
    std::vector<std::uintptr_t> slots_ = std::vector<std::uintptr_t>(std::size_t{1} << 20);
    std::size_t count_ = 0;
};

EveryHandle& everyHandle() {
    static EveryHandle handles;
    return handles;
}

class Host {
  public:
    explicit Host(Script& script) : script_(script) {}
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;
    ~Host() {
        for (Instance& instance : instances_) {
            if (!instance.alive) {
                continue;
            }
            if (sonarello_destroy(instance.handle) != SONARELLO_OK) {
                fail("a live instance did not destroy");
            }
            forget(instance);
        }
        sonarello_process_events(0);
    }

    // The script starts with an instance in the first slot, its file name set, so that short
    // scripts reach far.
    void run() {
        const std::string settings = "Filename = \"" + files().missing + "\"\n";
        create(0, SONARELLO_PROG_ID, settings.c_str());
        for (int steps = 0; steps < kMaxSteps && !script_.done(); ++steps) {
            step();
        }
    }

    void eventCallback(sonarello_player* player, const char* name, sonarello_value* args, std::int32_t argc) {
        checkCalledBack(player);
        if (name == nullptr || argc < 0 || (argc > 0 && args == nullptr)) {
            fail("a malformed event");
        }
        const Frame frame{++lastFrame_, args, argc};
        frames_.push_back(frame);
        hold(name, player, frame.id);
        for (std::int32_t i = 0; i < argc; ++i) {
            hold(args[i], player, frame.id);
        }
        callbackSteps(3);
        frames_.pop_back();
        // From here the callback's texts live as any other: until the next call on the instance.
        for (Held& held : held_) {
            if (held.frame != frame.id) {
                continue;
            }
            held.frame = 0;
            held.calls = callsOn(held.owner);
        }
    }

    void wakeUpCallback(sonarello_player* player) {
        checkCalledBack(player);
        callbackSteps(2);
    }

  private:
    enum class Step {
        Create,
        Destroy,
        Get,
        GetByName,
        Put,
        PutByName,
        Call,
        CallByName,
        Wait,
        LoopTurn,
        SetEventCallback,
        SetWakeUpCallback,
        SaveSettings,
        SoundFont,
        DispidOf,
        Notice,
        ChangeArgument,
        Playback,
    };

    // Each byte names a step: by its letter, as the seeds spell it, and any other byte one step in
    // turn, so that every byte the fuzzer makes does something.
    static Step stepOf(std::uint8_t byte) {
        static const std::array<Step, 64> steps = [] {
            const std::pair<char, Step> letters[] = {
                {'c', Step::Create},
                {'d', Step::Destroy},
                {'g', Step::Get},
                {'G', Step::GetByName},
                {'p', Step::Put},
                {'P', Step::PutByName},
                {'k', Step::Call},
                {'K', Step::CallByName},
                {'w', Step::Wait},
                {'e', Step::LoopTurn},
                {'E', Step::SetEventCallback},
                {'W', Step::SetWakeUpCallback},
                {'s', Step::SaveSettings},
                {'f', Step::SoundFont},
                {'i', Step::DispidOf},
                {'n', Step::Notice},
                {'a', Step::ChangeArgument},
                {'y', Step::Playback},
            };
            std::array<Step, 64> table{};
            for (std::size_t i = 0; i < table.size(); ++i) {
                table[i] = static_cast<Step>(i % std::size(letters));
            }
            for (const auto& [letter, step] : letters) {
                table[static_cast<std::uint8_t>(letter) % 64] = step;
            }
            return table;
        }();
        return steps[byte % steps.size()];
    }

    // One step of the script.
    void step() {
        switch (stepOf(script_.byte())) {
            case Step::Create:
                create();
                break;
            case Step::Destroy:
                destroy(slot());
                break;
            case Step::Get:
                get(slot(), false);
                break;
            case Step::GetByName:
                get(slot(), true);
                break;
            case Step::Put:
                put(slot(), false);
                break;
            case Step::PutByName:
                put(slot(), true);
                break;
            case Step::Call:
                call(slot(), false);
                break;
            case Step::CallByName:
                call(slot(), true);
                break;
            case Step::Wait:
                wait(slot());
                break;
            case Step::LoopTurn:
                loopTurn();
                break;
            case Step::SetEventCallback:
                setCallbacks(slot(), true);
                break;
            case Step::SetWakeUpCallback:
                setCallbacks(slot(), false);
                break;
            case Step::SaveSettings:
                handOutText(slot(), false);
                break;
            case Step::SoundFont:
                handOutText(slot(), true);
                break;
            case Step::DispidOf:
                dispidOf(slot());
                break;
            case Step::Notice:
                notice(slot());
                break;
            case Step::ChangeArgument:
                changeArgument();
                break;
            case Step::Playback:
                playback(slot());
                break;
        }
        checkHeld();
    }

    sonarello_player* slot() { return slots_[script_.pick(kSlots)]; }

    Instance* find(const sonarello_player* handle) {
        for (Instance& instance : instances_) {
            if (instance.handle == handle) {
                return &instance;
            }
        }
        return nullptr;
    }

    std::uint64_t callsOn(const sonarello_player* handle) {
        const Instance* instance = find(handle);
        return instance != nullptr ? instance->calls : 0;
    }

    // Counts a call on `handle`, its arguments chosen; whether the handle names a live instance.
    bool before(const sonarello_player* handle) {
        Instance* instance = find(handle);
        if (instance == nullptr || !instance->alive) {
            return false;
        }
        ++instance->calls;
        return true;
    }
    // Checks what the call gave: a destroyed or null handle fails with SONARELLO_E_DESTROYED.
    static void after(bool live, std::int32_t code) {
        if (!live && code != SONARELLO_E_DESTROYED) {
            fail("a call with a destroyed or null handle did not fail with SONARELLO_E_DESTROYED");
        }
        if (code != SONARELLO_OK && sonarello_last_error()[0] == '\0') {
            fail("a failure without a reason");
        }
    }

    void checkCalledBack(const sonarello_player* player) {
        const Instance* instance = find(player);
        if (instance == nullptr || !instance->alive) {
            fail("a callback ran for a destroyed instance");
        }
    }

    void callbackSteps(int most) {
        if (static_cast<int>(frames_.size()) + depth_ > kMaxDepth) {
            return;
        }
        ++depth_;
        const int count = script_.pick(most + 1);
        for (int i = 0; i < count && !script_.done(); ++i) {
            step();
        }
        --depth_;
    }

    bool valid(const Held& held) const {
        for (const Frame& frame : frames_) {
            if (frame.id == held.frame) {
                return true;
            }
        }
        for (const Instance& instance : instances_) {
            if (instance.handle == held.owner) {
                return instance.alive && instance.calls == held.calls;
            }
        }
        return false;
    }

    void hold(const char* text, sonarello_player* owner, int frame = 0) {
        if (text == nullptr) {
            fail("a null text handed out");
        }
        if (held_.size() == kMaxHeld) {
            held_.pop_front();
        }
        held_.push_back({text, text, owner, callsOn(owner), frame});
    }
    void hold(const sonarello_value& value, sonarello_player* owner, int frame = 0) {
        if (value.type == SONARELLO_TEXT) {
            hold(value.text, owner, frame);
        }
    }

    // Every text still valid reads as it did when handed out.
    void checkHeld() {
        for (const Held& held : held_) {
            if (valid(held) && std::strcmp(held.text, held.copy.c_str()) != 0) {
                fail("a valid text changed");
            }
        }
    }

    // A text handed out and still valid (`lasting`: given to the callback running now), or null
    // when there is none.
    const char* heldText(bool lasting = false) {
        std::vector<const char*> usable;
        for (const Held& held : held_) {
            if (lasting ? !frames_.empty() && held.frame == frames_.back().id : valid(held)) {
                usable.push_back(held.text);
            }
        }
        return usable.empty() ? nullptr : usable[script_.pick(static_cast<int>(usable.size()))];
    }

    // A text of the host's own, kept until the end of the script.
    const char* ownText(std::string text) { return own_.emplace_back(std::move(text)).c_str(); }

    const char* freshText() {
        switch (script_.pick(6)) {
            case 0:
                return files().broken.c_str();
            case 1: {
                std::string name = files().missing;
                for (const char c : script_.bytes(script_.pick(8))) {
                    name += static_cast<char>('a' + c % 26);
                }
                return ownText(name);
            }
            case 2:
                return "";
            case 3:
                return "1500";
            case 4:
                return "abc";
            default:
                return files().missing.c_str();
        }
    }

    // `lasting`: a text that stays valid until the callback running now returns.
    sonarello_value value(bool lasting = false) {
        switch (script_.pick(8)) {
            case 0:
                return {SONARELLO_EMPTY, 0, nullptr};
            case 1:
                return {SONARELLO_BOOLEAN, SONARELLO_TRUE, nullptr};
            case 2:
                return {SONARELLO_BOOLEAN, SONARELLO_FALSE, nullptr};
            case 3:
                return {SONARELLO_INT16, static_cast<std::int8_t>(script_.byte()) * 300, nullptr};
            case 4:
                return {SONARELLO_INT32, static_cast<std::int8_t>(script_.byte()) * 100000, nullptr};
            case 5:
                if (const char* text = heldText(lasting)) {
                    return {SONARELLO_TEXT, 0, text};
                }
                return {SONARELLO_TEXT, 0, freshText()};
            case 6:
                return {SONARELLO_TEXT, 0, freshText()};
            default:
                return script_.pick(2) == 0 ? sonarello_value{SONARELLO_TEXT, 0, nullptr}
                                            : sonarello_value{99, 0, nullptr};
        }
    }

    // A member's name, or a text handed out given back as one.
    const char* name(const Member& member) {
        if (script_.pick(8) == 0) {
            if (const char* text = heldText()) {
                return text;
            }
        }
        return member.name;
    }

    const char* settings() {
        switch (script_.pick(5)) {
            case 0:
                return nullptr;
            case 1:
                return "";
            case 2:
                return ownText(script_.bytes(script_.pick(64)));
            case 3:
                if (const char* text = heldText()) {
                    return text;
                }
                return "";
            default: {
                const int parts = script_.byte();
                std::string text;
                if (parts & 1) {
                    text += "Repeat = True\n";
                }
                if (parts & 2) {
                    text += "From = " + std::to_string(static_cast<std::int8_t>(script_.byte())) + "\n";
                }
                if (parts & 4) {
                    text += "Enabled = False\n";
                }
                if (parts & 8) {
                    text += "Filename = \"" + files().missing + "\"\n";
                }
                if (parts & 16) {
                    text += "_extentx = 10\n";
                }
                return ownText(text);
            }
        }
    }

    void create() {
        const int slot = script_.pick(kSlots);
        const char* classes[] = {SONARELLO_PROG_ID, SONARELLO_PROG_ID, SONARELLO_CLASS_ID, "NoSuch.Thing"};
        const char* className = classes[script_.pick(4)];
        create(slot, className, settings());
    }

    void create(int slot, const char* className, const char* settingsText) {
        int live = 0;
        for (const Instance& instance : instances_) {
            live += instance.alive ? 1 : 0;
        }
        if (live >= kMaxLive) {
            return;
        }
        sonarello_player* handle = nullptr;
        const std::int32_t code = sonarello_create(className, settingsText, &handle);
        if (code != SONARELLO_OK) {
            if (handle != nullptr) {
                fail("a failed create gave a handle");
            }
            return;
        }
        if (handle == nullptr || !everyHandle().add(handle)) {
            fail("a handle was given twice");
        }
        HeapCount::scripts().created();
        instances_.push_back({handle, true, 0, new UserData{this, handle}});
        slots_[slot] = handle;
        keepPlaybackLight(handle);
    }

    // A file name from the settings text could name a file that plays; the instance gets one that does not.
    void keepPlaybackLight(sonarello_player* handle) {
        before(handle);
        sonarello_value name{};
        if (sonarello_get(handle, SONARELLO_DISPID_FILENAME, &name) != SONARELLO_OK) {
            fail("no file name");
        }
        if (staysLight(name.text)) {
            return;
        }
        const sonarello_value missing{SONARELLO_TEXT, 0, files().missing.c_str()};
        before(handle);
        if (sonarello_put(handle, SONARELLO_DISPID_FILENAME, &missing) != SONARELLO_OK) {
            fail("no new file name");
        }
    }

    void forget(Instance& instance) {
        instance.alive = false;
        delete instance.userData;
        instance.userData = nullptr;
    }

    void destroy(sonarello_player* handle) {
        const bool live = before(handle);
        const std::int32_t code = sonarello_destroy(handle);
        after(live, code);
        Instance* instance = find(handle);
        if (instance == nullptr || !instance->alive) {
            return;
        }
        if (code != SONARELLO_OK) {
            fail("a live instance did not destroy");
        }
        forget(*instance);
    }

    void get(sonarello_player* handle, bool byName) {
        const Member& member = kProperties[script_.pick(std::size(kProperties))];
        const char* memberName = byName ? name(member) : nullptr;
        sonarello_value result{};
        const bool live = before(handle);
        const std::int32_t code = byName ? sonarello_get_by_name(handle, memberName, &result)
                                         : sonarello_get(handle, member.dispid, &result);
        after(live, code);
        if (code == SONARELLO_OK) {
            hold(result, handle);
        }
    }

    void put(sonarello_player* handle, bool byName) {
        const Member& member = kProperties[script_.pick(std::size(kProperties))];
        const char* memberName = byName ? name(member) : nullptr;
        sonarello_value argument = value();
        // The file name must not name a file that plays: a text handed out may be any text.
        if (member.dispid == SONARELLO_DISPID_FILENAME && argument.type == SONARELLO_TEXT &&
            argument.text != nullptr && !staysLight(argument.text)) {
            argument.text = files().missing.c_str();
        }
        const bool live = before(handle);
        const std::int32_t code = byName ? sonarello_put_by_name(handle, memberName, &argument)
                                         : sonarello_put(handle, member.dispid, &argument);
        after(live, code);
    }

    void call(sonarello_player* handle, bool byName) {
        const Member& member = kMethods[script_.pick(std::size(kMethods))];
        const char* memberName = byName ? name(member) : nullptr;
        std::vector<sonarello_value> own;
        sonarello_value* args = nullptr;
        std::int32_t argc = script_.pick(4);
        // Inside an event callback, its own arguments may go as they are (changed by reference).
        if (!frames_.empty() && script_.pick(4) == 0) {
            args = frames_.back().args;
            argc = frames_.back().argc;
        } else {
            for (std::int32_t i = 0; i < argc; ++i) {
                own.push_back(value());
            }
            args = own.empty() ? nullptr : own.data();
        }
        const std::vector<sonarello_value> given = own;
        sonarello_value result{};
        const bool live = before(handle);
        const std::int32_t code = byName ? sonarello_call_by_name(handle, memberName, args, argc, &result)
                                         : sonarello_call(handle, member.dispid, args, argc, &result);
        after(live, code);
        if (code != SONARELLO_OK) {
            return;
        }
        hold(result, handle);
        // By-reference arguments come back as new texts.
        for (std::size_t i = 0; i < own.size(); ++i) {
            if (own[i].type == SONARELLO_TEXT && own[i].text != given[i].text) {
                hold(own[i], handle);
            }
        }
    }

    void wait(sonarello_player* handle) {
        const std::int32_t timeout = script_.pick(2);
        sonarello_event event{};
        const bool live = before(handle);
        const std::int32_t code = sonarello_wait_event(handle, timeout, &event);
        after(live, code);
        if (code != SONARELLO_OK) {
            return;
        }
        hold(event.name, handle);
        for (std::int32_t i = 0; i < event.argc; ++i) {
            hold(event.args[i], handle);
        }
    }

    void loopTurn() {
        const std::int32_t code = sonarello_process_events(0);
        if ((code == SONARELLO_OK) != (depth_ == 0)) {
            fail("a loop turn inside a callback, or none outside");
        }
    }

    void setCallbacks(sonarello_player* handle, bool event) {
        const bool on = script_.pick(4) != 0;
        const Instance* instance = find(handle);
        void* userData = instance != nullptr ? instance->userData : nullptr;
        const bool live = before(handle);
        const std::int32_t code =
            event ? sonarello_set_event_callback(handle, on ? onEvent : nullptr, userData)
                  : sonarello_set_wakeup_callback(handle, on ? onWakeUp : nullptr, userData);
        after(live, code);
    }

    // A text of the instance: its saved settings, or the SoundFont in use, which stays "" as
    // nothing the scripts play opens.
    void handOutText(sonarello_player* handle, bool soundFont) {
        const char* text = nullptr;
        const bool live = before(handle);
        const std::int32_t code =
            soundFont ? sonarello_sound_font(handle, &text) : sonarello_save_settings(handle, &text);
        after(live, code);
        if (code != SONARELLO_OK) {
            return;
        }
        if (soundFont && text[0] != '\0') {
            fail("a SoundFont in use although nothing opened");
        }
        hold(text, handle);
    }

    // A typed function of 3.2, with a value in range or not; the bank and the WAV file are names
    // in the fuzzer's folder, where nothing reads, so nothing opens or renders.
    void playback(sonarello_player* handle) {
        std::int32_t number = 0;
        std::int32_t* place = script_.pick(4) == 0 ? nullptr : &number;
        const std::int32_t amount = static_cast<std::int8_t>(script_.byte()) * 4;
        const int which = script_.pick(11);
        if (which == 10) {
            const char* bank = script_.pick(2) == 0 ? "" : ownText(files().folder + "bank.sf2");
            if (sonarello_set_sound_font(bank) != SONARELLO_OK) {
                fail("the process's SoundFont was refused");
            }
            return;
        }
        const char* wav = script_.pick(4) == 0 ? nullptr : ownText(files().folder + "out.wav");
        const bool live = before(handle);
        std::int32_t code = SONARELLO_OK;
        switch (which) {
            case 0:
                code = sonarello_pause(handle);
                break;
            case 1:
                code = sonarello_resume(handle);
                break;
            case 2:
                code = sonarello_position(handle, place);
                break;
            case 3:
                code = sonarello_seek(handle, amount);
                break;
            case 4:
                code = sonarello_length(handle, place);
                break;
            case 5:
                code = sonarello_set_volume(handle, amount, amount * 10);
                break;
            case 6:
                code = sonarello_set_tempo(handle, amount * 2);
                break;
            case 7:
                code = sonarello_set_loops(handle, amount / 64);
                break;
            case 8:
                code = sonarello_set_text_events(handle, amount);
                break;
            default:
                code = sonarello_render(handle, wav);
                break;
        }
        after(live, code);
    }

    void dispidOf(sonarello_player* handle) {
        const Member& member = kMethods[script_.pick(std::size(kMethods))];
        const char* memberName = name(member);
        std::int32_t dispid = 0;
        const bool live = before(handle);
        after(live, sonarello_dispid_of(handle, memberName, &dispid));
    }

    // The end of a play as the service's notice brings it to an instance's window, in a loop turn:
    // with Repeat, a replay that fails raises MidiError and then Completed.
    void notice(sonarello_player* handle) {
        const std::uint32_t outcomes[] = {mci::kNotifySuccessful, mci::kNotifyAborted, mci::kNotifyFailure};
        const std::uint32_t outcome = outcomes[script_.pick(3)];
        const Instance* instance = find(handle);
        if (depth_ > 0 || instance == nullptr || !instance->alive) {
            return;
        }
        void* widget = nullptr;
        before(handle);
        if (sonarello_widget(handle, &widget) != SONARELLO_OK) {
            fail("no window for a live instance");
        }
        auto* window = static_cast<QWidget*>(widget);
        components::callWindowProc(components::windowProc(*window), window, mci::kMciNotifyMessage, outcome,
                                   0);
    }

    // Inside an event callback: an argument changed, as by reference.
    void changeArgument() {
        const int index = script_.pick(2);
        const sonarello_value changed = value(true);
        if (frames_.empty() || index >= frames_.back().argc) {
            return;
        }
        frames_.back().args[index] = changed;
    }

    Script& script_;
    sonarello_player* slots_[kSlots] = {};
    std::deque<Instance> instances_;
    std::deque<Held> held_;
    std::deque<std::string> own_;
    std::vector<Frame> frames_;
    int lastFrame_ = 0;
    int depth_ = 0;  // steps run by callbacks, nested
};

void onEvent(void* userData, sonarello_player* player, std::int32_t /*id*/, const char* name,
             sonarello_value* args, std::int32_t argc) {
    const UserData& data = *static_cast<const UserData*>(userData);
    if (data.handle != player) {
        fail("an event callback with another instance's user data");
    }
    data.host->eventCallback(player, name, args, argc);
}

void onWakeUp(void* userData, sonarello_player* player) {
    const UserData& data = *static_cast<const UserData*>(userData);
    if (data.handle != player) {
        fail("a wake-up callback with another instance's user data");
    }
    data.host->wakeUpCallback(player);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    // No window may open, whatever display the machine has.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    files();
    __sanitizer_install_malloc_and_free_hooks(&HeapCount::onMalloc, &HeapCount::onFree);
    // Fixes the instance thread, as a host's first call would: calls before that fail otherwise.
    return sonarello_process_events(0) == SONARELLO_OK ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Script script(data, size);
    HeapCount::scripts().start();
    {
        Host host(script);
        host.run();
    }
    HeapCount::scripts().stop();
    return 0;
}
