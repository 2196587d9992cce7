/*
 * Holds the type library to literal values: identities, names, flags, dispatch numbers, types and
 * help texts. Hosts may call members by number, so an edit to the library that alters one of these
 * shows up here as a failure. The member tests list their expected rows and pass them to
 * expectMembers, which walks both lists in step, so the order of the members counts as much as
 * their content. The last test turns to the control itself and checks that it backs what the
 * library declares.
 */
#include <gtest/gtest.h>
#include <sonarello/sonarello_ids.h>

#include <QApplication>

#include "sonarello.h"
#include "sonarello_type_library.h"

namespace sonarello {
namespace {

using components::MemberKind;
using components::VariantType;

TEST(SonarelloTypeLibrary, LibraryClassAndInterfacesCarryTheirIdentity) {
    const components::TypeLibrary& library = typeLibrary();
    EXPECT_EQ(library.name, QStringLiteral("SonarelloLib"));
    EXPECT_EQ(library.majorVersion, 3);
    EXPECT_EQ(library.minorVersion, 0);
    EXPECT_EQ(library.locale, 0x0409U);
    EXPECT_EQ(library.helpString, QStringLiteral("Sonarello"));
    EXPECT_TRUE(library.isControlLibrary);
    const components::ClassInfo* cls = library.findClass(kClassId);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->name, QStringLiteral("Sonarello"));
    EXPECT_EQ(cls->progId, QStringLiteral("SonarelloLib.Sonarello"));
    EXPECT_TRUE(cls->isControl);
    EXPECT_EQ(cls->propertyPages, std::vector<QUuid>{kMidiFilenamePageId});
    // Both interfaces are looked up through the ids stored in the class, so a wrong link from
    // class to interface fails here even if the interface itself is right.
    const components::InterfaceInfo* dispatch = library.findInterface(cls->defaultInterface);
    const components::InterfaceInfo* events = library.findInterface(cls->defaultEventSource);
    ASSERT_TRUE(dispatch && events);
    EXPECT_EQ(dispatch->name, QStringLiteral("_Sonarello"));
    // The whole flag set is compared, so an extra flag fails just as a lacking one does.
    EXPECT_EQ(dispatch->flags, components::kDual | components::kHidden | components::kNonExtensible);
    EXPECT_EQ(events->name, QStringLiteral("__Sonarello"));
    EXPECT_EQ(events->flags, components::kDispatchOnly | components::kHidden);
    const components::PageClassInfo* page = library.findPageClass(kMidiFilenamePageId);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->name, QStringLiteral("MidiFilename"));
    EXPECT_EQ(page->interfaceName, QStringLiteral("_MidiFilename"));
    const std::vector<QUuid> ids{
        kLibraryId, kClassId, kInterfaceId, kEventInterfaceId, kMidiFilenamePageId, kMidiFilenameInterfaceId};
    // Compares each pair once, as j starts after i: six ids give 15 comparisons. A copied id would
    // make two different things indistinguishable to a lookup.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_FALSE(ids[i].isNull());
        for (std::size_t j = i + 1; j < ids.size(); ++j) {
            EXPECT_NE(ids[i], ids[j]);
        }
    }
}

// The expected form of one member. A property that can be read and written takes two rows with the
// same name and number: the get has a result and no parameters, the put has an Empty result and
// one parameter.
struct Row {
    const char* name;
    MemberKind kind;
    std::int32_t dispId;
    VariantType result;
    std::vector<std::pair<VariantType, bool>> parameters;  // type, by reference
    bool hidden;
    const char* help;
};

// Compares members with rows position by position. The size checks are ASSERTs because indexing
// follows them; a failed one ends this function but not the test that called it.
void expectMembers(const std::vector<components::MemberInfo>& members, const std::vector<Row>& rows) {
    ASSERT_EQ(members.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const components::MemberInfo& m = members[i];
        // Adds the member's name to failure messages. The get and the put of a property share it,
        // so the kind is needed to tell them apart.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(m.name, QString::fromLatin1(row.name));
        EXPECT_EQ(m.kind, row.kind);
        EXPECT_EQ(m.dispId, row.dispId);
        EXPECT_EQ(m.result, row.result);
        ASSERT_EQ(m.parameters.size(), row.parameters.size());
        for (std::size_t p = 0; p < row.parameters.size(); ++p) {
            EXPECT_EQ(m.parameters[p].type, row.parameters[p].first);
            EXPECT_EQ(m.parameters[p].byReference, row.parameters[p].second);
        }
        EXPECT_EQ(m.hidden, row.hidden);
        EXPECT_EQ(m.helpString, QString::fromLatin1(row.help));
        EXPECT_NE(m.dispId, 0);  // no default member
    }
}

