// The C functions of <sonarello/sonarello.h>: each finds its instance, checks the thread and turns
// the framework's results into values and error codes.
#include <components/component_loader.h>
#include <components/control_site.h>
#include <components/property_bag.h>
#include <sonarello/playback_controls.h>
#include <sonarello/sonarello.h>
#include <sonarello/sound_font_in_use.h>

#include <QTimer>
#include <cstdint>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

#include "application.h"
#include "last_error.h"
#include "player.h"
#include "values.h"

namespace sonarello_api {
namespace {

// The handle the host holds: a number never given before, in the form of a pointer that points at
// nothing, so that a destroyed handle is never reused and keeps no memory.
sonarello_player* newHandle() {
    // Incremented before use, so the first handle is 1 and null is not handed out by the first
    // calls. The counter has no lock; its one caller, sonarello_create, gets here after
    // ensureApplication has succeeded.
    static std::uintptr_t last = 0;
    return reinterpret_cast<sonarello_player*>(
        ++last);  // NOLINT(performance-no-int-to-ptr): never dereferenced
}

// The state behind all handles. sonarello_create adds to `live` and sonarello_destroy takes out of
// it; a player taken out while a callback runs moves to `destroyed`, where the timer lets go of it
// later.
struct Instances {
    Instances() {
        reaper.setSingleShot(true);
        // Drops the whole batch at once, however many were destroyed since the timer was started.
        // A player that a running call still holds by shared_ptr lives on until that call returns.
        QObject::connect(&reaper, &QTimer::timeout, [this] { destroyed.clear(); });
    }

