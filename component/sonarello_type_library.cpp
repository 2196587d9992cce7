/*
 * Describes the control's class, its interfaces, its events and its property page as data that can
 * be looked up at run time. The small helpers turn literals into member records, build() assembles
 * them into one library, and typeLibrary() creates that library on first use and hands out the
 * same one afterwards. The control's constructor passes it to its base class, and
 * playbackInterface finds its interface in it by id. Names, types and parameter order here must
 * agree with the typed members and with the arguments the control passes to raiseEvent.
 */
#include "sonarello_type_library.h"

#include <sonarello/sonarello_ids.h>

namespace sonarello {
namespace {

using components::MemberInfo;
using components::MemberKind;
using components::Parameter;
using components::VariantType;

// Reads the literal as Latin-1, so a character outside ASCII in a UTF-8 source would come out as
// several wrong ones.
QString text(const char* s) { return QString::fromLatin1(s); }

// A getter has no parameters and gives the property's type as its result. It shares its DISPID
// with the putter, so the member kind is needed to tell the two apart.
MemberInfo get(const char* name, std::int32_t id, VariantType type, const char* help) {
    return {text(name), MemberKind::PropertyGet, id, {}, type, false, text(help)};
}

// The mirror of get: the property's type moves to the one parameter and the result is Empty. Both
// must be given the same type and DISPID for one property.
MemberInfo put(const char* name, std::int32_t id, VariantType type, const char* help) {
    return {
        text(name), MemberKind::PropertyPut, id, {{text("value"), type, false}}, VariantType::Empty, false,
        text(help)};
}

components::TypeLibrary build() {
    // Named because the getter and putter of a property show the same help; PlayFrom has its own,
    // and PlayTo is given an empty one.
    const char* enabledHelp =
        "Returns/sets a value that determines whether an object can respond to user-generated events.";
    const char* repeatHelp = "Repeats the midi file when it has completed playing.";
    const char* fromHelp = "Specifies the starting point of the Midi file.";
    const char* fileHelp = "Filename of the Midi file to play.";

    // The default interface. The comment further down calls it frozen, so a new member belongs in
    // the playback interface and not in this list.
    components::InterfaceInfo dispatch{
        text("_Sonarello"),
        kInterfaceId,
        components::kDual | components::kHidden | components::kNonExtensible,
        {
            get("Enabled", dispid::kEnabled, VariantType::Boolean, enabledHelp),
            put("Enabled", dispid::kEnabled, VariantType::Boolean, enabledHelp),
            {text("MidiPlay"),
             MemberKind::Method,
             dispid::kMidiPlay,
             {},
             VariantType::Int32,
             false,
             text("Plays the Midi Device")},
            {text("MidiStop"), MemberKind::Method, dispid::kMidiStop, {}, VariantType::Int32, false, {}},
            {text("RaiseCompleted"),
             MemberKind::Method,
             dispid::kRaiseCompleted,
             {},
             VariantType::Empty,
             true,
             {}},
            {text("RaiseError"),
             MemberKind::Method,
             dispid::kRaiseError,
             {{text("ErrNum"), VariantType::Int32, true}, {text("ErrMsg"), VariantType::Text, true}},
             VariantType::Empty,
             false,
             {}},
            get("Repeat", dispid::kRepeat, VariantType::Boolean, repeatHelp),
            put("Repeat", dispid::kRepeat, VariantType::Boolean, repeatHelp),
            get("PlayFrom", dispid::kPlayFrom, VariantType::Int32, fromHelp),
            put("PlayFrom", dispid::kPlayFrom, VariantType::Int32, fromHelp),
            get("PlayTo", dispid::kPlayTo, VariantType::Int32, ""),
            put("PlayTo", dispid::kPlayTo, VariantType::Int32, ""),
            get("FileName", dispid::kFileName, VariantType::Text, fileHelp),
            put("FileName", dispid::kFileName, VariantType::Text, fileHelp),
            {text("About"), MemberKind::Method, dispid::kAbout, {}, VariantType::Empty, false, {}},
        }};
    // The events the control raises. Both MidiError parameters are marked true, as are those of
    // RaiseError, because a handler's changes travel back through them; the parameters of Text and
    // of the property putters are marked false.
    components::InterfaceInfo events{
        text("__Sonarello"),
        kEventInterfaceId,
        components::kDispatchOnly | components::kHidden,
        {
            {text("MidiError"),
             MemberKind::Method,
             eventid::kMidiError,
             {{text("ErrorNumber"), VariantType::Int32, true}, {text("ErrorMsg"), VariantType::Text, true}},
             VariantType::Empty,
             true,
             {}},
            {text("Completed"),
             MemberKind::Method,
             eventid::kCompleted,
             {},
             VariantType::Empty,
             false,
             text("Midi file has completed playing.")},
        }};
    // Added in 3.2 beside the frozen default interface; its DISPIDs are frozen too.
    const auto method = [](const char* name, std::int32_t id, std::vector<Parameter> parameters,
                           const char* help) {
        // Fixes the result as Empty, so it suits playback methods that report nothing but success
        // or failure. The parameter list is taken by value and moved on, which saves a second
        // copy.
        return MemberInfo{text(name), MemberKind::Method, id, std::move(parameters), VariantType::Empty,
                          false,      text(help)};
    };
    // The ranges in these texts repeat the checks in SetVolume, putTempo and putLoops, so a
    // changed limit has to be changed here as well.
    const char* volumeHelp = "Volume of the music, 0 to 100 percent.";
    const char* tempoHelp = "Tempo of the music, 25 to 400 percent; the pitch is kept.";
    const char* loopsHelp =
        "Times the loop section plays at the next MidiPlay; 0 without end, -1 no loop points.";
    const char* textEventsHelp = "Raises Text as the song reaches its lyrics, markers and texts.";
    // A separate interface, so hosts that use the default one see the same members as before.
    // Position and Length have no putter: Seek moves the song, and the length comes from the file.
    components::InterfaceInfo playback{
        text("_SonarelloPlayback"),
        kPlaybackInterfaceId,
        components::kDual | components::kHidden | components::kNonExtensible,
        {
            get("Position", dispid::kPosition, VariantType::Int32, "Milliseconds the song has reached."),
            get("Length", dispid::kLength, VariantType::Int32, "Milliseconds of the FileName's song."),
            get("Volume", dispid::kVolume, VariantType::Int32, volumeHelp),
            put("Volume", dispid::kVolume, VariantType::Int32, volumeHelp),
            get("Tempo", dispid::kTempo, VariantType::Int32, tempoHelp),
            put("Tempo", dispid::kTempo, VariantType::Int32, tempoHelp),
            get("Loops", dispid::kLoops, VariantType::Int32, loopsHelp),
            put("Loops", dispid::kLoops, VariantType::Int32, loopsHelp),
            get("TextEvents", dispid::kTextEvents, VariantType::Boolean, textEventsHelp),
            put("TextEvents", dispid::kTextEvents, VariantType::Boolean, textEventsHelp),
            method("Pause", dispid::kPause, {}, "Pauses the song."),
            method("Resume", dispid::kResume, {}, "Goes on from where Pause left the song."),
            method("Seek", dispid::kSeek, {{text("Milliseconds"), VariantType::Int32, false}},
                   "Moves the song to a position."),
            method("SetVolume", dispid::kSetVolume,
                   {{text("Percent"), VariantType::Int32, false},
                    {text("FadeMilliseconds"), VariantType::Int32, false}},
                   "Reaches a volume over a fade."),
            method("Render", dispid::kRender, {{text("WavPath"), VariantType::Text, false}},
                   "Writes the song to a WAV file without a sound device."),
        }};
    // Appended after the two events above, which keep their places in the list. Kind, Text and
    // Milliseconds stand in the order in which Sonarello::event fills its arguments.
    events.members.push_back({text("Text"),
                              MemberKind::Method,
                              eventid::kText,
                              {{text("Kind"), VariantType::Int32, false},
                               {text("Text"), VariantType::Text, false},
                               {text("Milliseconds"), VariantType::Int32, false}},
                              VariantType::Empty,
                              false,
                              text("The song reached a lyric, marker or text (with TextEvents).")});
    // Ties the class to its default and event interfaces by id, so these ids must be the ones
    // given to dispatch and events above. The playback interface is not named here; it is found
    // through the library.
    components::ClassInfo sonarelloClass{
        text("Sonarello"), text(kProgId),        kClassId, true, kInterfaceId,
        kEventInterfaceId, {kMidiFilenamePageId}};
    // The same page id also stands in the class's list of pages above, which is what links the
    // two.
    components::PageClassInfo page{text("MidiFilename"), kMidiFilenamePageId, text("_MidiFilename"),
                                   kMidiFilenameInterfaceId};
    // The version stays at 3, 0 even though the library also holds the interface added in 3.2.
    return {text("SonarelloLib"),         kLibraryId, 3, 0, 0x0409, text("Sonarello"), true, {sonarelloClass},
            {dispatch, events, playback}, {page}};
}

}  // namespace

const components::TypeLibrary& typeLibrary() {
    // Built by the first caller; C++ makes the initialization of a local static run once even when
    // threads race. The library lives until the program ends, so references into it, such as the
    // one playbackInterface returns, stay valid.
    static const components::TypeLibrary library = build();
    return library;
}

}  // namespace sonarello
