/*
 * Describes the control to hosts as data: its members, events, class and property page. build
 * assembles the two interfaces from get, put and literal entries and ties them to the class by ID;
 * typeLibrary builds the result once and hands out the same object, which the control's
 * constructor passes to its base. The event IDs are the ones the control raises, so description
 * and behaviour have to change together.
 */
#include "sonarello_type_library.h"

#include <sonarello/sonarello_ids.h>

namespace sonarello {
namespace {

using components::MemberInfo;
using components::MemberKind;
using components::Parameter;
using components::VariantType;

// Latin-1 turns each byte into one character, so names and help texts here must stay within that
// set.
QString text(const char* s) { return QString::fromLatin1(s); }

// A getter takes no parameters; the property's type is its result type.
MemberInfo get(const char* name, std::int32_t id, VariantType type, const char* help) {
    return {text(name), MemberKind::PropertyGet, id, {}, type, false, text(help)};
}

// A setter carries the property's type in its single parameter and returns Empty. It is given the
// same ID as its getter, and the member kind tells the two apart.
MemberInfo put(const char* name, std::int32_t id, VariantType type, const char* help) {
    return {
        text(name), MemberKind::PropertyPut, id, {{text("value"), type, false}}, VariantType::Empty, false,
        text(help)};
}

components::TypeLibrary build() {
    const char* enabledHelp =
        "Returns/sets a value that determines whether an object can respond to user-generated events.";
    const char* repeatHelp = "Repeats the midi file when it has completed playing.";
    const char* fromHelp = "Specifies the starting point of the Midi file.";
    const char* fileHelp = "Filename of the Midi file to play.";

    // The entries repeat the C++ signatures: std::int32_t is Int32, bool is Boolean, QString is
    // Text, and the true flag on ErrNum and ErrMsg goes with the references RaiseError takes. A
    // changed signature in the class needs the same change here.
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
    // These members are raised by the control, not called on it. MidiError lists its parameters in
    // the order RaiseError fills the arguments: the number at index 0, the text at index 1.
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
    // The class refers to its interfaces and its page by ID alone, so these IDs must equal those
    // of the entries built beside it, and the entries themselves have to be listed in the library
    // below.
    components::ClassInfo sonarelloClass{
        text("Sonarello"), text(kProgId),        kClassId, true, kInterfaceId,
        kEventInterfaceId, {kMidiFilenamePageId}};
    components::PageClassInfo page{text("MidiFilename"), kMidiFilenamePageId, text("_MidiFilename"),
                                   kMidiFilenameInterfaceId};
    return {text("SonarelloLib"), kLibraryId,         3,     0, 0x0409, text("Sonarello"), true,
            {sonarelloClass},     {dispatch, events}, {page}};
}

}  // namespace

const components::TypeLibrary& typeLibrary() {
    // Built on the first call. Initialising a local static is thread-safe, and the reference stays
    // valid until static objects are destroyed at exit.
    static const components::TypeLibrary library = build();
    return library;
}

}  // namespace sonarello
