#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

#include "components/platform_components_export.h"
#include "variant.h"

namespace components {

// The per-instance property store a host keeps for each control: an ordered list of key = value
// entries. Keys match without regard to case and keep the spelling they were first written with.
class PLATFORM_COMPONENTS_EXPORT PropertyBag {
  public:
    struct Entry {
        QString key;
        Variant value;
    };

    // The stored value, or `defaultValue` when the key is missing.
    [[nodiscard]] Variant read(QStringView key, const Variant& defaultValue) const;

    // Stores `value`, unless it equals `defaultValue` (Variant's equality: False equals the 16-bit
    // 0): then the key is removed, so the store holds only values that differ from their defaults.
    void write(const QString& key, const Variant& value, const Variant& defaultValue);

    [[nodiscard]] bool contains(QStringView key) const;
    [[nodiscard]] const std::vector<Entry>& entries() const { return entries_; }

    // The settings text: one "key = value" line per entry, values as Variant::toLiteral() writes them.
    [[nodiscard]] QString toText() const;

    // The most a settings text may hold, as a file or as a host hands it over, in UTF-8 bytes:
    // settings are small, and anything larger is not settings.
    static constexpr qsizetype kMaxTextBytes = 1024 * 1024;

    struct ParseResult;
    // Reads settings text, in time and memory linear in its length; blank lines are skipped. A
    // malformed line or a key given twice makes the whole text fail with the line number and the
    // reason.
    static ParseResult fromText(QStringView text);
    // fromText() of UTF-8 text; a text longer than kMaxTextBytes fails unread.
    static ParseResult fromUtf8(QByteArrayView text);

    // File forms of toText()/fromText(); the text is UTF-8. Errors name the file. Only a regular
    // file is read, without blocking and never past kMaxTextBytes, and only a regular file (or a
    // new one) is replaced, through a temporary renamed over it.
    [[nodiscard]] std::optional<QString> saveToFile(const QString& path) const;  // the error, if any
    static ParseResult loadFromFile(const QString& path);

  private:
    std::vector<Entry>::iterator find(QStringView key);
    [[nodiscard]] std::vector<Entry>::const_iterator find(QStringView key) const;

    std::vector<Entry> entries_;
};

struct PropertyBag::ParseResult {
    std::optional<PropertyBag> bag;  // set on success
    QString error;                   // set on failure
};

}  // namespace components
