/*
 * Carries out calls on a control that its type library describes, by way of Qt's meta-object.
 * invoke finds the member in the default interface, checks and converts the arguments, and passes
 * them to invokeProperty or invokeMethod, which look up the Qt member of the same name. Values go
 * from Variant to native C++ types and back, and by-reference arguments return in the caller's
 * list. bindingErrors compares type library and meta-object without calling anything. Events leave
 * through the eventRaised signal.
 */
#include <components/control.h>

#include <QMetaMethod>
#include <QMetaProperty>
#include <cassert>
#include <variant>

namespace components {
namespace {

using NativeValue = std::variant<std::monostate, bool, std::int16_t, std::int32_t, QString>;

// These ids are compared with those of the meta-object. Empty maps to Void because that is what a
// method without a result returns.
int metaTypeOf(VariantType type) {
    switch (type) {
        case VariantType::Boolean:
            return QMetaType::Bool;
        case VariantType::Int16:
            return QMetaType::Short;
        case VariantType::Int32:
            return QMetaType::Int;
        case VariantType::Text:
            return QMetaType::QString;
        case VariantType::Empty:
            return QMetaType::Void;
    }
    return QMetaType::UnknownType;
}

// The meta-type of a parameter's type name; moc keeps fixed-width aliases as they were written.
int metaTypeOfName(const QByteArray& name) {
    if (name == "std::int32_t" || name == "int32_t") {
        return QMetaType::Int;
    }
    if (name == "std::int16_t" || name == "int16_t") {
        return QMetaType::Short;
    }
    return QMetaType::fromName(name).id();
}

// The type held must be exactly the one the invoked method expects, since that method reads it
// through a bare pointer: a Boolean becomes a C++ bool, an Int16 a 16-bit integer. Empty gives
// monostate.
NativeValue toNative(const Variant& value) {
    switch (value.type()) {
        case VariantType::Boolean:
            return value.toBool();
        case VariantType::Int16:
            return static_cast<std::int16_t>(value.toInt32());
        case VariantType::Int32:
            return value.toInt32();
        case VariantType::Text:
            return value.toText();
        case VariantType::Empty:
            break;
    }
    return {};
}

Variant fromNative(const NativeValue& value) {
    return std::visit(
        [](const auto& v) -> Variant {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return {};
            } else if constexpr (std::is_same_v<T, bool>) {
                return toBoolean(v);
            } else {
                return v;
            }
        },
        value);
}

// The address is that of the value held, not of the variant around it. It is good only while the
// variant stays in place and keeps its type.
void* addressOf(NativeValue& value) {
    return std::visit([](auto& v) -> void* { return &v; }, value);
}

// An invalid QVariant converts to false, 0 or empty text, which emptyNative uses to make a result
// slot of the right type.
Variant fromQVariant(const QVariant& value, VariantType type) {
    switch (type) {
        case VariantType::Boolean:
            return toBoolean(value.toBool());
        case VariantType::Int16:
            return static_cast<std::int16_t>(value.toInt());
        case VariantType::Int32:
            return static_cast<std::int32_t>(value.toInt());
        case VariantType::Text:
            return value.toString();
        case VariantType::Empty:
            break;
    }
    return {};
}

// A place for a result of `type`: the value nothing converts to.
NativeValue emptyNative(VariantType type) { return toNative(fromQVariant(QVariant(), type)); }

QVariant toQVariant(const Variant& value) {
    return std::visit(
        [](const auto& v) -> QVariant {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) {
                return {};
            } else {
                return QVariant::fromValue(v);
            }
        },
        toNative(value));
}

// The search runs backwards because a meta-object numbers inherited methods first, so a derived
// class's method is found before one of the same name in its base. Signals and slots are passed
// over. Parameters are not compared: of several overloads the one with the highest index is taken.
int findMethod(const QMetaObject& meta, const QString& name) {
    const QByteArray wanted = name.toLatin1();
    for (int i = meta.methodCount() - 1; i >= 0; --i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() == QMetaMethod::Method && method.name() == wanted) {
            return i;
        }
    }
    return -1;
}

const MemberInfo* anyKind(const InterfaceInfo& info, DispId dispId) { return info.find(dispId); }

InvokeResult failure(InvokeStatus status, QString message) { return {status, {}, std::move(message)}; }

}  // namespace

