#pragma once

#include <QString>
#include <QUuid>
#include <cstdint>
#include <optional>
#include <vector>

#include "components/platform_components_export.h"
#include "variant.h"

// Type information: the frozen, public description of a component library. DISPIDs are the ids
// hosts call by; they are written here once and never derived from meta-object indexes.
namespace components {

using DispId = std::int32_t;

enum class MemberKind { Method, PropertyGet, PropertyPut };

struct Parameter {
    QString name;
    VariantType type = VariantType::Empty;
    bool byReference = false;
};

struct MemberInfo {
    QString name;
    MemberKind kind = MemberKind::Method;
    DispId dispId = 0;
    std::vector<Parameter> parameters;
    VariantType result = VariantType::Empty;  // Empty: the member returns nothing
    bool hidden = false;
    QString helpString;  // empty: none
};

// Interface attributes.
enum InterfaceFlag : unsigned {
    kDual = 1U << 0,  // callable by DISPID and directly
    kHidden = 1U << 1,
    kNonExtensible = 1U << 2,  // no members beyond the ones listed
    kDispatchOnly = 1U << 3,   // an event interface: callable by DISPID only
};

struct PLATFORM_COMPONENTS_EXPORT InterfaceInfo {
    QString name;
    QUuid iid;
    unsigned flags = 0;
    std::vector<MemberInfo> members;  // in slot order

    // The member with that DISPID and kind, or null.
    [[nodiscard]] const MemberInfo* find(DispId dispId, MemberKind kind) const;
    // Any member with that DISPID, or null.
    [[nodiscard]] const MemberInfo* find(DispId dispId) const;
    // The DISPID of the member named `name` without regard to case, or nothing.
    [[nodiscard]] std::optional<DispId> dispIdOf(QStringView memberName) const;
};

struct ClassInfo {
    QString name;
    QString progId;
    QUuid clsid;
    bool isControl = false;
    QUuid defaultInterface;
    QUuid defaultEventSource;
    std::vector<QUuid> propertyPages;  // page class ids, in the order the control names them
};

// A property page class: a class whose interface has no members.
struct PageClassInfo {
    QString name;
    QUuid clsid;
    QString interfaceName;
    QUuid iid;
};

struct PLATFORM_COMPONENTS_EXPORT TypeLibrary {
    QString name;
    QUuid libid;
    std::uint16_t majorVersion = 0;
    std::uint16_t minorVersion = 0;
    std::uint32_t locale = 0;
    QString helpString;
    bool isControlLibrary = false;
    std::vector<ClassInfo> classes;
    std::vector<InterfaceInfo> interfaces;
    std::vector<PageClassInfo> pageClasses;

    [[nodiscard]] const InterfaceInfo* findInterface(const QUuid& iid) const;
    [[nodiscard]] const ClassInfo* findClass(const QUuid& clsid) const;
    [[nodiscard]] const PageClassInfo* findPageClass(const QUuid& clsid) const;
};

PLATFORM_COMPONENTS_EXPORT QString kindName(MemberKind kind);

}  // namespace components
