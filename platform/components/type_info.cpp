/*
 * Looks up members, interfaces, classes and page classes in the lists of a type library. The
 * searches are linear and return the first match, so list order decides between duplicates. Found
 * items come back as pointers into the lists, which stay valid only while the library lives and
 * its list is not changed; a miss gives null, or an empty optional for a name.
 */
#include <components/type_info.h>

#include <algorithm>

namespace components {

// A property's getter and setter share one id, so the kind is needed to pick between them.
const MemberInfo* InterfaceInfo::find(DispId dispId, MemberKind kind) const {
    const auto it = std::find_if(members.begin(), members.end(),
                                 [&](const MemberInfo& m) { return m.dispId == dispId && m.kind == kind; });
    return it == members.end() ? nullptr : &*it;
}

// Without a kind, the entry listed first wins, which for a property may be either its getter or
// its setter.
const MemberInfo* InterfaceInfo::find(DispId dispId) const {
    const auto it =
        std::find_if(members.begin(), members.end(), [&](const MemberInfo& m) { return m.dispId == dispId; });
    return it == members.end() ? nullptr : &*it;
}

std::optional<DispId> InterfaceInfo::dispIdOf(QStringView memberName) const {
    const auto it = std::find_if(members.begin(), members.end(), [&](const MemberInfo& m) {
        // Names match without regard to case, so "label" finds "Label".
        return QStringView(m.name).compare(memberName, Qt::CaseInsensitive) == 0;
    });
    if (it == members.end()) {
        return std::nullopt;
    }
    return it->dispId;
}

const InterfaceInfo* TypeLibrary::findInterface(const QUuid& iid) const {
    const auto it =
        std::find_if(interfaces.begin(), interfaces.end(), [&](const auto& i) { return i.iid == iid; });
    return it == interfaces.end() ? nullptr : &*it;
}

const ClassInfo* TypeLibrary::findClass(const QUuid& clsid) const {
    const auto it =
        std::find_if(classes.begin(), classes.end(), [&](const auto& c) { return c.clsid == clsid; });
    return it == classes.end() ? nullptr : &*it;
}

const PageClassInfo* TypeLibrary::findPageClass(const QUuid& clsid) const {
    const auto it =
        std::find_if(pageClasses.begin(), pageClasses.end(), [&](const auto& p) { return p.clsid == clsid; });
    return it == pageClasses.end() ? nullptr : &*it;
}

QString kindName(MemberKind kind) {
    switch (kind) {
        case MemberKind::Method:
            return QStringLiteral("method");
        case MemberKind::PropertyGet:
            return QStringLiteral("property get");
        case MemberKind::PropertyPut:
            return QStringLiteral("property put");
    }
    // Reached only by a value outside the enumeration, which gives a null string.
    return {};
}

}  // namespace components
