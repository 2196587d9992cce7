// The built component library, found beside the test program as a host finds it.
#include <components/component_loader.h>
#include <components/property_page.h>
#include <gtest/gtest.h>
#include <sonarello/sonarello_ids.h>

#include <QApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QTemporaryDir>

#include "file_registry.h"
#include "registration.h"
#include "scoped_env.h"

namespace sonarello {
namespace {

using EntryPoint = std::int32_t (*)();

class Library : public ::testing::Test {
  protected:
    // The path starts from the directory of the test executable, not the working directory, so the
    // tests can be started from anywhere. The application object must exist before this is called.
    static QString libraryPath() {
        return QCoreApplication::applicationDirPath() + QLatin1String("/libsonarello.so");
    }
    // QLibrary loads the file on the first lookup and gives null for a symbol it can't resolve, so
    // tests assert on the pointer before calling it. The cast is unchecked: a name passed here
    // must belong to a function that takes no arguments and returns a 32-bit status.
    EntryPoint entry(const char* name) {
        library.setFileName(libraryPath());
        return reinterpret_cast<EntryPoint>(library.resolve(name));
    }
    QLibrary library;
};

TEST_F(Library, CreatesByProgIdAndByClassIdWithNoRegistration) {
    components::ComponentLoader loader;
    // The ProgID and the braced class id must both lead to the same class. With a null parent
    // nothing else deletes the control, so each pass deletes its own.
    for (const QString& name : {QString::fromLatin1(kProgId), kClassId.toString(QUuid::WithBraces)}) {
        components::Loaded<components::Control> loaded = loader.createControl(name, nullptr);
        ASSERT_TRUE(loaded) << loaded.message.toStdString();
        EXPECT_EQ(loaded.object->classInfo().clsid, kClassId);
        EXPECT_EQ(loaded.object->dispatchInterface().name, QStringLiteral("_Sonarello"));
        EXPECT_TRUE(loaded.object->bindingErrors().isEmpty());
        delete loaded.object;
    }
}

TEST_F(Library, UnknownClassAndMissingInterfaceAreDistinct) {
    components::ComponentLoader loader;
    EXPECT_EQ(loader.createControl(u"SonarelloLib.Nothing", nullptr).error,
              components::LoadError::ClassNotRegistered);
    // Here the class is found but the control does not offer the interface asked for, so the error
    // must differ from that of an unknown name.
    EXPECT_EQ(loader.createControl(QString::fromLatin1(kProgId), nullptr, kMidiFilenameInterfaceId).error,
              components::LoadError::InterfaceMissing);
}

TEST_F(Library, CreatesTheMidiFilenamePageTheControlNames) {
    components::ComponentLoader loader;
    components::Loaded<components::PropertyPage> page =
        loader.createPropertyPage(kMidiFilenamePageId, nullptr);
    ASSERT_TRUE(page) << page.message.toStdString();
    EXPECT_EQ(page.object->windowTitle(), QStringLiteral("MidiFilename"));
    delete page.object;
}

TEST_F(Library, CanUnloadOnlyWithoutInstances) {
    components::ComponentLoader loader;
    components::Loaded<components::Control> loaded =
        loader.createControl(QString::fromLatin1(kProgId), nullptr);
    ASSERT_TRUE(loaded);
    const EntryPoint canUnloadNow = entry("DllCanUnloadNow");
    ASSERT_NE(canUnloadNow, nullptr);
    // The answer follows the live objects: one control exists, so kFalse; once it is deleted the
    // same call gives kOk.
    EXPECT_EQ(canUnloadNow(), components::status::kFalse);
    delete loaded.object;
    EXPECT_EQ(canUnloadNow(), components::status::kOk);
}

TEST_F(Library, RegisterAndUnregisterServerRoundTrip) {
    QTemporaryDir config;
    // Set before the store location is asked for and before either entry point runs, so that
    // registration goes to the temporary directory and not to the user's own configuration.
    const test_support::ScopedEnv configHome("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData());
    const EntryPoint registerServer = entry("DllRegisterServer");
    const EntryPoint unregisterServer = entry("DllUnregisterServer");
    ASSERT_TRUE(registerServer && unregisterServer);
    registry::FileRegistry store(registry::defaultStoreLocation());
    ASSERT_EQ(registerServer(), components::status::kOk);
    EXPECT_EQ(components::registeredClsid(store, QString::fromLatin1(kProgId)), kClassId);
    const auto registered = components::registeredLibrary(store, kClassId);
    ASSERT_TRUE(registered);
    // Canonical paths are compared because the same file may be spelled differently, for example
    // through a symbolic link.
    EXPECT_EQ(QFileInfo(*registered).canonicalFilePath(), QFileInfo(libraryPath()).canonicalFilePath());
    {
        // A host with no library beside it finds the class through the registry.
        components::ComponentLoader loader({}, &store);
        components::Loaded<components::Control> loaded =
            loader.createControl(QString::fromLatin1(kProgId), nullptr);
        ASSERT_TRUE(loaded) << loaded.message.toStdString();
        delete loaded.object;
    }
    ASSERT_EQ(unregisterServer(), components::status::kOk);
    EXPECT_FALSE(components::registeredClsid(store, QString::fromLatin1(kProgId)));
    EXPECT_FALSE(components::registeredLibrary(store, kClassId));
    // The same kind of loader that succeeded above must now fail, which shows that it was the
    // registration that made the class findable.
    components::ComponentLoader loader({}, &store);
    EXPECT_EQ(loader.createControl(QString::fromLatin1(kProgId), nullptr).error,
              components::LoadError::ClassNotRegistered);
}

}  // namespace
}  // namespace sonarello
