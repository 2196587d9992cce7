/*
 * Keeps settings as a vector of entries in the order they were first added and converts them to
 * and from lines of text. Lookups and writes share find(), a linear scan that ignores case.
 * fromText() avoids that scan: it tracks the keys seen in a hash set and appends entries directly.
 * Parsing is all or nothing, since the first bad line returns an error and drops the bag built so
 * far.
 */
#include <components/property_bag.h>

#include <QSet>
#include <QStringTokenizer>
#include <algorithm>

namespace components {
namespace {

// Neither a space, a quote nor an equals sign passes, so the first equals sign of a line can only
// end the key.
bool validKey(QStringView key) {
    return !key.isEmpty() && std::all_of(key.begin(), key.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'-';
    });
}

// A key of the text being read, equal to another as find() matches keys: without regard to case.
struct FoldedKey {
    QStringView key;
    friend bool operator==(FoldedKey a, FoldedKey b) {
        return a.key.compare(b.key, Qt::CaseInsensitive) == 0;
    }
    // Folded as compare() folds, character by character, so that equal keys hash alike.
    friend std::size_t qHash(FoldedKey folded, std::size_t seed) {
        return qHash(folded.key.toString().toCaseFolded(), seed);
    }
};

}  // namespace

std::vector<PropertyBag::Entry>::iterator PropertyBag::find(QStringView key) {
    return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return QStringView(e.key).compare(key, Qt::CaseInsensitive) == 0;
    });
}

std::vector<PropertyBag::Entry>::const_iterator PropertyBag::find(QStringView key) const {
    return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return QStringView(e.key).compare(key, Qt::CaseInsensitive) == 0;
    });
}

Variant PropertyBag::read(QStringView key, const Variant& defaultValue) const {
    const auto it = find(key);
    return it == entries_.end() ? defaultValue : it->value;
}

void PropertyBag::write(const QString& key, const Variant& value, const Variant& defaultValue) {
    const auto it = find(key);
    // Compared before anything is stored, so a default value for an absent key leaves the bag
    // untouched.
    if (value == defaultValue) {
        if (it != entries_.end()) {
            entries_.erase(it);
        }
        return;
    }
    if (it != entries_.end()) {
        // Only the value changes: the entry keeps its place and its first spelling, while a key
        // removed and written again goes to the end.
        it->value = value;
    } else {
        entries_.push_back({key, value});
    }
}

bool PropertyBag::contains(QStringView key) const { return find(key) != entries_.end(); }

QString PropertyBag::toText() const {
    QString text;
    for (const Entry& e : entries_) {
        text += e.key + QLatin1String(" = ") + e.value.toLiteral() + u'\n';
    }
    return text;
}

PropertyBag::ParseResult PropertyBag::fromText(QStringView text) {
    PropertyBag bag;
    // The keys so far: a key given twice is found without a search.
    QSet<FoldedKey> keys;
    int lineNumber = 0;
    for (const QStringView rawLine : qTokenize(text, u'\n')) {
        // Blank lines count too, so the number in an error matches the line in the text.
        ++lineNumber;
        const QStringView line = rawLine.trimmed();
        if (line.isEmpty()) {
            continue;
        }
        const auto fail = [&](const QString& reason) {
            return ParseResult{std::nullopt, QStringLiteral("line %1: %2").arg(lineNumber).arg(reason)};
        };
        // Splits at the first equals sign, so a value may hold more: a = "x=y" gives the key a and
        // the literal "x=y".
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) {
            return fail(QStringLiteral("expected key = value"));
        }
        const QStringView key = line.left(equals).trimmed();
        const QStringView literal = line.mid(equals + 1).trimmed();
        if (!validKey(key)) {
            return fail(QStringLiteral("bad key \"%1\"").arg(key));
        }
        if (keys.contains({key})) {
            return fail(QStringLiteral("key \"%1\" given twice").arg(key));
        }
        keys.insert({key});
        auto value = Variant::fromLiteral(literal);
        if (!value) {
            return fail(
                QStringLiteral("bad value %1 (use True, False, an integer or \"text\")").arg(literal));
        }
        // The key is copied out of `text`, so the bag does not depend on it afterwards.
        bag.entries_.push_back({key.toString(), std::move(*value)});
    }
    return ParseResult{std::move(bag), {}};
}

PropertyBag::ParseResult PropertyBag::fromUtf8(QByteArrayView text) {
    // Checked before decoding, so an oversized text costs no conversion.
    if (text.size() > kMaxTextBytes) {
        return {std::nullopt, QStringLiteral("%1 bytes, more than the %2 a settings text may hold")
                                  .arg(text.size())
                                  .arg(kMaxTextBytes)};
    }
    return fromText(QString::fromUtf8(text));
}

}  // namespace components
