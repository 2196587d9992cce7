#pragma once

#include <components/platform_components_export.h>
#include <components/type_info.h>

#include <QString>
#include <QUuid>
#include <cstdint>
#include <optional>

namespace registry {
class Registry;
enum class Root : std::uint32_t;
}  // namespace registry

// Registration of a component library in the registry, for hosts that do not keep the library
// beside their program. Each class of the library is written as
//   Software\Classes\<progId>\CLSID                  (default) = "{clsid}"   (classes with a program id)
//   Software\Classes\CLSID\{clsid}                   (default) = class name
//   Software\Classes\CLSID\{clsid}\InprocServer32    (default) = library path
//   Software\Classes\CLSID\{clsid}\ProgID            (default) = program id
// and unregistering removes exactly those keys.
namespace components {

// Results are status::kOk or status::kRegistrationFailed.
PLATFORM_COMPONENTS_EXPORT std::int32_t registerServer(registry::Registry& store, registry::Root root,
                                                       const TypeLibrary& library,
                                                       const QString& libraryPath);
PLATFORM_COMPONENTS_EXPORT std::int32_t unregisterServer(registry::Registry& store, registry::Root root,
                                                         const TypeLibrary& library);

// Lookups, per user first, then system-wide.
PLATFORM_COMPONENTS_EXPORT std::optional<QUuid> registeredClsid(registry::Registry& store,
                                                                QStringView progId);
PLATFORM_COMPONENTS_EXPORT std::optional<QString> registeredLibrary(registry::Registry& store,
                                                                    const QUuid& clsid);

// The file of the shared library that holds `address` (an entry point of it).
PLATFORM_COMPONENTS_EXPORT QString libraryPathOf(const void* address);

}  // namespace components
