#include <components/property_bag.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "settings_text.h"

namespace components {
namespace {

// Shared operands. kZero16 is an Int16, yet it serves as the default for Boolean values below,
// which works because equality looks at the number and not at the type.
const Variant kFalse = Boolean::False;
const Variant kTrue = Boolean::True;
const Variant kZero16 = std::int16_t{0};

TEST(Variant, EqualityComparesNumbersByValueAndTextByCharacters) {
    struct Case {
        Variant left, right;
        bool equal;
    };
    // True counts as -1, so it equals Int16 -1. The pair 70000 and 4464 has the same low 16 bits
    // (70000 - 65536 = 4464), so a comparison that narrowed to Int16 would wrongly call them
    // equal. Text never equals a number, even "0" against 0.
    const Case cases[] = {
        {kFalse, kZero16, true},
        {kTrue, std::int16_t{-1}, true},
        {kTrue, kZero16, false},
        {std::int32_t{0}, kZero16, true},
        {std::int32_t{70000}, std::int16_t{4464}, false},
        {QString(), QString(), true},
        {QString::fromLatin1("0"), kZero16, false},
        {QString::fromLatin1("a"), QString::fromLatin1("A"), false},
        {Variant(), Variant(), true},
        {Variant(), kZero16, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.left == c.right, c.equal)
            << c.left.toLiteral().toStdString() << " vs " << c.right.toLiteral().toStdString();
    }
}

TEST(Variant, ConvertsOnlyWhatFits) {
    struct Case {
        Variant from;
        VariantType to;
        std::optional<Variant> expected;
    };
    // 40000 is past the Int16 maximum of 32767 and must give nothing rather than wrap to -25536.
    // Text may have blanks around the number but no trailing letters, and an Empty value converts
    // to no number.
    const Case cases[] = {
        {std::int16_t{5}, VariantType::Boolean, kTrue},
        {kTrue, VariantType::Int32, std::int32_t{-1}},
        {QString::fromLatin1("True"), VariantType::Boolean, kTrue},
        {QString::fromLatin1("  42 "), VariantType::Int32, std::int32_t{42}},
        {QString::fromLatin1("4x"), VariantType::Int32, std::nullopt},
        {std::int32_t{40000}, VariantType::Int16, std::nullopt},
        {std::int32_t{-5}, VariantType::Text, QString::fromLatin1("-5")},
        {kFalse, VariantType::Text, QString::fromLatin1("False")},
        {Variant(), VariantType::Int32, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto converted = c.from.convertedTo(c.to);
        // An ASSERT, because the lines below dereference the expected value; going on after a
        // mismatch could read an empty optional.
        ASSERT_EQ(converted.has_value(), c.expected.has_value()) << c.from.toLiteral().toStdString();
        if (converted) {
            // The type needs its own check: equality ignores width, so an Int16 42 would pass the
            // comparison with an Int32 42.
            EXPECT_EQ(converted->type(), c.to);
            EXPECT_TRUE(*converted == *c.expected);
        }
    }
}

TEST(PropertyBag, MissingKeyGivesTheReadingDefault) {
    PropertyBag bag;
    // The default comes from the caller at each read, so the same bag can answer with an Int16
    // here and with text on the next line.
    EXPECT_TRUE(bag.read(u"Repeat", kZero16) == kZero16);
    EXPECT_EQ(bag.read(u"Filename", QString::fromLatin1("x")).toText(), QString::fromLatin1("x"));
}

TEST(PropertyBag, ValueEqualToTheWritingDefaultIsNotStored) {
    PropertyBag bag;
    // False is 0 and equals the Int16 default 0, so nothing is stored although the types differ.
    bag.write(QStringLiteral("Repeat"), kFalse, kZero16);
    bag.write(QStringLiteral("Enabled"), kTrue, kTrue);
    bag.write(QStringLiteral("Filename"), QString(), QString());
    EXPECT_TRUE(bag.entries().empty());
    // True is -1, which differs from 0, so this time an entry is made.
    bag.write(QStringLiteral("Repeat"), kTrue, kZero16);
    ASSERT_EQ(bag.entries().size(), 1U);
    bag.write(QStringLiteral("repeat"), kFalse, kZero16);  // back to the default: the stale entry goes
    EXPECT_TRUE(bag.entries().empty());
}

TEST(PropertyBag, KeysMatchWithoutRegardToCaseAndKeepTheirFirstSpelling) {
    PropertyBag bag;
    bag.write(QStringLiteral("repeat"), kTrue, kZero16);
    EXPECT_TRUE(bag.read(u"Repeat", kZero16) == kTrue);
    EXPECT_TRUE(bag.read(u"REPEAT", kZero16) == kTrue);
    // Writing under another spelling replaces the value in place: still one entry, and its key
    // stays "repeat" from the first write.
    bag.write(QStringLiteral("Repeat"), std::int16_t{3}, kZero16);
    ASSERT_EQ(bag.entries().size(), 1U);
    EXPECT_EQ(bag.entries().front().key, QStringLiteral("repeat"));
    EXPECT_EQ(bag.read(u"rEpEaT", kZero16).toInt32(), 3);
}

TEST(PropertyBag, TextRoundTripKeepsTypesAndEscapes) {
    PropertyBag bag;
    // The text lists entries in the order of these writes, which the comparison below relies on.
    // Literals carry no width: Variant::fromLiteral makes 794 an Int16 although an Int32 was
    // written, and both print alike.
    bag.write(QStringLiteral("_extentx"), std::int32_t{794}, std::int32_t{0});
    bag.write(QStringLiteral("Repeat"), kTrue, kZero16);
    // -70000 is below the Int16 minimum of -32768, so this value needs an Int32 after parsing too.
    bag.write(QStringLiteral("From"), std::int32_t{-70000}, kZero16);
    // Holds a backslash, quotes, a blank and a non-ASCII letter: the first two must be escaped,
    // the others pass through unchanged.
    bag.write(QStringLiteral("Filename"), QString::fromUtf8("C:\\mus ica\\\"è\".mid"), QString());
    const QString text = bag.toText();
    EXPECT_EQ(text, QString::fromUtf8("_extentx = 794\nRepeat = True\nFrom = -70000\n"
                                      "Filename = \"C:\\\\mus ica\\\\\\\"è\\\".mid\"\n"));
    const auto parsed = PropertyBag::fromText(text);
    ASSERT_TRUE(parsed.bag) << parsed.error.toStdString();
    EXPECT_EQ(parsed.bag->toText(), text);
    EXPECT_EQ(parsed.bag->read(u"Filename", QString()).toText(), QString::fromUtf8("C:\\mus ica\\\"è\".mid"));
}

TEST(PropertyBag, MalformedTextFailsWithTheLineAndReason) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"Repeat True", "line 1: expected key = value"},
        {"a = 1\n\nb = yes", "line 3: bad value yes (use True, False, an integer or \"text\")"},
        {"x = \"open", "line 1: bad value \"open (use True, False, an integer or \"text\")"},
        {"x = \"a\\qb\"", "line 1: bad value \"a\\qb\" (use True, False, an integer or \"text\")"},
        {"x = 99999999999", "line 1: bad value 99999999999 (use True, False, an integer or \"text\")"},
        {"Repeat = True\nrepeat = False", "line 2: key \"repeat\" given twice"},
        {"Filename = \"a\"\n\n  FILENAME=\"b\"", "line 3: key \"FILENAME\" given twice"},
        {"\xC3\x84rger = 1\n\xC3\xA4RGER = 2", "line 2: key \"\xC3\xA4RGER\" given twice"},
        {" = 1", "line 1: bad key \"\""},
        {"a b = 1", "line 1: bad key \"a b\""},
    };
    for (const Case& c : cases) {
        const auto parsed = PropertyBag::fromText(QString::fromUtf8(c.text));
        EXPECT_FALSE(parsed.bag) << c.text;
        EXPECT_EQ(parsed.error.toStdString(), c.error);
    }
}

