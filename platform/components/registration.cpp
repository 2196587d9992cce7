/*
 * Writes, removes and looks up the registry keys that tie a class id or program id to a shared
 * library. Registering and unregistering both walk the flat list from classesOf, and they share
 * the path builders clsidKey and progIdKey with the lookups, so a change to a builder moves the
 * keys for writing, removal and reading together. A host resolves a program id with
 * registeredClsid, then passes the class id to registeredLibrary; both try the current user's root
 * before the local machine's.
 */
#include "registration.h"

#include <components/class_factory.h>
#include <dlfcn.h>

#include <QFileInfo>

#include "registry.h"

namespace components {
namespace {

// This spelling serves both as the key name under CLSID and as the text stored under a program id,
// so changing it would orphan entries already written.
std::string clsidString(const QUuid& clsid) {
    return clsid.toString(QUuid::WithBraces).toUpper().toStdString();
}
std::string progIdKey(const QString& progId) { return "Software\\Classes\\" + progId.toStdString(); }
std::string clsidKey(const QUuid& clsid) { return "Software\\Classes\\CLSID\\" + clsidString(clsid); }

bool writeDefault(registry::Registry& store, registry::Root root, const std::string& path,
                  const QString& text) {
    registry::KeyHandle key = registry::kNoKey;
    if (store.createKey(root, path, key) != registry::Status::kSuccess) {
        return false;
    }
    const auto bytes = registry::stringBytes(text.toStdString());
    const bool written =
        store.setValue(key, "", registry::ValueType::kString, bytes) == registry::Status::kSuccess;
    store.closeKey(key);
    return written;
}

std::optional<QString> readDefault(registry::Registry& store, registry::Root root, const std::string& path) {
    registry::KeyHandle key = registry::kNoKey;
    if (store.openKey(root, path, registry::Access::kRead, key) != registry::Status::kSuccess) {
        return std::nullopt;
    }
    registry::ValueType type{};
    std::uint32_t size = 0;
    std::optional<QString> text;
    // The first query passes an empty buffer to learn the type and size; the second fetches the
    // bytes. A value that is not a string counts as absent.
    if (store.queryValue(key, "", type, {}, size) == registry::Status::kSuccess &&
        type == registry::ValueType::kString) {
        std::vector<std::uint8_t> bytes(size);
        if (store.queryValue(key, "", type, bytes, size) == registry::Status::kSuccess) {
            // Drops the terminating zero bytes, which would otherwise become characters of the
            // QString.
            while (!bytes.empty() && bytes.back() == 0) {
                bytes.pop_back();
            }
            text = QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()),
                                     static_cast<qsizetype>(bytes.size()));
        }
    }
    store.closeKey(key);
    return text;
}

template <typename Read>
auto eitherRoot(Read read) -> decltype(read(registry::Root::kCurrentUser)) {
    // The test is whether the optional holds a value, so an empty text found under the current
    // user still ends the search.
    if (auto found = read(registry::Root::kCurrentUser)) {
        return found;
    }
    return read(registry::Root::kLocalMachine);
}

struct Registered {
    QString name;
    QUuid clsid;
    QString progId;
};

std::vector<Registered> classesOf(const TypeLibrary& library) {
    std::vector<Registered> classes;
    for (const ClassInfo& c : library.classes) {
        classes.push_back({c.name, c.clsid, c.progId});
    }
    // Page classes get no program id, so registerServer and unregisterServer skip the program id
    // keys for them.
    for (const PageClassInfo& p : library.pageClasses) {
        classes.push_back({p.name, p.clsid, {}});
    }
    return classes;
}

}  // namespace

std::int32_t registerServer(registry::Registry& store, registry::Root root, const TypeLibrary& library,
                            const QString& libraryPath) {
    for (const Registered& c : classesOf(library)) {
        const std::string key = clsidKey(c.clsid);
        // The && chain stops at the first failed write, and the function then returns without
        // going on to later classes.
        bool ok = writeDefault(store, root, key, c.name) &&
                  writeDefault(store, root, key + "\\InprocServer32", libraryPath);
        if (!c.progId.isEmpty()) {
            ok = ok && writeDefault(store, root, key + "\\ProgID", c.progId) &&
                 writeDefault(store, root, progIdKey(c.progId) + "\\CLSID",
                              QString::fromStdString(clsidString(c.clsid)));
        }
        if (!ok) {
            return status::kRegistrationFailed;
        }
    }
    return status::kOk;
}

std::int32_t unregisterServer(registry::Registry& store, registry::Root root, const TypeLibrary& library) {
    bool ok = true;
    // A key that is already gone counts as removed, so unregistering twice still gives kOk.
    const auto removed = [](registry::Status s) {
        return s == registry::Status::kSuccess || s == registry::Status::kKeyNotFound;
    };
    for (const Registered& c : classesOf(library)) {
        // The deletion stands left of && so that it runs even after an earlier failure. Just the
        // class key is named here; InprocServer32 and ProgID beneath it go with it.
        ok = removed(store.deleteKey(root, clsidKey(c.clsid))) && ok;
        if (!c.progId.isEmpty()) {
            ok = removed(store.deleteKey(root, progIdKey(c.progId))) && ok;
        }
    }
    return ok ? status::kOk : status::kRegistrationFailed;
}

std::optional<QUuid> registeredClsid(registry::Registry& store, QStringView progId) {
    const auto text = eitherRoot([&](registry::Root root) {
        return readDefault(store, root, progIdKey(progId.toString()) + "\\CLSID");
    });
    if (!text) {
        return std::nullopt;
    }
    // QUuid::fromString gives a null id for malformed text, which is reported like a missing
    // entry.
    const QUuid clsid = QUuid::fromString(*text);
    if (clsid.isNull()) {
        return std::nullopt;
    }
    return clsid;
}

std::optional<QString> registeredLibrary(registry::Registry& store, const QUuid& clsid) {
    return eitherRoot(
        [&](registry::Root root) { return readDefault(store, root, clsidKey(clsid) + "\\InprocServer32"); });
}

QString libraryPathOf(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    // The loader may record a relative name, so it is made absolute against the current directory,
    // as a registered path has to work from other directories too.
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

}  // namespace components
