/*
 * Finds the factory of a component class by ProgID or class id and makes controls and property
 * pages with it. A lookup tries the factories added in process, then the classes named in the
 * metadata of libraries in the search folders, then the registry, and the first match decides.
 * Copies of a loader share one State, so factories, scan results and loaded libraries are common
 * to them. Failures come back as a LoadError with a message and a null object.
 */
#include <components/component_loader.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>
#include <algorithm>
#include <vector>

#include "registration.h"
#include "registry.h"

namespace components {
namespace {

using GetClassObject = std::int32_t (*)(const QUuid*, const QUuid*, void**);

QString clsidText(const QUuid& clsid) { return clsid.toString(QUuid::WithBraces).toUpper(); }

}  // namespace

// What every copy of a loader shares: the search, the classes found and the libraries loaded.
class ComponentLoader::State {
  public:
    State(QStringList folders, registry::Registry* registry)
        : folders_(std::move(folders)), registry_(registry) {}
    // Deleting a QLibrary does not unload it, so the code behind controls that are still alive
    // stays mapped after the last copy of the loader is gone.
    ~State() { qDeleteAll(libraries_); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    struct Found {
        ClassFactory* factory = nullptr;
        LoadError error = LoadError::None;
        QString message;
    };

    // The pointer is kept without ownership, so the factory must outlive every copy of the loader.
    // If two factories serve the same class, the one added first is found.
    void addFactory(ClassFactory& factory) { inProcess_.push_back(&factory); }
    Found findFactory(QStringView nameOrClsid);

  private:
    struct LibraryClass {
        QString libraryPath;
        QUuid clsid;
        QString progId;
    };

    Found factoryFromLibrary(const QString& path, const QUuid& clsid);
    std::optional<QUuid> clsidFromRegistry(QStringView progId) const;
    std::optional<QString> libraryFromRegistry(const QUuid& clsid) const;
    void scanFolders();

    QStringList folders_;
    registry::Registry* registry_;
    std::vector<ClassFactory*> inProcess_;
    std::vector<LibraryClass> libraryClasses_;
    bool scanned_ = false;
    // One QLibrary for each path, owned here and created the first time a class of that library is
    // wanted.
    QHash<QString, QLibrary*> libraries_;
};

QString loadErrorName(LoadError error) {
    switch (error) {
        case LoadError::None:
            return QStringLiteral("no error");
        case LoadError::LibraryMissing:
            return QStringLiteral("library missing");
        case LoadError::ClassNotRegistered:
            return QStringLiteral("class not registered");
        case LoadError::InterfaceMissing:
            return QStringLiteral("interface missing");
    }
    return {};
}

ComponentLoader::ComponentLoader(QStringList searchFolders, registry::Registry* registry)
    : state_(std::make_shared<State>(std::move(searchFolders), registry)) {}

// The order of the list is the order of precedence: the application's folder, the folders of the
// environment variable, then the component folder next to the framework library. Paths are cleaned
// so that "/a/b/" and "/a/b" count as duplicates, of which the first stays.
QStringList ComponentLoader::defaultSearchFolders() {
    QStringList folders{QCoreApplication::applicationDirPath()};
    const QString fromEnvironment = qEnvironmentVariable(SONARELLO_PATH_VARIABLE);
    for (const QString& folder : fromEnvironment.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        folders << QDir::cleanPath(folder);
    }
    const QString framework =
        libraryPathOf(reinterpret_cast<const void*>(&ComponentLoader::defaultSearchFolders));
    if (!framework.isEmpty()) {
        folders << QDir::cleanPath(QFileInfo(framework).absolutePath() + QLatin1Char('/') +
                                   QLatin1String(SONARELLO_COMPONENT_FOLDER));
    }
    folders.removeDuplicates();
    return folders;
}

registry::Registry* ComponentLoader::systemRegistry() { return &registry::systemRegistry(); }

void ComponentLoader::addFactory(ClassFactory& factory) { state_->addFactory(factory); }

void ComponentLoader::State::scanFolders() {
    if (scanned_) {
        return;
    }
    // The folders are read once per State, even if nothing is found, so a library installed later
    // is not seen by this loader or its copies.
    scanned_ = true;
    QStringList seen;
    for (const QString& folder : folders_) {
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Readable, QDir::Name);
        for (const QFileInfo& file : files) {
            if (!QLibrary::isLibrary(file.fileName())) {
                continue;
            }
            // The canonical path resolves symbolic links, so libx.so and libx.so.1 pointing at one
            // file are listed once.
            const QString path = file.canonicalFilePath();
            if (seen.contains(path)) {
                continue;
            }
            seen << path;
            // Reads the library's metadata section; the library itself is not loaded.
            const QJsonObject meta = QPluginLoader(path).metaData();
            // A library without Qt plugin metadata gives an empty object and drops out here
            // without any of its code having run.
            if (meta.value(QLatin1String("IID")).toString() != QLatin1String(kComponentServerIid)) {
                continue;
            }
            const QJsonArray classes =
                meta.value(QLatin1String("MetaData")).toObject().value(QLatin1String("classes")).toArray();
            for (const auto& entry : classes) {
                const QJsonObject c = entry.toObject();
                const QUuid clsid = QUuid::fromString(c.value(QLatin1String("clsid")).toString());
                // Unreadable text gives a null id. It must not be listed, because findFactory also
                // has a null id when it is asked for a ProgID and would match such an entry.
                if (!clsid.isNull()) {
                    libraryClasses_.push_back({path, clsid, c.value(QLatin1String("progId")).toString()});
                }
            }
        }
    }
}

std::optional<QUuid> ComponentLoader::State::clsidFromRegistry(QStringView progId) const {
    if (registry_ == nullptr) {
        return std::nullopt;
    }
    return registeredClsid(*registry_, progId);
}

std::optional<QString> ComponentLoader::State::libraryFromRegistry(const QUuid& clsid) const {
    if (registry_ == nullptr) {
        return std::nullopt;
    }
    return registeredLibrary(*registry_, clsid);
}

// Text that is no class id parses to a null id, so each candidate is compared both by id and by
// name. An empty ProgID is never a match, which keeps an empty name from finding a class that has
// none.
ComponentLoader::State::Found ComponentLoader::State::findFactory(QStringView nameOrClsid) {
    const QUuid asClsid = QUuid::fromString(nameOrClsid);
    const auto sameName = [&](const QString& progId) {
        return !progId.isEmpty() && QStringView(progId).compare(nameOrClsid, Qt::CaseInsensitive) == 0;
    };
    for (ClassFactory* factory : inProcess_) {
        const ClassInfo* info = factory->typeLibrary().findClass(factory->clsid());
        if (factory->clsid() == asClsid || (info != nullptr && sameName(info->progId))) {
            return {factory, {}, {}};
        }
    }
    // The scan waits until the factories in process have failed to match, so a program that uses
    // only those never reads the folders.
    scanFolders();
    const auto beside =
        std::find_if(libraryClasses_.begin(), libraryClasses_.end(),
                     [&](const LibraryClass& c) { return c.clsid == asClsid || sameName(c.progId); });
    // A match in the folders is final: if that library then fails to load, its error is returned
    // and the registry is not asked.
    if (beside != libraryClasses_.end()) {
        return factoryFromLibrary(beside->libraryPath, beside->clsid);
    }

    // The registry is searched in two steps, ProgID to class id and class id to library path; a
    // class id given directly skips the first. Without a registry both steps give nothing and the
    // class counts as not registered.
    const std::optional<QUuid> clsid =
        asClsid.isNull() ? clsidFromRegistry(nameOrClsid) : std::optional(asClsid);
    const std::optional<QString> library = clsid ? libraryFromRegistry(*clsid) : std::nullopt;
    if (!library) {
        return {nullptr, LoadError::ClassNotRegistered,
                QStringLiteral("class %1 is not provided by any component library in %2 nor registered")
                    .arg(nameOrClsid, folders_.join(QLatin1String(", ")))};
    }
    return factoryFromLibrary(*library, *clsid);
}

ComponentLoader::State::Found ComponentLoader::State::factoryFromLibrary(const QString& path,
                                                                         const QUuid& clsid) {
    if (!QFileInfo::exists(path)) {
        return {nullptr, LoadError::LibraryMissing,
                QStringLiteral("library %1 of class %2 does not exist").arg(path, clsidText(clsid))};
    }
    // The reference points into the hash, where a new path starts as null, so the assignment below
    // also stores the library for later calls.
    QLibrary*& library = libraries_[path];
    if (library == nullptr) {
        library = new QLibrary(path);
    }
    if (!library->load()) {
        return {nullptr, LoadError::LibraryMissing,
                QStringLiteral("library %1 does not load: %2").arg(path, library->errorString())};
    }
    const auto getClassObject = reinterpret_cast<GetClassObject>(library->resolve("DllGetClassObject"));
    if (getClassObject == nullptr) {
        return {nullptr, LoadError::LibraryMissing,
                QStringLiteral("library %1 is not a component library (no DllGetClassObject)").arg(path)};
    }
    void* object = nullptr;
    const std::int32_t result = getClassObject(&clsid, &kClassFactoryIid, &object);
    // Metadata or the registry may name a class that the library itself does not serve. That is
    // told apart from a library that knows the class but hands out no factory, which is the next
    // case.
    if (result == status::kClassNotAvailable) {
        return {nullptr, LoadError::ClassNotRegistered,
                QStringLiteral("library %1 does not provide class %2").arg(path, clsidText(clsid))};
    }
    if (result != status::kOk || object == nullptr) {
        return {nullptr, LoadError::InterfaceMissing,
                QStringLiteral("library %1 gives no class factory for %2").arg(path, clsidText(clsid))};
    }
    // The pointer travels as void*, so the library must have stored exactly a ClassFactory*, as
    // getClassObject does; a pointer to a derived type could have another address.
    return {static_cast<ClassFactory*>(object), {}, {}};
}

Loaded<Control> ComponentLoader::createControl(QStringView nameOrClsid, QWidget* parent, const QUuid& iid) {
    const State::Found found = state_->findFactory(nameOrClsid);
    if (found.factory == nullptr) {
        return {nullptr, found.error, found.message};
    }
    const ClassInfo* info = found.factory->typeLibrary().findClass(found.factory->clsid());
    // A null iid asks for the default interface of the class.
    const QUuid wanted = iid.isNull() && info != nullptr ? info->defaultInterface : iid;
    // The type library is consulted before anything is made, so a request for an interface the
    // class does not declare never constructs a widget.
    const bool offers =
        info != nullptr && (wanted == info->defaultInterface || wanted == info->defaultEventSource);
    if (!offers) {
        return {nullptr, LoadError::InterfaceMissing,
                QStringLiteral("class %1 has no interface %2").arg(nameOrClsid, clsidText(wanted))};
    }
    QWidget* instance = found.factory->createInstance(parent);
    auto* control = qobject_cast<Control*>(instance);
    // The cast gives null both for a widget of another kind, such as a property page, and for a
    // factory that made nothing. Deleting null does nothing, so one path serves both.
    if (control == nullptr || !control->supportsInterface(wanted)) {
        delete instance;
        return {nullptr, LoadError::InterfaceMissing,
                QStringLiteral("class %1 did not make a control with interface %2")
                    .arg(nameOrClsid, clsidText(wanted))};
    }
    return {control, {}, {}};
}

Loaded<PropertyPage> ComponentLoader::createPropertyPage(const QUuid& clsid, QWidget* parent) {
    // The id goes in as text and is parsed back by findFactory, so pages follow the same search
    // order as controls.
    const State::Found found = state_->findFactory(clsidText(clsid));
    if (found.factory == nullptr) {
        return {nullptr, found.error, found.message};
    }
    QWidget* instance = found.factory->createInstance(parent);
    auto* page = qobject_cast<PropertyPage*>(instance);
    if (page == nullptr) {
        delete instance;
        return {nullptr, LoadError::InterfaceMissing,
                QStringLiteral("class %1 is not a property page").arg(clsidText(clsid))};
    }
    return {page, {}, {}};
}

}  // namespace components