TEST(PropertyBag, KeysTheBagTellsApartAreNotTakenForRepeats) {
    // Each character is folded on its own, as reading compares keys: ß is not SS, K (Kelvin) is k.
    const auto parsed = PropertyBag::fromText(QString::fromUtf8("\xC3\x9F = 1\nss = 2\n\xE2\x84\xAA = 3"));
    ASSERT_TRUE(parsed.bag) << parsed.error.toStdString();
    EXPECT_EQ(parsed.bag->read(QString::fromUtf8("\xC3\x9F"), kZero16).toInt32(), 1);
    // Reading "SS" must find "ss" with 2 and not ß with 1, as full case folding of ß would give.
    EXPECT_EQ(parsed.bag->read(u"SS", kZero16).toInt32(), 2);
    EXPECT_EQ(parsed.bag->read(u"k", kZero16).toInt32(), 3);
    // The other side of the rule: k and the Kelvin sign fold to the same character, so here they
    // do count as a repeat.
    const auto repeated = PropertyBag::fromText(QString::fromUtf8("k = 1\n\xE2\x84\xAA = 2"));
    EXPECT_FALSE(repeated.bag);
}

TEST(PropertyBag, TheLargestTextIsReadWholeAndItsLastRepeatFound) {
    qsizetype lines = 0;
    // Leaves four bytes free, exactly the length of the "A=1" line with its newline that is added
    // later, so the longer text still keeps to the limit.
    QByteArray text = testing::settingsWithDistinctKeys(PropertyBag::kMaxTextBytes - 4, lines);
    const auto parsed = PropertyBag::fromUtf8(text);
    ASSERT_TRUE(parsed.bag) << parsed.error.toStdString();
    // An equal count shows that no key was dropped or merged, which the repeat check below needs
    // to mean anything.
    EXPECT_EQ(static_cast<qsizetype>(parsed.bag->entries().size()), lines);
    text += "A=1\n";  // line 11 has "a"
    ASSERT_LE(text.size(), PropertyBag::kMaxTextBytes);
    const auto repeated = PropertyBag::fromUtf8(text);
    EXPECT_FALSE(repeated.bag);
    // The added line follows the generated ones, so its number is one more than their count. The
    // clash is with a line near the start, so the search has to span the whole text.
    EXPECT_EQ(repeated.error.toStdString(), "line " + std::to_string(lines + 1) + ": key \"A\" given twice");
}

