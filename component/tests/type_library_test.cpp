/*
 * Pins down the published description of the component, which hosts rely on when they call by
 * number. The tests look up the class, its interfaces and its property page in the single
 * typeLibrary() description and compare names, ids, flags, members and events with literal values.
 * A last test creates a real control and checks that the description and the implementation fit
 * together. Member and event order is part of what is checked, so adding, moving or renumbering an
 * entry means changing the expectations here too.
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
    // The interfaces are looked up through the ids stored in the class, so this checks the links
    // from class to interfaces as well as the interfaces themselves.
    const components::InterfaceInfo* dispatch = library.findInterface(cls->defaultInterface);
    const components::InterfaceInfo* events = library.findInterface(cls->defaultEventSource);
    // Stops the test here if either lookup failed, because both pointers are dereferenced below.
    ASSERT_TRUE(dispatch && events);
    EXPECT_EQ(dispatch->name, QStringLiteral("_Sonarello"));
    // The whole flag value is compared, so an extra flag fails just as a missing one does.
    EXPECT_EQ(dispatch->flags, components::kDual | components::kHidden | components::kNonExtensible);
    EXPECT_EQ(events->name, QStringLiteral("__Sonarello"));
    EXPECT_EQ(events->flags, components::kDispatchOnly | components::kHidden);
    const components::PageClassInfo* page = library.findPageClass(kMidiFilenamePageId);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->name, QStringLiteral("MidiFilename"));
    EXPECT_EQ(page->interfaceName, QStringLiteral("_MidiFilename"));
    const std::vector<QUuid> ids{
        kLibraryId, kClassId, kInterfaceId, kEventInterfaceId, kMidiFilenamePageId, kMidiFilenameInterfaceId};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_FALSE(ids[i].isNull());
        // Starting at i + 1 compares each pair once and no id with itself; six ids give 15 pairs.
        for (std::size_t j = i + 1; j < ids.size(); ++j) {
            EXPECT_NE(ids[i], ids[j]);
        }
    }
}

// One expected entry of the dispatch interface. A property that can be read and written takes two
// rows with the same dispId, one for the get and one for the put. A result of VariantType::Empty
// means that the member returns nothing.
struct Row {
    const char* name;
    MemberKind kind;
    std::int32_t dispId;
    VariantType result;
    std::vector<std::pair<VariantType, bool>> parameters;  // type, by reference
    bool hidden;
    const char* help;
};

TEST(SonarelloTypeLibrary, MembersInSlotOrder) {
    const char* enabled =
        "Returns/sets a value that determines whether an object can respond to user-generated events.";
    const char* repeat = "Repeats the midi file when it has completed playing.";
    const char* from = "Specifies the starting point of the Midi file.";
    const char* file = "Filename of the Midi file to play.";
    const auto B = VariantType::Boolean;
    const auto L = VariantType::Int32;
    const auto S = VariantType::Text;
    const auto N = VariantType::Empty;
    // The rows must stand in the order of the library's members, since they are compared by index.
    // Enabled shows the pattern: the get returns a Boolean and takes nothing, the put takes a
    // Boolean by value and returns nothing.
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
    // A fatal check, because the loop indexes both lists with the same i; it also catches a member
    // added to the library without a row here.
    ASSERT_EQ(members.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const components::MemberInfo& m = members[i];
        // Adds the member's name to each failure message; otherwise the shared checks below would
        // not tell which row failed.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(m.name, QString::fromLatin1(row.name));
        EXPECT_EQ(m.kind, row.kind);
        EXPECT_EQ(m.dispId, row.dispId);
        EXPECT_EQ(m.result, row.result);
        // Parameter counts must agree before the inner loop may index m.parameters.
        ASSERT_EQ(m.parameters.size(), row.parameters.size());
        for (std::size_t p = 0; p < row.parameters.size(); ++p) {
            EXPECT_EQ(m.parameters[p].type, row.parameters[p].first);
            EXPECT_EQ(m.parameters[p].byReference, row.parameters[p].second);
        }
        EXPECT_EQ(m.hidden, row.hidden);
        EXPECT_EQ(m.helpString, QString::fromLatin1(row.help));
        EXPECT_NE(m.dispId, 0);  // no default member
    }
    // Row has no field for parameter names, so they are checked separately. Index 5 is RaiseError,
    // the sixth row, and has to follow if the order changes.
    EXPECT_EQ(members[5].parameters[0].name, QStringLiteral("ErrNum"));
    EXPECT_EQ(members[5].parameters[1].name, QStringLiteral("ErrMsg"));
}

// Both MidiError parameters must be by reference, because that is how a handler's changes get back
// to the code that raised the event. Completed carries no parameters.
TEST(SonarelloTypeLibrary, EventsWithByReferenceParameters) {
    const auto& events = typeLibrary().findInterface(kEventInterfaceId)->members;
    ASSERT_EQ(events.size(), 2U);
    EXPECT_EQ(events[0].name, QStringLiteral("MidiError"));
    EXPECT_EQ(events[0].dispId, 1);
    EXPECT_TRUE(events[0].hidden);
    ASSERT_EQ(events[0].parameters.size(), 2U);
    EXPECT_EQ(events[0].parameters[0].name, QStringLiteral("ErrorNumber"));
    EXPECT_EQ(events[0].parameters[0].type, VariantType::Int32);
    EXPECT_EQ(events[0].parameters[1].name, QStringLiteral("ErrorMsg"));
    EXPECT_EQ(events[0].parameters[1].type, VariantType::Text);
    EXPECT_TRUE(events[0].parameters[0].byReference && events[0].parameters[1].byReference);
    EXPECT_EQ(events[1].name, QStringLiteral("Completed"));
    EXPECT_EQ(events[1].dispId, 2);
    EXPECT_FALSE(events[1].hidden);
    EXPECT_TRUE(events[1].parameters.empty());
    EXPECT_EQ(events[1].helpString, QStringLiteral("Midi file has completed playing."));
}

// Creates the control directly, with no site or loader, and asks it which described members it
// could not bind. Comparing with an empty list, not just testing for emptiness, lets a failure
// show the entries.
TEST(SonarelloTypeLibrary, EveryMemberIsBoundToTheControl) {
    Sonarello control;
    EXPECT_EQ(control.bindingErrors(), QStringList());
}

}  // namespace
}  // namespace sonarello