    // Shared: a wait holds its instance while a callback destroys it.
    std::map<const sonarello_player*, std::shared_ptr<Player>> live;
    // Destroyed inside a callback: deleted at the next turn of the loop, once the raise is over.
    std::vector<std::shared_ptr<Player>> destroyed;
    // Declared after `destroyed`, so it is torn down first and cannot fire on a vector that is
    // already gone.
    QTimer reaper;
    // sonarello_set_sound_font's bank, given to every instance created later too; none until set.
    std::optional<QString> processSoundFont;
};

// Built at the first use, and the QTimer inside belongs to the thread that builds it. Each caller
// has therefore passed onInstanceThread or ensureApplication before it comes here; a new caller
// must do the same, or the timer could end up on a thread whose loop does not run it.
Instances& instances() {
    static Instances all;
    return all;
}

// One loader for all instances. The search folders and the registry are asked for once, when the
// first instance is created.
components::ComponentLoader& loader() {
    static components::ComponentLoader shared(components::ComponentLoader::defaultSearchFolders(),
                                              components::ComponentLoader::systemRegistry());
    return shared;
}

// The live instance of `handle` on the right thread, or the error code in `code`. An instance
// whose window went with a parent the host gave it counts as destroyed.
std::shared_ptr<Player> find(const sonarello_player* handle, std::int32_t& code) {
    // Comes before the map is touched, because the map has no lock of its own.
    if (!onInstanceThread()) {
        code = wrongThread();
        return nullptr;
    }
    // The handle serves as a key and is not dereferenced, so a null, made-up or long destroyed one
    // is simply not found and gives SONARELLO_E_DESTROYED. An entry whose control is gone gives
    // the same code but stays in the map until sonarello_destroy takes it out.
    const auto it = instances().live.find(handle);
    if (it == instances().live.end() || it->second->site().control() == nullptr) {
        code = setLastError(SONARELLO_E_DESTROYED, "the instance has been destroyed");
        return nullptr;
    }
    // Callers go on using `code` after a successful find, for example as the result of a name
    // lookup, so it is set on this path too.
    code = SONARELLO_OK;
    return it->second;
}

// Runs `action` on the live instance of `handle` and gives its error code (SONARELLO_OK for an
// action that gives none); the instance's error code otherwise.
template <typename Action>
std::int32_t withPlayer(const sonarello_player* handle, Action action) {
    std::int32_t code = SONARELLO_OK;
    // This shared_ptr keeps the player for the whole of `action`, even if the handle is destroyed
    // while it runs.
    const std::shared_ptr<Player> found = find(handle, code);
    if (found == nullptr) {
        return code;
    }
    // Decided at compile time from what the action returns: the callback setters return nothing
    // and give SONARELLO_OK, while the text functions return a code that is passed on as it is.
    if constexpr (std::is_void_v<std::invoke_result_t<Action, Player&>>) {
        action(*found);
        return SONARELLO_OK;
    } else {
        return action(*found);
    }
}

// Hands out, under the rule for texts, the text `text` writes for the live instance of `handle`;
// the error code it gives when it writes none.
template <typename Text>
std::int32_t handOutText(const sonarello_player* handle, const char** out, Text text) {
    // The handle is judged before `out`, so a destroyed instance with a null `out` reports
    // SONARELLO_E_DESTROYED.
    return withPlayer(handle, [&](Player& found) -> std::int32_t {
        if (out == nullptr) {
            return setLastError(SONARELLO_E_INVALID_ARGUMENT, "no place for the text");
        }
        QString given;
        if (const std::int32_t code = text(found, given); code != SONARELLO_OK) {
            return code;
        }
        // Begun after `text` has succeeded: a failure returns above without starting a new round
        // of handed-out texts and leaves the host's pointer as it was.
        HandedOut::Call call(found.handedOut());
        *out = call.results().keep(given);
        return SONARELLO_OK;
    });
}

// For results from the site, which carry a status that still has to be turned into an error code.
// Playback results bring their own code and go straight to setLastError.
std::int32_t invokeFailure(const components::InvokeResult& result) {
    return setLastError(statusCode(result.status), result.message);
}

// A null `out` means that the host does not want the value, which is no error. On failure `out` is
// not written. A text in the value is kept in the results of `call`, so `call` must belong to the
// same instance.
std::int32_t giveResult(const components::InvokeResult& result, HandedOut::Call& call, sonarello_value* out) {
    if (!result.ok()) {
        return invokeFailure(result);
    }
    if (out != nullptr) {
        *out = toValue(result.value, call.results());
    }
    return SONARELLO_OK;
}

// The playback interface of 3.2, when the instance's class has one.
sonarello::PlaybackControls* playbackOf(const Player& player) {
    // The cast gives null both for a class without the interface and for a control that is gone,
    // so callers test the result before using it.
    return qobject_cast<sonarello::PlaybackControls*>(player.site().control());
}

// Whether `dispId` names a member of the playback interface rather than of the default one.
bool isPlaybackMember(const Player& player, components::DispId dispId) {
    // The default interface wins: a DISPID found in both counts as a default member and goes
    // through the site. dispIdOf prefers the same side for names, so access by name and by number
    // reach the same member.
    const sonarello::PlaybackControls* playback = playbackOf(player);
    return playback != nullptr && player.site().control()->dispatchInterface().find(dispId) == nullptr &&
           playback->playbackInterface().find(dispId) != nullptr;
}

// A member of the playback interface, as the site's get, put and call give one of the default.
components::InvokeResult invokePlayback(const Player& player, components::DispId dispId,
                                        components::MemberKind kind, components::Arguments& args,
                                        std::int32_t& code) {
    // Needs isPlaybackMember to have been true for this DISPID, since the interface pointer is
    // used without a test.
    sonarello::PlaybackResult result = playbackOf(player)->invokePlayback(dispId, kind, args);
    // InvokeResult has no room for the playback interface's own error code, so it travels beside
    // it in `code`. Callers report that code on failure; the Failed status below just makes ok()
    // false.
    code = result.code;
    if (!result.ok()) {
        return {components::InvokeStatus::Failed, {}, result.message};
    }
    return {components::InvokeStatus::Ok, std::move(result.value), {}};
}

// An empty return means that `code` holds the error and its reason is recorded. On success `code`
// is left alone, so it keeps the SONARELLO_OK from the caller's find.
std::optional<components::DispId> dispIdOf(const Player& player, const char* name, std::int32_t& code) {
    if (name == nullptr) {
        code = setLastError(SONARELLO_E_INVALID_ARGUMENT, "no member name");
        return std::nullopt;
    }
    auto dispId = player.site().control()->dispatchInterface().dispIdOf(QString::fromUtf8(name));
    // The playback interface is asked only when the default one does not know the name.
    if (const sonarello::PlaybackControls* playback = playbackOf(player); !dispId && playback != nullptr) {
        dispId = playback->playbackInterface().dispIdOf(QString::fromUtf8(name));
    }
    if (!dispId) {
        code = setLastError(SONARELLO_E_UNKNOWN_MEMBER,
                            QStringLiteral("no member named %1").arg(QString::fromUtf8(name)));
    }
    return dispId;
}

std::int32_t get(const sonarello_player* handle, components::DispId dispId, sonarello_value* result) {
    std::int32_t code = SONARELLO_OK;
    // Held by shared_ptr to the end, so the player and its handed-out texts outlast a callback
    // that destroys the handle in the middle of the get.
    const std::shared_ptr<Player> player = find(handle, code);
    if (player == nullptr) {
        return code;
    }
    HandedOut::Call call(player->handedOut());
    if (isPlaybackMember(*player, dispId)) {
        components::Arguments none;
        const components::InvokeResult got =
            invokePlayback(*player, dispId, components::MemberKind::PropertyGet, none, code);
        // The playback code is reported as it came; going through invokeFailure would reduce it to
        // the code for a plain Failed status.
        return got.ok() ? giveResult(got, call, result) : setLastError(code, got.message);
    }
    return giveResult(player->site().get(dispId), call, result);
}

std::int32_t put(const sonarello_player* handle, components::DispId dispId, const sonarello_value* value) {
    std::int32_t code = SONARELLO_OK;
    const std::shared_ptr<Player> player = find(handle, code);
    if (player == nullptr) {
        return code;
    }
    const HandedOut::Call call(player->handedOut());
    // A null pointer and a value that toVariant refuses end in the same
    // SONARELLO_E_INVALID_ARGUMENT, before any member is invoked.
    const auto converted = value != nullptr ? toVariant(*value) : std::nullopt;
    if (!converted) {
        return setLastError(SONARELLO_E_INVALID_ARGUMENT, "not a valid value");
    }
    if (isPlaybackMember(*player, dispId)) {
        components::Arguments args{*converted};
        const components::InvokeResult result =
            invokePlayback(*player, dispId, components::MemberKind::PropertyPut, args, code);
        return result.ok() ? SONARELLO_OK : setLastError(code, result.message);
    }
    const components::InvokeResult result = player->site().put(dispId, *converted);
    return result.ok() ? SONARELLO_OK : invokeFailure(result);
}

// Window calls need a display and may not run inside a callback.
std::int32_t windowCheck(std::int32_t code) {
    // Takes the code of a find made just before and passes a failure through, so instance errors
    // win over the window ones. A destroyed handle used inside a callback gives
    // SONARELLO_E_DESTROYED, not SONARELLO_E_BUSY.
    if (code != SONARELLO_OK) {
        return code;
    }
    if (Player::callbackDepth() > 0) {
        return setLastError(SONARELLO_E_BUSY, "a window cannot open inside a callback");
    }
    if (!hasDisplay()) {
        return setLastError(SONARELLO_E_NO_DISPLAY, "there is no display to show a window on");
    }
    return SONARELLO_OK;
}

std::int32_t call(const sonarello_player* handle, components::DispId dispId, sonarello_value* args,
                  std::int32_t argc, sonarello_value* result) {
    std::int32_t code = SONARELLO_OK;
    const std::shared_ptr<Player> player = find(handle, code);
    if (player == nullptr) {
        return code;
    }
    // About opens a modal window, by its DISPID or its name alike.
    if (dispId == SONARELLO_DISPID_ABOUT) {
        // Checked here because sonarello_call, sonarello_call_by_name and sonarello_show_about all
        // end up in this function.
        if (const std::int32_t checked = windowCheck(code); checked != SONARELLO_OK) {
            return checked;
        }
    }
    HandedOut::Call call(player->handedOut());
    // A count of 0 with a null array is valid, and the calls without arguments rely on it. A count
    // of 2 with a null array is refused, as is a negative count with any array.
    if (argc < 0 || (argc > 0 && args == nullptr)) {
        return setLastError(SONARELLO_E_INVALID_ARGUMENT, "no arguments for the count given");
    }
    // All arguments are converted before anything is invoked, so one bad value means that the
    // member does not run at all. The message counts from 1: a bad args[1] is reported as argument
    // 2.
    components::Arguments arguments;
    for (std::int32_t i = 0; i < argc; ++i) {
        auto converted = toVariant(args[i]);
        if (!converted) {
            return setLastError(SONARELLO_E_INVALID_ARGUMENT,
                                QStringLiteral("argument %1 is not a valid value").arg(i + 1));
        }
        arguments.push_back(std::move(*converted));
    }
    if (isPlaybackMember(*player, dispId)) {
        // No member of the playback interface takes an argument by reference.
        const components::InvokeResult invoked =
            invokePlayback(*player, dispId, components::MemberKind::Method, arguments, code);
        return invoked.ok() ? giveResult(invoked, call, result) : setLastError(code, invoked.message);
    }
    // The site works on the converted copies, so what it changes in them reaches the host's array
    // only through the loop below. A failed call returns before that loop and leaves the array
    // untouched.
    const components::InvokeResult invoked = player->site().call(dispId, arguments);
    if (!invoked.ok()) {
        return invokeFailure(invoked);
    }
    // Asked for as a method, because the parameter list of the method decides which arguments are
    // by reference.
    const components::MemberInfo* member =
        player->site().control()->dispatchInterface().find(dispId, components::MemberKind::Method);
    // Stops at the shorter of the two lists. With three arguments and two declared parameters, the
    // third is not looked at; an unknown member writes nothing back.
    for (std::size_t i = 0; member != nullptr && i < arguments.size() && i < member->parameters.size(); ++i) {
        if (member->parameters[i].byReference) {
            // Overwrites the host's own element with the new value. Its texts go to the store that
            // `call` gives for this array, not to the plain results used for the return value.
            args[i] = toValue(arguments[i], call.resultsWrittenInto(args));
        }
    }
    return giveResult(invoked, call, result);
}

// A typed function of 3.2 over the get of `dispId`: the 32-bit number in `out`.
std::int32_t getNumber(const sonarello_player* handle, components::DispId dispId, std::int32_t* out) {
    std::int32_t code = SONARELLO_OK;
    // get looks the handle up again; this first look makes an instance error win over a null
    // `out`.
    if (find(handle, code) == nullptr) {
        return code;
    }
    if (out == nullptr) {
        return setLastError(SONARELLO_E_INVALID_ARGUMENT, "no place for the number");
    }
    // A local value stands between get and the host, so `out` is written only after success and
    // keeps its old number on an error.
    sonarello_value value{};
    if (const std::int32_t got = get(handle, dispId, &value); got != SONARELLO_OK) {
        return got;
    }
    *out = value.number;
    return SONARELLO_OK;
}

// A typed function of 3.2 over the call of `dispId` with 32-bit arguments.
std::int32_t callWithNumbers(const sonarello_player* handle, components::DispId dispId,
                             std::initializer_list<std::int32_t> numbers) {
    // An empty list gives a count of 0 and perhaps a null data pointer, which call accepts. The
    // vector stays alive until call returns, as call reads from it and may write into it.
    std::vector<sonarello_value> args;
    for (const std::int32_t number : numbers) {
        args.push_back({SONARELLO_INT32, number, nullptr});
    }
    return call(handle, dispId, args.data(), static_cast<std::int32_t>(args.size()), nullptr);
}

std::int32_t putNumber(const sonarello_player* handle, components::DispId dispId, std::int32_t number) {
    const sonarello_value value{SONARELLO_INT32, number, nullptr};
    return put(handle, dispId, &value);
}

}  // namespace
}  // namespace sonarello_api

