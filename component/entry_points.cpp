// The four entry points of the component library.
#include <components/class_factory.h>
#include <sonarello/sonarello_ids.h>

#include <array>

#include "midi_filename.h"
#include "registration.h"
#include "registry.h"
#include "sonarello.h"
#include "sonarello_export.h"
#include "sonarello_type_library.h"

namespace {

// Built on first use and shared by both factories and DllCanUnloadNow, so one object answers for
// the whole library. A separate count for each factory would let the unload check miss the other's
// objects.
components::ServerLifetime& lifetime() {
    static components::ServerLifetime counts;
    return counts;
}

// The factory is a local static because DllGetClassObject passes out its address, which must stay
// valid between calls.
components::WidgetClassFactory& sonarelloFactory() {
    static components::WidgetClassFactory factory(
        sonarello::typeLibrary(), sonarello::kClassId,
        [](QWidget* parent) { return new sonarello::Sonarello(parent); }, lifetime());
    return factory;
}

components::WidgetClassFactory& midiFilenameFactory() {
    static components::WidgetClassFactory factory(
        sonarello::typeLibrary(), sonarello::kMidiFilenamePageId,
        [](QWidget* parent) { return new sonarello::MidiFilename(parent); }, lifetime());
    return factory;
}

}  // namespace

extern "C" SONARELLO_EXPORT std::int32_t DllGetClassObject(const QUuid* clsid, const QUuid* iid,
                                                           void** object) {
    // Both factories are built on the first call, whichever class is asked for.
    const std::array<components::ClassFactory*, 2> factories{&sonarelloFactory(), &midiFilenameFactory()};
    return components::getClassObject(factories, clsid, iid, object);
}

extern "C" SONARELLO_EXPORT std::int32_t DllCanUnloadNow() {
    // kFalse tells the host to keep the library loaded.
    return lifetime().canUnload() ? components::status::kOk : components::status::kFalse;
}

extern "C" SONARELLO_EXPORT std::int32_t DllRegisterServer() {
    // The function's own address identifies the library it lies in, so the path is that of this
    // library and not of the host program.
    const QString path = components::libraryPathOf(reinterpret_cast<const void*>(&DllRegisterServer));
    return components::registerServer(registry::systemRegistry(), registry::Root::kCurrentUser,
                                      sonarello::typeLibrary(), path);
}

extern "C" SONARELLO_EXPORT std::int32_t DllUnregisterServer() {
    // The root and type library must match those in DllRegisterServer, or the entries written
    // there would stay behind.
    return components::unregisterServer(registry::systemRegistry(), registry::Root::kCurrentUser,
                                        sonarello::typeLibrary());
}