TEST(SonarelloTypeLibrary, MembersInSlotOrder) {
    const char* enabled =
        "Returns/sets a value that determines whether an object can respond to user-generated events.";
    const char* repeat = "Repeats the midi file when it has completed playing.";
    const char* from = "Specifies the starting point of the Midi file.";
    const char* file = "Filename of the Midi file to play.";
    // Short names keep each row on one line. N stands both for a member that returns nothing and
    // for the result of a put.
    const auto B = VariantType::Boolean;
    const auto L = VariantType::Int32;
    const auto S = VariantType::Text;
    const auto N = VariantType::Empty;
    // The rows follow the slots, not the numbers: the properties count down from 0x68030004 for
    // Enabled to 0x68030000 for FileName, and About has a negative number of its own.
    // RaiseCompleted is the one hidden row. RaiseError takes both parameters by reference, which
    // lets a handler's changes reach the caller.
    const std::vector<Row> rows{
        {"Enabled", MemberKind::PropertyGet, 0x68030004, B, {}, false, enabled},
        {"Enabled", MemberKind::PropertyPut, 0x68030004, N, {{B, false}}, false, enabled},
        {"MidiPlay", MemberKind::Method, 0x60030005, L, {}, false, "Plays the Midi Device"},
        {"MidiStop", MemberKind::Method, 0x60030007, L, {}, false, ""},
        {"RaiseCompleted", MemberKind::Method, 0x60030008, N, {}, true, ""},
        {"RaiseError", MemberKind::Method, 0x60030009, N, {{L, true}, {S, true}}, false, ""},
        {"Repeat", MemberKind::PropertyGet, 0x68030003, B, {}, false, repeat},
        {"Repeat", MemberKind::PropertyPut, 0x68030003, N, {{B, false}}, false, repeat},
        {"PlayFrom", MemberKind::PropertyGet, 0x68030002, L, {}, false, from},
        {"PlayFrom", MemberKind::PropertyPut, 0x68030002, N, {{L, false}}, false, from},
        {"PlayTo", MemberKind::PropertyGet, 0x68030001, L, {}, false, ""},
        {"PlayTo", MemberKind::PropertyPut, 0x68030001, N, {{L, false}}, false, ""},
        {"FileName", MemberKind::PropertyGet, 0x68030000, S, {}, false, file},
        {"FileName", MemberKind::PropertyPut, 0x68030000, N, {{S, false}}, false, file},
        {"About", MemberKind::Method, -552, N, {}, false, ""},
    };
    const auto& members = typeLibrary().findInterface(kInterfaceId)->members;
    expectMembers(members, rows);
    // Row has no place for parameter names, so they are checked here. Index 5 is RaiseError:
    // Enabled fills slots 0 and 1, then come MidiPlay, MidiStop and RaiseCompleted.
    EXPECT_EQ(members[5].parameters[0].name, QStringLiteral("ErrNum"));
    EXPECT_EQ(members[5].parameters[1].name, QStringLiteral("ErrMsg"));
}