using namespace sonarello_api;  // NOLINT(google-build-using-namespace): the C functions' bodies

extern "C" {

// Any of the three places may be null, and the text is returned either way. No instance,
// application or particular thread is needed.
const char* sonarello_version(std::int32_t* major, std::int32_t* minor, std::int32_t* patch) {
    if (major != nullptr) {
        *major = SONARELLO_VERSION_MAJOR;
    }
    if (minor != nullptr) {
        *minor = SONARELLO_VERSION_MINOR;
    }
    if (patch != nullptr) {
        *patch = SONARELLO_VERSION_PATCH;
    }
    return SONARELLO_API_VERSION_TEXT;
}

// The map is filled at the first call and only read afterwards. The names are string literals, so
// the pointer stays valid for the whole run; a code that is not listed gives an empty text, not
// null.
const char* sonarello_error_name(std::int32_t code) {
    static const std::map<std::int32_t, const char*> names{
        {SONARELLO_OK, "SONARELLO_OK"},
        {SONARELLO_E_INVALID_ARGUMENT, "SONARELLO_E_INVALID_ARGUMENT"},
        {SONARELLO_E_DESTROYED, "SONARELLO_E_DESTROYED"},
        {SONARELLO_E_WRONG_THREAD, "SONARELLO_E_WRONG_THREAD"},
        {SONARELLO_E_NO_APPLICATION, "SONARELLO_E_NO_APPLICATION"},
        {SONARELLO_E_LIBRARY_MISSING, "SONARELLO_E_LIBRARY_MISSING"},
        {SONARELLO_E_CLASS_NOT_REGISTERED, "SONARELLO_E_CLASS_NOT_REGISTERED"},
        {SONARELLO_E_INTERFACE_MISSING, "SONARELLO_E_INTERFACE_MISSING"},
        {SONARELLO_E_SETTINGS, "SONARELLO_E_SETTINGS"},
        {SONARELLO_E_UNKNOWN_MEMBER, "SONARELLO_E_UNKNOWN_MEMBER"},
        {SONARELLO_E_WRONG_KIND, "SONARELLO_E_WRONG_KIND"},
        {SONARELLO_E_ARGUMENT_COUNT, "SONARELLO_E_ARGUMENT_COUNT"},
        {SONARELLO_E_TYPE_MISMATCH, "SONARELLO_E_TYPE_MISMATCH"},
        {SONARELLO_E_NOT_BOUND, "SONARELLO_E_NOT_BOUND"},
        {SONARELLO_E_FAILED, "SONARELLO_E_FAILED"},
        {SONARELLO_E_TIMEOUT, "SONARELLO_E_TIMEOUT"},
        {SONARELLO_E_NO_DISPLAY, "SONARELLO_E_NO_DISPLAY"},
        {SONARELLO_E_BUSY, "SONARELLO_E_BUSY"},
    };
    const auto it = names.find(code);
    return it != names.end() ? it->second : "";
}

const char* sonarello_last_error(void) { return lastError(); }

std::int32_t sonarello_create(const char* class_name, const char* settings, sonarello_player** player) {
    if (class_name == nullptr || player == nullptr) {
        return setLastError(SONARELLO_E_INVALID_ARGUMENT, "no class name or no place for the handle");
    }
    *player = nullptr;
    // The handle has been set to null by now, so from here on each failure leaves the host with
    // null. When the arguments themselves are refused, the handle is not touched.
    if (const std::int32_t code = ensureApplication(); code != SONARELLO_OK) {
        return code;
    }
    std::optional<components::PropertyBag> stored;
    if (settings != nullptr) {
        // Parsed before the site is created, so malformed settings fail without loading or
        // building anything.
        components::PropertyBag::ParseResult parsed = components::PropertyBag::fromUtf8(settings);
        if (!parsed.bag) {
            return setLastError(SONARELLO_E_SETTINGS, QStringLiteral("settings, ") + parsed.error);
        }
        stored = std::move(parsed.bag);
    }
    // Without settings the site gets a null bag, which is different from a bag that was given but
    // holds nothing.
    components::ControlSite::Created created = components::ControlSite::create(
        loader(), QString::fromUtf8(class_name), stored ? &*stored : nullptr, nullptr);
    if (!created.site) {
        return setLastError(loadErrorCode(created.error), created.message);
    }
    // Drawn once the site exists, so a failed create uses up no number.
    sonarello_player* handle = newHandle();
    // The number is new, so emplace always inserts. The Player gets the handle as well, to pass to
    // the host's callbacks.
    const auto& made =
        instances().live.emplace(handle, std::make_shared<Player>(std::move(created.site), handle));
    // Brings a new instance in line with an earlier sonarello_set_sound_font before the host
    // receives the handle.
    if (sonarello::PlaybackControls* playback = playbackOf(*made.first->second);
        playback != nullptr && instances().processSoundFont) {
        playback->useProcessSoundFont(*instances().processSoundFont);
    }
    *player = handle;
    return SONARELLO_OK;
}

std::int32_t sonarello_destroy(sonarello_player* player) {
    // The thread is checked directly, not through find, because find refuses an instance whose
    // control is gone, and such an instance must still be removable here.
    if (!onInstanceThread()) {
        return wrongThread();
    }
    Instances& all = instances();
    // Taking the node out makes the handle unknown at once: later calls, and a second destroy,
    // report SONARELLO_E_DESTROYED. The node now owns this reference to the player.
    auto node = all.live.extract(player);
    if (node.empty()) {
        return setLastError(SONARELLO_E_DESTROYED, "the instance has been destroyed");
    }
    // A wait on it, further down the stack, ends after this round and reports the instance destroyed.
    node.mapped()->retire();
    // No host callback is on the stack, so the player can be released on return; a call that still
    // holds it delays the deletion until it ends.
    if (Player::callbackDepth() == 0) {
        return SONARELLO_OK;  // the node's player goes here
    }
    // A callback is running, and Player::onEvent still reads its own members after the callback
    // returns, so the player is parked. The depth covers all instances: destroying one player from
    // another's callback parks it too.
    all.destroyed.push_back(std::move(node.mapped()));
    all.reaper.start(0);
    return SONARELLO_OK;
}

std::int32_t sonarello_get(sonarello_player* player, std::int32_t dispid, sonarello_value* result) {
    return get(player, dispid, result);
}

std::int32_t sonarello_put(sonarello_player* player, std::int32_t dispid, const sonarello_value* value) {
    return put(player, dispid, value);
}

std::int32_t sonarello_call(sonarello_player* player, std::int32_t dispid, sonarello_value* args,
                            std::int32_t argc, sonarello_value* result) {
    return call(player, dispid, args, argc, result);
}

std::int32_t sonarello_get_by_name(sonarello_player* player, const char* name, sonarello_value* result) {
    std::int32_t code = SONARELLO_OK;
    const std::shared_ptr<Player> found = find(player, code);
    if (found == nullptr) {
        return code;
    }
    // Either the DISPID is there and get looks the handle up again, or `code` already holds the
    // error from dispIdOf.
    const auto dispId = dispIdOf(*found, name, code);
    return dispId ? get(player, *dispId, result) : code;
}

std::int32_t sonarello_put_by_name(sonarello_player* player, const char* name, const sonarello_value* value) {
    std::int32_t code = SONARELLO_OK;
    const std::shared_ptr<Player> found = find(player, code);
    if (found == nullptr) {
        return code;
    }
    const auto dispId = dispIdOf(*found, name, code);
    return dispId ? put(player, *dispId, value) : code;
}

std::int32_t sonarello_call_by_name(sonarello_player* player, const char* name, sonarello_value* args,
                                    std::int32_t argc, sonarello_value* result) {
    std::int32_t code = SONARELLO_OK;
    const std::shared_ptr<Player> found = find(player, code);
    if (found == nullptr) {
        return code;
    }
    const auto dispId = dispIdOf(*found, name, code);
    // Goes through call, so the About member meets the same window checks by name as by number.
    return dispId ? call(player, *dispId, args, argc, result) : code;
}

std::int32_t sonarello_dispid_of(sonarello_player* player, const char* name, std::int32_t* dispid) {
    std::int32_t code = SONARELLO_OK;
    const std::shared_ptr<Player> found = find(player, code);
    if (found == nullptr) {
        return code;
    }
    if (dispid == nullptr) {
        return setLastError(SONARELLO_E_INVALID_ARGUMENT, "no place for the DISPID");
    }
    // `code` is still SONARELLO_OK from find when the name is known; otherwise dispIdOf has set it
    // and the host's number is not written.
    const auto dispId = dispIdOf(*found, name, code);
    if (dispId) {
        *dispid = *dispId;
    }
    return code;
}

std::int32_t sonarello_save_settings(sonarello_player* player, const char** text) {
    return handOutText(player, text, [](const Player& found, QString& settings) -> std::int32_t {
        settings = found.site().save().toText();
        return SONARELLO_OK;
    });
}

std::int32_t sonarello_sound_font(sonarello_player* player, const char** path) {
    return handOutText(player, path, [](const Player& found, QString& soundFont) -> std::int32_t {
        // SoundFontInUse is an interface of its own that a class may lack; that is reported as a
        // missing interface, not as an empty path.
        const auto* inUse = qobject_cast<sonarello::SoundFontInUse*>(found.site().control());
        if (inUse == nullptr) {
            return setLastError(SONARELLO_E_INTERFACE_MISSING,
                                "the class does not say which SoundFont it plays on");
        }
        soundFont = inUse->soundFontInUse();
        return SONARELLO_OK;
    });
}

std::int32_t sonarello_pause(sonarello_player* player) {
    // With a class that has no playback interface, the DISPID falls through to the site's own
    // call, whose result then decides the code.
    return callWithNumbers(player, SONARELLO_DISPID_PAUSE, {});
}

std::int32_t sonarello_resume(sonarello_player* player) {
    return callWithNumbers(player, SONARELLO_DISPID_RESUME, {});
}

std::int32_t sonarello_position(sonarello_player* player, std::int32_t* ms) {
    return getNumber(player, SONARELLO_DISPID_POSITION, ms);
}

std::int32_t sonarello_seek(sonarello_player* player, std::int32_t ms) {
    // Seeking to 1500 becomes one SONARELLO_INT32 argument holding 1500 and a count of 1.
    return callWithNumbers(player, SONARELLO_DISPID_SEEK, {ms});
}

std::int32_t sonarello_length(sonarello_player* player, std::int32_t* ms) {
    return getNumber(player, SONARELLO_DISPID_LENGTH, ms);
}

std::int32_t sonarello_set_volume(sonarello_player* player, std::int32_t percent, std::int32_t fade_ms) {
    // Arguments go by position, so the percentage must stay ahead of the fade time.
    return callWithNumbers(player, SONARELLO_DISPID_SETVOLUME, {percent, fade_ms});
}

std::int32_t sonarello_set_tempo(sonarello_player* player, std::int32_t percent) {
    return putNumber(player, SONARELLO_DISPID_TEMPO, percent);
}

std::int32_t sonarello_set_loops(sonarello_player* player, std::int32_t count) {
    return putNumber(player, SONARELLO_DISPID_LOOPS, count);
}

std::int32_t sonarello_set_text_events(sonarello_player* player, std::int32_t enabled) {
    // Any number other than 0 counts as on: 5 becomes SONARELLO_TRUE.
    const sonarello_value value{SONARELLO_BOOLEAN, enabled != 0 ? SONARELLO_TRUE : SONARELLO_FALSE, nullptr};
    return put(player, SONARELLO_DISPID_TEXTEVENTS, &value);
}

std::int32_t sonarello_render(sonarello_player* player, const char* wav_path) {
    std::int32_t code = SONARELLO_OK;
    // Looked up first so that a destroyed instance is reported even when the file name is null
    // too.
    if (find(player, code) == nullptr) {
        return code;
    }
    if (wav_path == nullptr) {
        return setLastError(SONARELLO_E_INVALID_ARGUMENT, "no WAV file name");
    }
    // The value points at the host's own string, which therefore has to stay valid until call
    // returns. The null result says that the member's return value is not wanted.
    sonarello_value path{SONARELLO_TEXT, 0, wav_path};
    return call(player, SONARELLO_DISPID_RENDER, &path, 1, nullptr);
}

std::int32_t sonarello_set_sound_font(const char* path) {
    if (path == nullptr) {
        return setLastError(SONARELLO_E_INVALID_ARGUMENT,
                            "no SoundFont path (\"\" goes back to the usual order)");
    }
    // Fails off the instance thread, so what follows runs on it.
    if (const std::int32_t code = ensureApplication(); code != SONARELLO_OK) {
        return code;
    }
    Instances& all = instances();
    // Remembered even when there are no instances yet, since sonarello_create reads it for each
    // one made later.
    all.processSoundFont = QString::fromUtf8(path);
    // Players waiting in `destroyed` are left out. A live entry without a control or without the
    // playback interface is skipped by the null test.
    for (const auto& [handle, player] : all.live) {
        if (sonarello::PlaybackControls* playback = playbackOf(*player); playback != nullptr) {
            playback->useProcessSoundFont(*all.processSoundFont);
        }
    }
    return SONARELLO_OK;
}

std::int32_t sonarello_set_event_callback(sonarello_player* player, sonarello_event_callback callback,
                                          void* user_data) {
    // The action returns nothing, so withPlayer gives SONARELLO_OK. A null callback switches the
    // notification off, as Player tests the pointer before each use.
    return withPlayer(player, [&](Player& found) { found.setEventCallback(callback, user_data); });
}

std::int32_t sonarello_set_wakeup_callback(sonarello_player* player, sonarello_wakeup_callback callback,
                                           void* user_data) {
    return withPlayer(player, [&](Player& found) { found.setWakeupCallback(callback, user_data); });
}

std::int32_t sonarello_wait_event(sonarello_player* player, std::int32_t timeout_ms, sonarello_event* event) {
    std::int32_t code = SONARELLO_OK;
    const std::shared_ptr<Player> found = find(player, code);
    if (found == nullptr) {
        return code;
    }
    if (event == nullptr) {
        return setLastError(SONARELLO_E_INVALID_ARGUMENT, "no place for the event");
    }
    // Inside a callback a wait is let through only when an event is already queued, so it has
    // something to take without waiting for a new one.
    if (Player::callbackDepth() > 0 && !found->hasEvent()) {
        return setLastError(SONARELLO_E_BUSY, "a callback cannot wait");
    }
    HandedOut::Call call(found->handedOut());
    // `found` keeps the instance while a callback may destroy its handle.
    runEvents(timeout_ms, [&found] { return found->hasEvent() || found->retired(); });
    // Looked up again because the loop may have run a callback that destroyed the instance, or its
    // window may have gone. This comes before takeEvent, so a destroyed instance gives its error
    // and not a leftover event.
    if (find(player, code) == nullptr) {
        return code;
    }
    // An empty queue at this point means that the loop ended without an event for this instance.
    if (!found->takeEvent(*event, call.results())) {
        return setLastError(SONARELLO_E_TIMEOUT, "no event came in time");
    }
    return SONARELLO_OK;
}

std::int32_t sonarello_process_events(std::int32_t timeout_ms) {
    if (const std::int32_t code = ensureApplication(); code != SONARELLO_OK) {
        return code;
    }
    // Stricter than sonarello_wait_event: there is no single queue to look at, so any running
    // callback of any instance is enough to refuse.
    if (Player::callbackDepth() > 0) {
        return setLastError(SONARELLO_E_BUSY, "a callback cannot wait");
    }
    // The condition is never true, so an arriving event does not end the run early. Events raised
    // meanwhile go to the callbacks and queues of their players.
    runEvents(timeout_ms, [] { return false; });
    return SONARELLO_OK;
}

std::int32_t sonarello_show_property_pages(sonarello_player* player) {
    std::int32_t code = SONARELLO_OK;
    const std::shared_ptr<Player> found = find(player, code);
    // A failed find is passed on through `code`, so beyond this point `found` is not null.
    if (const std::int32_t checked = windowCheck(code); checked != SONARELLO_OK) {
        return checked;
    }
    const HandedOut::Call call(found->handedOut());
    components::Loaded<components::PropertyPageDialog> dialog = found->site().makePropertyDialog(nullptr);
    if (!dialog) {
        // No dialog and no load error still counts as a failure, reported as SONARELLO_E_FAILED
        // with the dialog's message.
        const bool loadFailed = dialog.error != components::LoadError::None;
        return setLastError(loadFailed ? loadErrorCode(dialog.error) : SONARELLO_E_FAILED, dialog.message);
    }
    // Declared after `found`, so the dialog is deleted before this call lets go of the player.
    // That order matters because exec runs a loop of its own, in which the handle may be
    // destroyed.
    const std::unique_ptr<components::PropertyPageDialog> owned(dialog.object);
    owned->exec();
    return SONARELLO_OK;
}

std::int32_t sonarello_show_about(sonarello_player* player) {
    std::int32_t code = SONARELLO_OK;
    const std::shared_ptr<Player> found = find(player, code);
    if (const std::int32_t checked = windowCheck(code); checked != SONARELLO_OK) {
        return checked;
    }
    // `found` stays in scope during this call, so the player outlives the modal window even if the
    // handle is destroyed while it is open.
    return call(player, SONARELLO_DISPID_ABOUT, nullptr, 0, nullptr);
}

std::int32_t sonarello_widget(sonarello_player* player, void** widget) {
    std::int32_t code = SONARELLO_OK;
    const std::shared_ptr<Player> found = find(player, code);
    if (found == nullptr) {
        return code;
    }
    // The host gets the pointer to the control itself, not a copy. Once that control is gone, find
    // reports the handle as destroyed.
    if (widget == nullptr) {
        return setLastError(SONARELLO_E_INVALID_ARGUMENT, "no place for the widget");
    }
    *widget = found->site().control();
    return SONARELLO_OK;
}

}  // extern "C"