Control::Control(const TypeLibrary& library, const QUuid& clsid, QWidget* parent)
    : QWidget(parent),
      library_(library),
      class_(*library.findClass(clsid)),
      dispatch_(library.findInterface(class_.defaultInterface)),
      events_(library.findInterface(class_.defaultEventSource)) {
    assert(library.findClass(clsid) != nullptr && dispatch_ != nullptr && events_ != nullptr);
}

bool Control::supportsInterface(const QUuid& iid) const {
    return iid == dispatch_->iid || iid == events_->iid;
}

InvokeResult Control::invoke(QStringView name, MemberKind kind, Arguments& args) {
    const auto dispId = dispatch_->dispIdOf(name);
    if (!dispId) {
        return failure(InvokeStatus::UnknownMember, QStringLiteral("no member named %1").arg(name));
    }
    return invoke(*dispId, kind, args);
}

InvokeResult Control::invoke(DispId dispId, MemberKind kind, Arguments& args) {
    // The kind takes part in this lookup. If it finds nothing, a second lookup by id alone tells a
    // member used in the wrong way from an id that does not exist.
    const MemberInfo* member = dispatch_->find(dispId, kind);
    if (member == nullptr) {
        const MemberInfo* other = anyKind(*dispatch_, dispId);
        if (other == nullptr) {
            // The cast to unsigned prints negative ids as eight hex digits: 5 gives 0x00000005 and
            // -1 gives 0xffffffff.
            return failure(InvokeStatus::UnknownMember,
                           QStringLiteral("no member with DISPID 0x%1")
                               .arg(static_cast<std::uint32_t>(dispId), 8, 16, QChar(u'0')));
        }
        return failure(InvokeStatus::WrongKind,
                       QStringLiteral("%1 has no %2").arg(other->name, kindName(kind)));
    }
    if (args.size() != member->parameters.size()) {
        return failure(InvokeStatus::WrongArgumentCount, QStringLiteral("%1 takes %2 argument(s), got %3")
                                                             .arg(member->name)
                                                             .arg(member->parameters.size())
                                                             .arg(args.size()));
    }
    // Conversion happens in the caller's list, so after this loop each argument has its
    // parameter's declared type, which toNative depends on. If argument 3 does not convert,
    // arguments 1 and 2 stay converted.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const Parameter& parameter = member->parameters[i];
        auto converted = args[i].convertedTo(parameter.type);
        if (!converted) {
            return failure(InvokeStatus::TypeMismatch,
                           QStringLiteral("%1: argument %2 (%3) must be %4, got %5")
                               .arg(member->name)
                               .arg(i + 1)
                               .arg(parameter.name, typeName(parameter.type), typeName(args[i].type())));
        }
        args[i] = std::move(*converted);
    }
    return member->kind == MemberKind::Method ? invokeMethod(*member, args) : invokeProperty(*member, args);
}

InvokeResult Control::invokeProperty(const MemberInfo& member, Arguments& args) {
    // metaObject is virtual and gives the meta-object of the most derived class, so properties
    // declared by a concrete control are found from this base class.
    const QMetaObject& meta = *metaObject();
    const int index = meta.indexOfProperty(member.name.toLatin1().constData());
    if (index < 0) {
        return failure(InvokeStatus::NotBound,
                       QStringLiteral("%1 has no method behind it in this control").arg(member.name));
    }
    const QMetaProperty property = meta.property(index);
    if (member.kind == MemberKind::PropertyGet) {
        // The result takes the type the type library declares, so an int property behind an Int16
        // member comes back as Int16.
        return {InvokeStatus::Ok, fromQVariant(property.read(this), member.result), {}};
    }
    // invoke has matched the argument count to the member's parameters, so front exists as long as
    // the type library gives a property put its one parameter.
    if (!property.write(this, toQVariant(args.front()))) {
        return failure(InvokeStatus::Failed, QStringLiteral("%1 could not be written").arg(member.name));
    }
    return {};
}

