#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "components/platform_components_export.h"

namespace components {

// The framework's 16-bit Boolean: True has all bits set.
enum class Boolean : std::int16_t { False = 0, True = -1 };

inline constexpr Boolean toBoolean(bool value) { return value ? Boolean::True : Boolean::False; }

enum class VariantType { Empty, Boolean, Int16, Int32, Text };

// The small value type that crosses the framework: arguments, results, stored settings.
class PLATFORM_COMPONENTS_EXPORT Variant {
  public:
    Variant() = default;
    Variant(Boolean value) : value_(value) {}             // NOLINT(google-explicit-constructor)
    Variant(std::int16_t value) : value_(value) {}        // NOLINT(google-explicit-constructor)
    Variant(std::int32_t value) : value_(value) {}        // NOLINT(google-explicit-constructor)
    Variant(QString value) : value_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
    Variant(const char*) = delete;                        // say QStringLiteral or QString::fromUtf8

    [[nodiscard]] VariantType type() const { return static_cast<VariantType>(value_.index()); }
    [[nodiscard]] bool isEmpty() const { return type() == VariantType::Empty; }

    // The value converted to `target`, or nothing when it cannot be: numbers convert to numbers
    // that can hold them, Booleans to -1/0 and back (any non-zero number is True), numbers and
    // Booleans to their text ("True"/"False", decimal) and text to a number or Boolean when it
    // is written as one. Empty converts to nothing.
    [[nodiscard]] std::optional<Variant> convertedTo(VariantType target) const;

    // Typed reads for a value already known to hold (or convert to) the type; a value that does
    // not convert gives `fallback`.
    [[nodiscard]] bool toBool(bool fallback = false) const;
    [[nodiscard]] std::int32_t toInt32(std::int32_t fallback = 0) const;
    [[nodiscard]] QString toText(const QString& fallback = {}) const;

    // Equality as the property store compares a value with a default: numbers and Booleans by
    // their numeric value (False equals the 16-bit 0), text by its characters, text never equal
    // to a number.
    friend PLATFORM_COMPONENTS_EXPORT bool operator==(const Variant& left, const Variant& right);

    // A readable form for logs and the settings file: True, False, 794, "quoted \"text\"".
    [[nodiscard]] QString toLiteral() const;
    // The reverse of toLiteral(); nothing for a malformed literal. Integers that fit in 16 bits
    // become 16-bit values, larger ones 32-bit values.
    static std::optional<Variant> fromLiteral(QStringView literal);

  private:
    std::variant<std::monostate, Boolean, std::int16_t, std::int32_t, QString> value_;
};

using Arguments = std::vector<Variant>;

PLATFORM_COMPONENTS_EXPORT QString typeName(VariantType type);

}  // namespace components
