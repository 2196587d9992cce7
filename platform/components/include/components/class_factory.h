#pragma once

#include <QUuid>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <span>

#include "components/platform_components_export.h"
#include "type_info.h"

// What a component library hands out through DllGetClassObject, and the status codes of the four
// entry points every component library exports:
//   std::int32_t DllGetClassObject(const QUuid* clsid, const QUuid* iid, void** object);
//   std::int32_t DllCanUnloadNow();
//   std::int32_t DllRegisterServer();
//   std::int32_t DllUnregisterServer();
namespace components {

namespace status {
inline constexpr std::int32_t kOk = 0;
inline constexpr std::int32_t kFalse = 1;  // DllCanUnloadNow: instances or locks are alive
inline constexpr std::int32_t kNoInterface = static_cast<std::int32_t>(0x80004002);
inline constexpr std::int32_t kPointer = static_cast<std::int32_t>(0x80004003);  // a null argument
inline constexpr std::int32_t kClassNotAvailable = static_cast<std::int32_t>(0x80040111);
inline constexpr std::int32_t kRegistrationFailed = static_cast<std::int32_t>(0x80040201);
}  // namespace status

// The interface id a caller asks DllGetClassObject for.
inline const QUuid kClassFactoryIid{0x5f4b3c0e, 0x8d1a, 0x4c6e, 0x9b, 0x27, 0x61,
                                    0x0d,       0x42,   0xa8,   0x73, 0xe1};

// The Qt plugin IID under which a component library describes its classes in its metadata, so a
// host can find the library of a class without loading every library it sees.
inline constexpr char kComponentServerIid[] = "org.tavoliere.ComponentServer/1.0";

// Counts what keeps a component library in use: live instances and host locks.
class PLATFORM_COMPONENTS_EXPORT ServerLifetime {
  public:
    void addInstance(QObject& instance);  // counted until `instance` is destroyed
    void lock(bool lock);
    [[nodiscard]] bool canUnload() const { return instances_ == 0 && locks_ == 0; }

  private:
    int instances_ = 0;
    int locks_ = 0;
};

class PLATFORM_COMPONENTS_EXPORT ClassFactory {
  public:
    virtual ~ClassFactory() = default;
    [[nodiscard]] virtual QUuid clsid() const = 0;
    [[nodiscard]] virtual const TypeLibrary& typeLibrary() const = 0;
    // A new instance: a Control for a control class, a PropertyPage for a page class. It belongs
    // to `parent`, or to the caller when `parent` is null.
    virtual QWidget* createInstance(QWidget* parent) = 0;
    // Keeps the library in use while locked.
    virtual void lockServer(bool lock) = 0;
};

// The one factory a library needs per class: makes widgets with `make` and counts them.
class PLATFORM_COMPONENTS_EXPORT WidgetClassFactory final : public ClassFactory {
  public:
    using Maker = std::function<QWidget*(QWidget* parent)>;
    WidgetClassFactory(const TypeLibrary& library, const QUuid& clsid, Maker make, ServerLifetime& lifetime);

    [[nodiscard]] QUuid clsid() const override { return clsid_; }
    [[nodiscard]] const TypeLibrary& typeLibrary() const override { return library_; }
    QWidget* createInstance(QWidget* parent) override;
    void lockServer(bool lock) override { lifetime_.lock(lock); }

  private:
    const TypeLibrary& library_;
    QUuid clsid_;
    Maker make_;
    ServerLifetime& lifetime_;
};

// DllGetClassObject's body: the factory of `clsid` among `factories`, asked for `iid`.
PLATFORM_COMPONENTS_EXPORT std::int32_t getClassObject(std::span<ClassFactory* const> factories,
                                                       const QUuid* clsid, const QUuid* iid, void** object);

}  // namespace components
