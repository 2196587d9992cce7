#pragma once

#include <QString>
#include <QWidget>

#include "components/platform_components_export.h"
#include "property_bag.h"
#include "type_info.h"
#include "variant.h"

namespace components {

enum class InvokeStatus {
    Ok,
    UnknownMember,  // no member with that DISPID or name
    WrongKind,      // the member exists, but not as a method / get / put
    WrongArgumentCount,
    TypeMismatch,  // an argument does not convert to its parameter's type
    NotBound,      // the type information names a member the object does not implement
    Failed,        // the object refused the call (a property write that did not take)
};

struct InvokeResult {
    InvokeStatus status = InvokeStatus::Ok;
    Variant value;    // the result; Empty for members that return nothing and on failure
    QString message;  // why it failed

    [[nodiscard]] bool ok() const { return status == InvokeStatus::Ok; }
};

// The base of every windowed control. Members are reached by the DISPIDs of the control's default
// interface (late binding by name resolves to a DISPID first); the frozen type information names
// each member, and the call lands on the Q_PROPERTY or Q_INVOKABLE of that name. Arguments and
// results are Variants converted to the declared types; by-reference arguments are written back.
// A bad call (unknown id, wrong kind, wrong count or type) gives an error result, never a crash.
class PLATFORM_COMPONENTS_EXPORT Control : public QWidget {
    Q_OBJECT
  public:
    // `library` must outlive the control and describe `clsid` (checked with assert).
    Control(const TypeLibrary& library, const QUuid& clsid, QWidget* parent);

    [[nodiscard]] const TypeLibrary& typeLibrary() const { return library_; }
    [[nodiscard]] const ClassInfo& classInfo() const { return class_; }
    [[nodiscard]] const InterfaceInfo& dispatchInterface() const { return *dispatch_; }
    [[nodiscard]] const InterfaceInfo& eventInterface() const { return *events_; }
    [[nodiscard]] bool supportsInterface(const QUuid& iid) const;

    InvokeResult invoke(DispId dispId, MemberKind kind, Arguments& args);
    InvokeResult invoke(QStringView name, MemberKind kind, Arguments& args);

    // Members of the default interface that have no matching meta-object member, as readable
    // lines; empty when the binding is complete.
    [[nodiscard]] QStringList bindingErrors() const;

    // Host callbacks: a new instance, one loaded from stored settings, one being saved.
    virtual void InitProperties() = 0;
    virtual void ReadProperties(const PropertyBag& bag) = 0;
    virtual void WriteProperties(PropertyBag& bag) const = 0;

  Q_SIGNALS:
    // An event of the event interface. Connect directly: handlers may change `args`, and the
    // changes reach the raiser's variables when raiseEvent() returns.
    void eventRaised(components::DispId dispId, components::Arguments& args);
    // A persisted setting changed; `key` is its store key.
    void propertyChanged(const QString& key);

  protected:
    // Raises the event with that DISPID of the event interface (assert: it exists and `args` has
    // its parameter count).
    void raiseEvent(DispId dispId, Arguments& args);
    void notifyPropertyChanged(const QString& key);

  private:
    InvokeResult invokeProperty(const MemberInfo& member, Arguments& args);
    InvokeResult invokeMethod(const MemberInfo& member, Arguments& args);

    const TypeLibrary& library_;
    const ClassInfo& class_;
    const InterfaceInfo* dispatch_;
    const InterfaceInfo* events_;
};

}  // namespace components
