/*
 * Serves factories by class id and counts what keeps a component server in use. getClassObject
 * picks a factory from the caller's list, and its createInstance makes a widget. ServerLifetime
 * counts that widget until it is destroyed, beside the locks taken by hand.
 */
#include <components/class_factory.h>

#include <algorithm>

namespace components {

void ServerLifetime::addInstance(QObject& instance) {
    ++instances_;
    QObject::connect(&instance, &QObject::destroyed, [this] { --instances_; });
}

void ServerLifetime::lock(bool lock) {
    if (lock) {
        ++locks_;
    } else if (locks_ > 0) {
        // The test above keeps an unlock without a matching lock from taking the count below zero.
        --locks_;
    }
}

WidgetClassFactory::WidgetClassFactory(const TypeLibrary& library, const QUuid& clsid, Maker make,
                                       ServerLifetime& lifetime)
    : library_(library), clsid_(clsid), make_(std::move(make)), lifetime_(lifetime) {}

QWidget* WidgetClassFactory::createInstance(QWidget* parent) {
    QWidget* instance = make_(parent);
    if (instance != nullptr) {
        lifetime_.addInstance(*instance);
    }
    return instance;
}

std::int32_t getClassObject(std::span<ClassFactory* const> factories, const QUuid* clsid, const QUuid* iid,
                            void** object) {
    if (object == nullptr || clsid == nullptr || iid == nullptr) {
        return status::kPointer;
    }
    *object = nullptr;
    const auto it = std::find_if(factories.begin(), factories.end(),
                                 [&](const ClassFactory* f) { return f->clsid() == *clsid; });
    if (it == factories.end()) {
        return status::kClassNotAvailable;
    }
    // An unknown class is reported before a wrong interface, and on both paths the caller's
    // pointer has already been set to null.
    if (*iid != kClassFactoryIid) {
        return status::kNoInterface;
    }
    *object = *it;
    return status::kOk;
}

}  // namespace components