InvokeResult Control::invokeMethod(const MemberInfo& member, Arguments& args) {
    const int index = findMethod(*metaObject(), member.name);
    if (index < 0) {
        return failure(InvokeStatus::NotBound,
                       QStringLiteral("%1 has no method behind it in this control").arg(member.name));
    }
    // The meta-object call takes pointers to the native values; by-reference parameters bind to
    // them directly, so their new values can be copied back afterwards.
    std::vector<NativeValue> natives;
    // Slot 0 is the result, as the meta-object call requires, and argument i sits in slot i + 1:
    // two arguments a and b give result, a, b.
    natives.reserve(args.size() + 1);
    natives.push_back(emptyNative(member.result));
    for (const Variant& arg : args) {
        natives.push_back(toNative(arg));
    }
    std::vector<void*> argv;
    argv.reserve(natives.size());
    // Addresses are taken only after the last value has been added, because growth of the vector
    // could move the values and leave the pointers dangling.
    for (NativeValue& native : natives) {
        argv.push_back(addressOf(native));
    }
    // A method without a result has nothing to store, and a null first pointer says so.
    if (member.result == VariantType::Empty) {
        argv.front() = nullptr;
    }
    // The call runs at once in this thread and does not check the types behind the pointers. A
    // method whose signature differs from the type library would misread them; bindingErrors is
    // the check that finds such a method.
    QMetaObject::metacall(this, QMetaObject::InvokeMetaMethod, index, argv.data());
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Only by-reference parameters are copied back; for the others the caller keeps the
        // converted argument that was passed in.
        if (member.parameters[i].byReference) {
            args[i] = fromNative(natives[i + 1]);
        }
    }
    return {InvokeStatus::Ok, fromNative(natives.front()), {}};
}

// Gives one text for each mismatch between the default interface and the meta-object, and an empty
// list if there is none. Events are not compared.
QStringList Control::bindingErrors() const {
    QStringList errors;
    const QMetaObject& meta = *metaObject();
    for (const MemberInfo& member : dispatch_->members) {
        if (member.kind != MemberKind::Method) {
            const int index = meta.indexOfProperty(member.name.toLatin1().constData());
            const bool put = member.kind == MemberKind::PropertyPut;
            // A put declares its type as its first parameter, a get as its result.
            const VariantType type = put ? member.parameters.at(0).type : member.result;
            // An int property may stand behind an Int16 member because property access goes
            // through QVariant, which converts. Methods get no such leeway below, since their
            // arguments are passed as bare pointers.
            if (index < 0) {
                errors << QStringLiteral("%1: no property").arg(member.name);
            } else if (meta.property(index).metaType().id() != metaTypeOf(type) &&
                       !(type == VariantType::Int16 &&
                         meta.property(index).metaType().id() == QMetaType::Int)) {
                errors << QStringLiteral("%1: property type %2")
                              .arg(member.name, meta.property(index).typeName());
            }
            continue;
        }
        const int index = findMethod(meta, member.name);
        if (index < 0) {
            errors << QStringLiteral("%1: no invokable method").arg(member.name);
            continue;
        }
        const QMetaMethod method = meta.method(index);
        if (method.returnMetaType().id() != metaTypeOf(member.result)) {
            errors << QStringLiteral("%1: returns %2").arg(member.name, method.typeName());
        }
        if (method.parameterCount() != static_cast<int>(member.parameters.size())) {
            errors << QStringLiteral("%1: takes %2 parameters").arg(member.name).arg(method.parameterCount());
            // With differing counts the loop below could index past the declared parameters.
            continue;
        }
        for (int i = 0; i < method.parameterCount(); ++i) {
            const Parameter& parameter = member.parameters[static_cast<std::size_t>(i)];
            // Qt's normalized signatures drop const references but keep plain ones, so a trailing
            // & marks a parameter the method can write to. "std::int32_t&" is by reference with
            // the base name "std::int32_t".
            QByteArray name = method.parameterTypeName(i);
            const bool byReference = name.endsWith('&');
            if (byReference) {
                name.chop(1);
            }
            if (byReference != parameter.byReference || metaTypeOfName(name) != metaTypeOf(parameter.type)) {
                errors << QStringLiteral("%1: parameter %2 is %3")
                              .arg(member.name)
                              .arg(i + 1)
                              .arg(QString::fromLatin1(method.parameterTypeName(i)));
            }
        }
    }
    return errors;
}

void Control::raiseEvent(DispId dispId, Arguments& args) {
    // The lookup serves the assertion alone, which vanishes in builds with NDEBUG. Unlike invoke,
    // this converts nothing: the control must pass arguments in their declared types.
    [[maybe_unused]] const MemberInfo* event = events_->find(dispId);
    assert(event != nullptr && event->parameters.size() == args.size());
    Q_EMIT eventRaised(dispId, args);
}

void Control::notifyPropertyChanged(const QString& key) { Q_EMIT propertyChanged(key); }

}  // namespace components