// The members 3.2 added, in an interface of their own; the frozen interface above is unchanged.
TEST(SonarelloTypeLibrary, PlaybackMembersInSlotOrder) {
    // The limits named in these help texts are compared as text; no value is tried against them
    // here.
    const char* volume = "Volume of the music, 0 to 100 percent.";
    const char* tempo = "Tempo of the music, 25 to 400 percent; the pitch is kept.";
    const char* loops =
        "Times the loop section plays at the next MidiPlay; 0 without end, -1 no loop points.";
    const char* texts = "Raises Text as the song reaches its lyrics, markers and texts.";
    const auto B = VariantType::Boolean;
    const auto L = VariantType::Int32;
    const auto S = VariantType::Text;
    const auto N = VariantType::Empty;
    const auto get = MemberKind::PropertyGet;
    const auto put = MemberKind::PropertyPut;
    const auto method = MemberKind::Method;
    // Here the numbers rise with the slots, from 0x68040000 for properties and from 0x60040000 for
    // methods. Position and Length have no put row and so are read-only; with the four writable
    // properties and five methods that makes 2 + 8 + 5 = 15 rows.
    const std::vector<Row> rows{
        {"Position", get, 0x68040000, L, {}, false, "Milliseconds the song has reached."},
        {"Length", get, 0x68040001, L, {}, false, "Milliseconds of the FileName's song."},
        {"Volume", get, 0x68040002, L, {}, false, volume},
        {"Volume", put, 0x68040002, N, {{L, false}}, false, volume},
        {"Tempo", get, 0x68040003, L, {}, false, tempo},
        {"Tempo", put, 0x68040003, N, {{L, false}}, false, tempo},
        {"Loops", get, 0x68040004, L, {}, false, loops},
        {"Loops", put, 0x68040004, N, {{L, false}}, false, loops},
        {"TextEvents", get, 0x68040005, B, {}, false, texts},
        {"TextEvents", put, 0x68040005, N, {{B, false}}, false, texts},
        {"Pause", method, 0x60040000, N, {}, false, "Pauses the song."},
        {"Resume", method, 0x60040001, N, {}, false, "Goes on from where Pause left the song."},
        {"Seek", method, 0x60040002, N, {{L, false}}, false, "Moves the song to a position."},
        {"SetVolume",
         method,
         0x60040003,
         N,
         {{L, false}, {L, false}},
         false,
         "Reaches a volume over a fade."},
        {"Render",
         method,
         0x60040004,
         N,
         {{S, false}},
         false,
         "Writes the song to a WAV file without a sound device."},
    };
    const components::InterfaceInfo* playback = typeLibrary().findInterface(kPlaybackInterfaceId);
    // Has to stop the test, because the pointer is used from the next line on.
    ASSERT_NE(playback, nullptr);
    EXPECT_EQ(playback->name, QStringLiteral("_SonarelloPlayback"));
    EXPECT_NE(kPlaybackInterfaceId, kInterfaceId);
    expectMembers(playback->members, rows);
    // Looks up each number in the first interface and expects nothing. One control offers both
    // interfaces, so a number used in both would leave a call by number ambiguous.
    for (const components::MemberInfo& member : playback->members) {
        EXPECT_EQ(typeLibrary().findInterface(kInterfaceId)->find(member.dispId), nullptr)
            << member.name.toStdString();
    }
}

TEST(SonarelloTypeLibrary, EventsWithByReferenceParameters) {
    const auto& events = typeLibrary().findInterface(kEventInterfaceId)->members;
    // Guards the fixed indexes below; an event added to the library has to be added here too.
    ASSERT_EQ(events.size(), 3U);
    EXPECT_EQ(events[0].name, QStringLiteral("MidiError"));
    EXPECT_EQ(events[0].dispId, 1);
    EXPECT_TRUE(events[0].hidden);
    ASSERT_EQ(events[0].parameters.size(), 2U);
    EXPECT_EQ(events[0].parameters[0].name, QStringLiteral("ErrorNumber"));
    EXPECT_EQ(events[0].parameters[0].type, VariantType::Int32);
    EXPECT_EQ(events[0].parameters[1].name, QStringLiteral("ErrorMsg"));
    EXPECT_EQ(events[0].parameters[1].type, VariantType::Text);
    // By reference, so that a handler can change the error number and the message for whoever
    // raised the event.
    EXPECT_TRUE(events[0].parameters[0].byReference && events[0].parameters[1].byReference);
    EXPECT_EQ(events[1].name, QStringLiteral("Completed"));
    EXPECT_EQ(events[1].dispId, 2);
    EXPECT_FALSE(events[1].hidden);
    // With no parameters declared, a handler of Completed has no argument to read.
    EXPECT_TRUE(events[1].parameters.empty());
    EXPECT_EQ(events[1].helpString, QStringLiteral("Midi file has completed playing."));
    // 3.2: raised only for an instance whose TextEvents is on.
    EXPECT_EQ(events[2].name, QStringLiteral("Text"));
    // The numbers 1, 2 and 3 follow the order of the events. A host's handlers may be tied to
    // them, so a new event needs a new number and the old ones must stay.
    EXPECT_EQ(events[2].dispId, 3);
    ASSERT_EQ(events[2].parameters.size(), 3U);
    EXPECT_EQ(events[2].parameters[0].type, VariantType::Int32);
    EXPECT_EQ(events[2].parameters[1].type, VariantType::Text);
    EXPECT_EQ(events[2].parameters[2].type, VariantType::Int32);
}

// The tests above read the library alone, so they would pass even if the control implemented none
// of it. Here a control is built and must report no binding error. It is a widget, so a
// QApplication has to exist before this test runs.
TEST(SonarelloTypeLibrary, EveryMemberIsBoundToTheControl) {
    Sonarello control;
    EXPECT_EQ(control.bindingErrors(), QStringList());
}

}  // namespace
}  // namespace sonarello
