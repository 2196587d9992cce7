/*
 * Converts, compares and prints the values a Variant can hold: Empty, Boolean, Int16, Int32 and
 * text. Numbers and Booleans meet in numericValue(), which widens them to 64 bits, so range checks
 * and comparisons happen before anything is narrowed. The toBool, toInt32 and toText readers take
 * a stored value directly and otherwise go through convertedTo(), with a fallback when that fails.
 * toLiteral() and fromLiteral() form the text format, with quoted() and unquoted() as its string
 * half.
 */
#include <components/variant.h>

#include <limits>

namespace components {
namespace {

// Gives nothing for Empty, for text that is no number, and for any text when acceptText is false.
// The result may exceed Int32 when it comes from text, so callers that narrow it must check the
// range.
std::optional<std::int64_t> numericValue(const Variant& value, bool acceptText) {
    switch (value.type()) {
        case VariantType::Boolean:
            return value.toBool() ? -1 : 0;
        case VariantType::Int16:
        case VariantType::Int32:
            return value.toInt32();
        case VariantType::Text: {
            if (!acceptText) {
                return std::nullopt;
            }
            // Blanks around the text are dropped, so "  42 " gives 42, while "4x" fails. True and
            // False are accepted in any case here, unlike in fromLiteral().
            const QString text = value.toText().trimmed();
            if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
                return -1;
            }
            if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
                return 0;
            }
            bool ok = false;
            const qlonglong number = text.toLongLong(&ok, 10);
            if (!ok) {
                return std::nullopt;
            }
            return number;
        }
        case VariantType::Empty:
            break;
    }
    return std::nullopt;
}

// Escapes line breaks as well as quotes and backslashes, so that a literal stays on one line of a
// settings text. unquoted() must know every escape made here.
QString quoted(const QString& text) {
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\') {
            out += u'\\';
            out += c;
        } else if (c == u'\n') {
            out += QLatin1String("\\n");
        } else if (c == u'\r') {
            out += QLatin1String("\\r");
        } else if (c == QChar(0)) {
            out += QLatin1String("\\0");
        } else {
            out += c;
        }
    }
    out += u'"';
    return out;
}

std::optional<QString> unquoted(QStringView literal) {
    // The length check keeps a lone quote from passing as both the opening and the closing one.
    if (literal.size() < 2 || literal.front() != u'"' || literal.back() != u'"') {
        return std::nullopt;
    }
    QString out;
    const QStringView body = literal.mid(1, literal.size() - 2);
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c == u'"') {
            return std::nullopt;  // an unescaped quote inside the text
        }
        if (c != u'\\') {
            out += c;
            continue;
        }
        // A backslash at the very end has nothing left to escape. This also catches a literal
        // whose last quote is itself escaped, since that quote was cut off with the body.
        if (++i == body.size()) {
            return std::nullopt;
        }
        switch (body[i].unicode()) {
            case u'"':
                out += u'"';
                break;
            case u'\\':
                out += u'\\';
                break;
            case u'n':
                out += u'\n';
                break;
            case u'r':
                out += u'\r';
                break;
            case u'0':
                out += QChar(0);
                break;
            default:
                // An unknown escape such as \q fails the whole literal instead of being kept as it
                // stands.
                return std::nullopt;
        }
    }
    return out;
}

}  // namespace

// Returns nothing when the value has no form in the target type. A value already of that type
// comes back unchanged, so Empty converts to Empty but to nothing else.
std::optional<Variant> Variant::convertedTo(VariantType target) const {
    if (type() == target) {
        return *this;
    }
    switch (target) {
        case VariantType::Empty:
            return std::nullopt;
        case VariantType::Text:
            if (isEmpty()) {
                return std::nullopt;
            }
            if (type() == VariantType::Boolean) {
                // These two words are what numericValue() accepts, so the text converts back to
                // the same Boolean.
                return Variant(QString::fromLatin1(toBool() ? "True" : "False"));
            }
            return Variant(QString::number(toInt32()));
        case VariantType::Boolean: {
            const auto number = numericValue(*this, true);
            if (!number) {
                return std::nullopt;
            }
            // Any nonzero number becomes True, so 5 turns into -1 if it is then converted on to
            // Int32.
            return Variant(toBoolean(*number != 0));
        }
        case VariantType::Int16: {
            const auto number = numericValue(*this, true);
            // Checked on the 64-bit number before the cast: 40000 is refused here, where a cast
            // alone would change its value.
            if (!number || *number < std::numeric_limits<std::int16_t>::min() ||
                *number > std::numeric_limits<std::int16_t>::max()) {
                return std::nullopt;
            }
            return Variant(static_cast<std::int16_t>(*number));
        }
        case VariantType::Int32: {
            const auto number = numericValue(*this, true);
            if (!number || *number < std::numeric_limits<std::int32_t>::min() ||
                *number > std::numeric_limits<std::int32_t>::max()) {
                return std::nullopt;
            }
            return Variant(static_cast<std::int32_t>(*number));
        }
    }
    return std::nullopt;
}

