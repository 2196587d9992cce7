#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>
#include <memory>

#include "class_factory.h"
#include "components/platform_components_export.h"
#include "control.h"
#include "property_page.h"

namespace registry {
class Registry;
}

namespace components {

enum class LoadError {
    None,
    LibraryMissing,      // the library that should hold the class is absent or does not load
    ClassNotRegistered,  // no library beside the program or in the registry provides the class
    InterfaceMissing,    // the class exists but does not provide the interface asked for
};

PLATFORM_COMPONENTS_EXPORT QString loadErrorName(LoadError error);

template <typename T>
struct Loaded {
    T* object = nullptr;  // belongs to the parent given, or to the caller when none
    LoadError error = LoadError::None;
    QString message;
    explicit operator bool() const { return object != nullptr; }
};

// Finds component classes and creates their instances. A class is looked for, in this order:
// among factories added in-process, in the component libraries of the search folders (found by
// the metadata they carry, read without loading them), then in the registry (program id -> class
// id -> library path, per user first, then system-wide). Libraries stay loaded for the life of the
// process, since instances may outlive the loader. Copies share what the loader found and loaded:
// a ControlSite keeps one, so a site may outlive the loader it was made with. Use it on the
// user-interface thread only.
class PLATFORM_COMPONENTS_EXPORT ComponentLoader {
  public:
    // `registry` may be null: then only in-process factories and the search folders count.
    explicit ComponentLoader(QStringList searchFolders = defaultSearchFolders(),
                             registry::Registry* registry = nullptr);

    // The program's own folder, then each folder named in the environment variable
    // SONARELLO_COMPONENT_PATH (separated by ":"), then the folder where component libraries are
    // installed, found beside this framework library's own file (<libdir>/sonarello), so a
    // prefix that is moved elsewhere still works.
    static QStringList defaultSearchFolders();

    // The machine's registry (per user, then system-wide) for the registry route:
    // ComponentLoader loader(ComponentLoader::defaultSearchFolders(), ComponentLoader::systemRegistry());
    static registry::Registry* systemRegistry();

    // Makes a class available without a library (a host that links a component in, or a test).
    void addFactory(ClassFactory& factory);

    // `nameOrClsid` is a program id ("SonarelloLib.Sonarello") or a class id ("{...}"). `iid` is
    // the interface wanted; null means the class's default interface.
    Loaded<Control> createControl(QStringView nameOrClsid, QWidget* parent, const QUuid& iid = {});
    Loaded<PropertyPage> createPropertyPage(const QUuid& clsid, QWidget* parent);

  private:
    class State;
    std::shared_ptr<State> state_;
};

}  // namespace components