TEST(PropertyBag, TextPastTheLimitFailsUnread) {
    struct Case {
        qsizetype size;
        const char* error;  // null: read
    };
    const Case cases[] = {
        {PropertyBag::kMaxTextBytes, nullptr},
        {PropertyBag::kMaxTextBytes + 1, "1048577 bytes, more than the 1048576 a settings text may hold"},
        {8 * PropertyBag::kMaxTextBytes, "8388608 bytes, more than the 1048576 a settings text may hold"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("midi.settings"));
    for (const Case& c : cases) {
        const QByteArray text(c.size, '\n');  // blank lines: good settings, were they fewer
        const auto parsed = PropertyBag::fromUtf8(text);
        EXPECT_EQ(parsed.bag.has_value(), c.error == nullptr) << c.size;
        EXPECT_EQ(parsed.error.toStdString(), c.error == nullptr ? "" : c.error);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        const auto loaded = PropertyBag::loadFromFile(path);
        EXPECT_EQ(loaded.bag.has_value(), c.error == nullptr) << c.size;
        EXPECT_EQ(loaded.error,
                  c.error == nullptr
                      ? QString()
                      : path + QLatin1String(": more than the 1048576 bytes a settings file may hold"));
    }
}

TEST(PropertyBag, FileRoundTripAndMissingFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("midi.settings"));
    PropertyBag bag;
    bag.write(QStringLiteral("repeat"), kTrue, kZero16);
    // The result is false-like on success, so ASSERT_FALSE here means that the file was saved.
    ASSERT_FALSE(bag.saveToFile(path));
    const auto loaded = PropertyBag::loadFromFile(path);
    ASSERT_TRUE(loaded.bag);
    EXPECT_EQ(loaded.bag->toText(), QStringLiteral("repeat = True\n"));
    const auto missing = PropertyBag::loadFromFile(dir.filePath(QStringLiteral("absent")));
    EXPECT_FALSE(missing.bag);
    // The error has to name the file, so a user can tell which one could not be loaded.
    EXPECT_TRUE(missing.error.contains(QStringLiteral("absent")));
}

}  // namespace
}  // namespace components
