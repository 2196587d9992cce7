/*
 * Describes a small type library in code and implements the control that belongs to it. build()
 * lists the interfaces, the class and its page, tied together by ids, and testLibrary() hands the
 * same library to every TestControl. The control raises its event with values that handlers may
 * change, and saves its state in a PropertyBag with defaults that reading and writing must share.
 */
#include "test_control.h"

namespace components::testing {

const QUuid kTestClsid{0x11111111, 0x2222, 0x3333, 0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x01};
const QUuid kTestPageClsid{0x11111111, 0x2222, 0x3333, 0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x02};

namespace {

const QUuid kDispatchIid{0x11111111, 0x2222, 0x3333, 0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x03};
const QUuid kEventsIid{0x11111111, 0x2222, 0x3333, 0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x04};

// A getter has no parameters and the property's type as its result. A setter is the reverse: one
// parameter "value" of that type and an Empty result.
MemberInfo property(const char* name, DispId id, MemberKind kind, VariantType type) {
    if (kind == MemberKind::PropertyGet) {
        return {QString::fromLatin1(name), kind, id, {}, type, false, {}};
    }
    return {QString::fromLatin1(name), kind,  id, {{QStringLiteral("value"), type, false}},
            VariantType::Empty,        false, {}};
}

TypeLibrary build() {
    InterfaceInfo dispatch{QStringLiteral("_Test"), kDispatchIid, kDual, {}};
    // Each property gets two entries with the same id, told apart by kind alone, so a lookup by id
    // without a kind finds the getter first.
    for (const auto& [name, id, type] :
         {std::tuple{"Flag", kFlag, VariantType::Boolean}, std::tuple{"Count", kCount, VariantType::Int32},
          std::tuple{"Small", kSmall, VariantType::Int16}, std::tuple{"Label", kLabel, VariantType::Text}}) {
        dispatch.members.push_back(property(name, id, MemberKind::PropertyGet, type));
        dispatch.members.push_back(property(name, id, MemberKind::PropertyPut, type));
    }
    dispatch.members.push_back({QStringLiteral("Twice"),
                                MemberKind::Method,
                                kTwice,
                                {{QStringLiteral("value"), VariantType::Int32, false}},
                                VariantType::Int32,
                                false,
                                {}});
    // Both parameters carry true, unlike the one of Twice, to match the references that
    // TestControl::Swap takes.
    dispatch.members.push_back({QStringLiteral("Swap"),
                                MemberKind::Method,
                                kSwap,
                                {{QStringLiteral("number"), VariantType::Int32, true},
                                 {QStringLiteral("text"), VariantType::Text, true}},
                                VariantType::Empty,
                                false,
                                {}});
    dispatch.members.push_back(
        {QStringLiteral("Missing"), MemberKind::Method, kMissing, {}, VariantType::Empty, false, {}});
    // Swapped repeats the parameter list of Swap in the same order, since Swap passes its two
    // values on to the event by position.
    InterfaceInfo events{QStringLiteral("__Test"),
                         kEventsIid,
                         kDispatchOnly,
                         {{QStringLiteral("Swapped"),
                           MemberKind::Method,
                           kSwapped,
                           {{QStringLiteral("number"), VariantType::Int32, true},
                            {QStringLiteral("text"), VariantType::Text, true}},
                           VariantType::Empty,
                           false,
                           {}}}};
    // The two interface ids must match those given to dispatch and events above, because
    // TypeLibrary::findInterface looks them up by id.
    ClassInfo cls{
        QStringLiteral("Test"), QStringLiteral("TestLib.Test"), kTestClsid, true, kDispatchIid, kEventsIid,
        {kTestPageClsid}};
    PageClassInfo page{QStringLiteral("TestPage"), kTestPageClsid, QStringLiteral("_TestPage"), {}};
    return {QStringLiteral("TestLib"), {},    1, 0, 0x0409, QStringLiteral("Test"), true, {cls},
            {dispatch, events},        {page}};
}

}  // namespace

const TypeLibrary& testLibrary() {
    // Built on the first call and kept until the program ends, so the reference stays valid for
    // every control.
    static const TypeLibrary library = build();
    return library;
}

TestControl::TestControl(QWidget* parent) : Control(testLibrary(), kTestClsid, parent) {}

void TestControl::Swap(std::int32_t& number, QString& text) {
    // The arguments hold copies, so what handlers change reaches the caller's variables only
    // through the two assignments after the event. Index 0 is the number and 1 the text, and a
    // value of another type is converted on the way back.
    Arguments args{number, text};
    raiseEvent(kSwapped, args);
    number = args[0].toInt32();
    text = args[1].toText();
}

// Differs from the default of 0 used when reading, so a newly initialized control can be told from
// one loaded from an empty bag.
void TestControl::InitProperties() { count_ = 1; }

// The defaults must equal those in WriteProperties: a value equal to its default is not stored, so
// a different default here would change it on loading. The fields are set directly, so no change
// notice goes out as it would from the setters.
void TestControl::ReadProperties(const PropertyBag& bag) {
    flag_ = bag.read(u"Flag", Boolean::False).toBool();
    count_ = bag.read(u"Count", std::int16_t{0}).toInt32();
    label_ = bag.read(u"Label", QString()).toText();
}

void TestControl::WriteProperties(PropertyBag& bag) const {
    bag.write(QStringLiteral("Flag"), toBoolean(flag_), Boolean::False);
    // Stored as an Int32 but compared with an Int16 default: a count of 0 is left out, a count of
    // 3 is written.
    bag.write(QStringLiteral("Count"), static_cast<std::int32_t>(count_), std::int16_t{0});
    bag.write(QStringLiteral("Label"), label_, QString());
}

}  // namespace components::testing