bool Variant::toBool(bool fallback) const {
    // Must be answered from the stored value, because numericValue() calls toBool() for a Boolean.
    // Going through the conversion instead would also never end for the Boolean it returns.
    if (const auto* b = std::get_if<Boolean>(&value_)) {
        return *b != Boolean::False;
    }
    const auto converted = convertedTo(VariantType::Boolean);
    return converted ? converted->toBool() : fallback;
}

std::int32_t Variant::toInt32(std::int32_t fallback) const {
    if (const auto* i = std::get_if<std::int32_t>(&value_)) {
        return *i;
    }
    // An Int16 widens without loss, so it needs no conversion. Together with the check above, this
    // lets the call on a converted Int32 end at once.
    if (const auto* s = std::get_if<std::int16_t>(&value_)) {
        return *s;
    }
    const auto converted = convertedTo(VariantType::Int32);
    return converted ? converted->toInt32() : fallback;
}

QString Variant::toText(const QString& fallback) const {
    if (const auto* t = std::get_if<QString>(&value_)) {
        return *t;
    }
    const auto converted = convertedTo(VariantType::Text);
    return converted ? converted->toText() : fallback;
}

bool operator==(const Variant& left, const Variant& right) {
    const bool leftText = left.type() == VariantType::Text;
    const bool rightText = right.type() == VariantType::Text;
    if (leftText || rightText) {
        // Text equals only text, character by character and with case. Booleans and integers do
        // not match their printed form.
        return leftText && rightText && left.toText() == right.toText();
    }
    if (left.isEmpty() || right.isEmpty()) {
        return left.isEmpty() && right.isEmpty();
    }
    // Neither side is text or Empty by now, so both have a number. Comparing in 64 bits keeps an
    // Int32 of 70000 apart from an Int16 of 4464.
    return numericValue(left, false) == numericValue(right, false);
}

// Empty prints as a word that fromLiteral() does not read back, and the two integer widths print
// alike, so those differences are lost in the text.
QString Variant::toLiteral() const {
    switch (type()) {
        case VariantType::Empty:
            return QStringLiteral("Empty");
        case VariantType::Boolean:
            return toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case VariantType::Int16:
        case VariantType::Int32:
            return QString::number(toInt32());
        case VariantType::Text:
            return quoted(toText());
    }
    return {};
}

// Accepts what toLiteral() writes for Booleans, integers and text. True and False must be spelled
// exactly so; "true" falls through to the number parser and fails.
std::optional<Variant> Variant::fromLiteral(QStringView literal) {
    if (literal == u"True") {
        return Variant(Boolean::True);
    }
    if (literal == u"False") {
        return Variant(Boolean::False);
    }
    if (literal.startsWith(u'"')) {
        auto text = unquoted(literal);
        if (!text) {
            return std::nullopt;
        }
        return Variant(std::move(*text));
    }
    bool ok = false;
    const qlonglong number = literal.toLongLong(&ok, 10);
    // toLongLong() by itself tolerates a plus sign and blanks around the digits, so they are ruled
    // out here to keep the format strict.
    if (!ok || literal.startsWith(u'+') || literal.contains(u' ')) {
        return std::nullopt;
    }
    // The smallest fitting type is chosen: 794 becomes an Int16 and -70000 an Int32. 99999999999
    // fits neither and gives nothing.
    if (number >= std::numeric_limits<std::int16_t>::min() &&
        number <= std::numeric_limits<std::int16_t>::max()) {
        return Variant(static_cast<std::int16_t>(number));
    }
    if (number >= std::numeric_limits<std::int32_t>::min() &&
        number <= std::numeric_limits<std::int32_t>::max()) {
        return Variant(static_cast<std::int32_t>(number));
    }
    return std::nullopt;
}

// These names differ from the enumerators for three types: Int16 is Integer, Int32 is Long and
// Text is String.
QString typeName(VariantType type) {
    switch (type) {
        case VariantType::Empty:
            return QStringLiteral("Empty");
        case VariantType::Boolean:
            return QStringLiteral("Boolean");
        case VariantType::Int16:
            return QStringLiteral("Integer");
        case VariantType::Int32:
            return QStringLiteral("Long");
        case VariantType::Text:
            return QStringLiteral("String");
    }
    return {};
}

}  // namespace components
