#include <sonarello/property_bag.h>

#include <QFile>
#include <QSaveFile>
#include <algorithm>

namespace components {
namespace {

bool validKey(QStringView key) {
    return !key.isEmpty() && std::all_of(key.begin(), key.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'-';
    });
}

// Settings files are small; anything larger is not one.
constexpr qint64 kMaxFileBytes = 1024 * 1024;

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
    if (value == defaultValue) {
        if (it != entries_.end()) entries_.erase(it);
        return;
    }
    if (it != entries_.end()) {
        it->value = value;
    } else {
        entries_.push_back({key, value});
    }
}

bool PropertyBag::contains(QStringView key) const { return find(key) != entries_.end(); }

QString PropertyBag::toText() const {
    QString text;
    for (const Entry& e : entries_) text += e.key + QLatin1String(" = ") + e.value.toLiteral() + u'\n';
    return text;
}

PropertyBag::ParseResult PropertyBag::fromText(QStringView text) {
    PropertyBag bag;
    int lineNumber = 0;
    for (const QStringView rawLine : text.split(u'\n')) {
        ++lineNumber;
        const QStringView line = rawLine.trimmed();
        if (line.isEmpty()) continue;
        const auto fail = [&](const QString& reason) {
            return ParseResult{std::nullopt, QStringLiteral("line %1: %2").arg(lineNumber).arg(reason)};
        };
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) return fail(QStringLiteral("expected key = value"));
        const QStringView key = line.left(equals).trimmed();
        const QStringView literal = line.mid(equals + 1).trimmed();
        if (!validKey(key)) return fail(QStringLiteral("bad key \"%1\"").arg(key));
        if (bag.contains(key)) return fail(QStringLiteral("key \"%1\" given twice").arg(key));
        auto value = Variant::fromLiteral(literal);
        if (!value)
            return fail(
                QStringLiteral("bad value %1 (use True, False, an integer or \"text\")").arg(literal));
        bag.entries_.push_back({key.toString(), std::move(*value)});
    }
    return ParseResult{std::move(bag), {}};
}

std::optional<QString> PropertyBag::saveToFile(const QString& path) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return QStringLiteral("%1: %2").arg(path, file.errorString());
    file.write(toText().toUtf8());
    if (!file.commit()) return QStringLiteral("%1: %2").arg(path, file.errorString());
    return std::nullopt;
}

PropertyBag::ParseResult PropertyBag::loadFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("%1: %2").arg(path, file.errorString())};
    if (file.size() > kMaxFileBytes)
        return {std::nullopt, QStringLiteral("%1: too large for a settings file").arg(path)};
    ParseResult result = fromText(QString::fromUtf8(file.readAll()));
    if (!result.bag) result.error = path + QLatin1String(", ") + result.error;
    return result;
}

}  // namespace components
