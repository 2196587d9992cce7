/*
 * Drives a control through its dispatch interface: properties and methods invoked by id or by
 * name, calls that must be refused, and the events and change signals that come back. Each test
 * gets its own TestControl from the fixture, so a value put in one test does not reach another.
 * Argument lists are named variables because invoke takes them by reference and can write results
 * back into them.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "test_control.h"

namespace components::testing {
namespace {

class ControlCalls : public ::testing::Test {
  protected:
    TestControl control;
};

TEST_F(ControlCalls, EveryListedMemberIsBoundExceptTheMissingOne) {
    // A listed member without a matching method does not stop the control from being built; it is
    // reported here, and calling it gives NotBound, as the table of bad calls checks.
    EXPECT_EQ(control.bindingErrors(), QStringList{QStringLiteral("Missing: no invokable method")});
}

TEST_F(ControlCalls, PropertiesByDispIdAndByNameReachTheSameValue) {
    struct Case {
        DispId id;
        const char* name;
        Variant value;
    };
    // The put goes by id and the get by name, so both routes must end at one value. "COUNT"
    // reaches the property whose change key is "count", so lookup by name ignores case.
    const Case cases[] = {
        {kFlag, "flag", Boolean::True},
        {kCount, "COUNT", std::int32_t{-123456}},
        {kSmall, "Small", std::int16_t{-7}},
        {kLabel, "label", QString::fromLatin1("hello")},
    };
    for (const Case& c : cases) {
        Arguments put{c.value};
        ASSERT_TRUE(control.invoke(c.id, MemberKind::PropertyPut, put).ok()) << c.name;
        Arguments none;
        const InvokeResult got = control.invoke(QString::fromLatin1(c.name), MemberKind::PropertyGet, none);
        ASSERT_TRUE(got.ok()) << c.name;
        // Checked apart from the value, so that an Int16 coming back as an Int32 fails whatever ==
        // makes of the two.
        EXPECT_EQ(got.value.type(), c.value.type()) << c.name;
        EXPECT_TRUE(got.value == c.value) << c.name;
    }
}

TEST_F(ControlCalls, ArgumentsAreConvertedToTheDeclaredType) {
    // The text "21" is converted to the Int32 21 before the call, and the method returns 42.
    Arguments args{QString::fromLatin1("21")};
    const InvokeResult result = control.invoke(kTwice, MemberKind::Method, args);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value.type(), VariantType::Int32);
    EXPECT_EQ(result.value.toInt32(), 42);
}

TEST_F(ControlCalls, BadCallsGiveAnErrorResult) {
    struct Case {
        DispId id;
        MemberKind kind;
        Arguments args;
        InvokeStatus status;
    };
    // Conversion fails where the value cannot fit or be read: 40000 is above the Int16 limit of
    // 32767, "many" is no number, and an empty Variant is no Boolean.
    const Case cases[] = {
        {0x7fff0000, MemberKind::Method, {}, InvokeStatus::UnknownMember},
        {0, MemberKind::PropertyGet, {}, InvokeStatus::UnknownMember},
        {kTwice, MemberKind::PropertyGet, {}, InvokeStatus::WrongKind},
        {kCount, MemberKind::Method, {}, InvokeStatus::WrongKind},
        {kTwice, MemberKind::Method, {}, InvokeStatus::WrongArgumentCount},
        {kCount,
         MemberKind::PropertyPut,
         {std::int32_t{1}, std::int32_t{2}},
         InvokeStatus::WrongArgumentCount},
        {kTwice, MemberKind::Method, {QString::fromLatin1("many")}, InvokeStatus::TypeMismatch},
        {kSmall, MemberKind::PropertyPut, {std::int32_t{40000}}, InvokeStatus::TypeMismatch},
        {kFlag, MemberKind::PropertyPut, {Variant()}, InvokeStatus::TypeMismatch},
        {kMissing, MemberKind::Method, {}, InvokeStatus::NotBound},
    };
    for (const Case& c : cases) {
        // invoke needs a list it may change, and the table is const.
        Arguments args = c.args;
        const InvokeResult result = control.invoke(c.id, c.kind, args);
        EXPECT_EQ(result.status, c.status) << result.message.toStdString();
        EXPECT_FALSE(result.message.isEmpty());
        EXPECT_TRUE(result.value.isEmpty());
    }
    Arguments none;
    EXPECT_EQ(control.invoke(u"NoSuchMember", MemberKind::Method, none).status, InvokeStatus::UnknownMember);
}

TEST_F(ControlCalls, EventHandlersChangeTheRaisersVariablesByReference) {
    std::vector<std::pair<std::int32_t, QString>> seen;
    QObject::connect(&control, &Control::eventRaised, [&](DispId id, Arguments& args) {
        // ASSERT_EQ leaves just this lambda, not the test, and needs the lambda to return void.
        ASSERT_EQ(id, kSwapped);
        seen.emplace_back(args[0].toInt32(), args[1].toText());
        args[0] = std::int32_t{args[0].toInt32() + 1};
        args[1] = args[1].toText() + QLatin1String("!");
    });
    // Qt runs the handlers in the order they were connected, and both get the same list: 5 and
    // "hi" become 6 and "hi!", then the second handler makes the text "hi!?".
    QObject::connect(&control, &Control::eventRaised, [&](DispId, Arguments& args) {
        seen.emplace_back(args[0].toInt32(), args[1].toText());  // the second handler sees the first's change
        args[1] = args[1].toText() + QLatin1String("?");
    });
    Arguments args{std::int16_t{5}, QString::fromLatin1("hi")};
    ASSERT_TRUE(control.invoke(kSwap, MemberKind::Method, args).ok());
    EXPECT_EQ(seen, (std::vector<std::pair<std::int32_t, QString>>{{5, QStringLiteral("hi")},
                                                                   {6, QStringLiteral("hi!")}}));
    // The caller passed an Int16 and finds an Int32 afterwards: the handler's new value replaces
    // the variable, type included.
    EXPECT_EQ(args[0].type(), VariantType::Int32);
    EXPECT_EQ(args[0].toInt32(), 6);
    EXPECT_EQ(args[1].toText(), QStringLiteral("hi!?"));
}

TEST_F(ControlCalls, PropertyChangedCarriesTheKey) {
    QStringList keys;
    QObject::connect(&control, &Control::propertyChanged, [&](const QString& key) { keys << key; });
    Arguments label{QString::fromLatin1("x")};
    control.invoke(kLabel, MemberKind::PropertyPut, label);
    Arguments count{std::int32_t{3}};
    control.invoke(kCount, MemberKind::PropertyPut, count);
    // The puts went by id, yet the signal carries the lower-case name, once per put and in the
    // order of the puts.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("label"), QStringLiteral("count")}));
}

TEST_F(ControlCalls, SupportsOnlyItsTwoInterfaces) {
    EXPECT_TRUE(control.supportsInterface(control.dispatchInterface().iid));
    EXPECT_TRUE(control.supportsInterface(control.eventInterface().iid));
    // The id of the class is not the id of an interface.
    EXPECT_FALSE(control.supportsInterface(kTestClsid));
}

}  // namespace
}  // namespace components::testing
