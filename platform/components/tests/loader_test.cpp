/*
 * Follows a class from its name to a hosted control: registry entries, libraries, class factories,
 * and the site that owns the result. The fixture keeps a file-backed registry in a temporary
 * folder and two in-process factories that share one ServerLifetime. A test adds a factory to its
 * loader when the class should be found in process, and leaves it out when the registered library
 * path should be followed. The last tests check what a site can still do once its loader or its
 * control is gone.
 */
#include <components/component_loader.h>
#include <components/control_site.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "file_registry.h"
#include "registration.h"
#include "test_control.h"
#include "test_page.h"

namespace components::testing {
namespace {

class Loading : public ::testing::Test {
  protected:
    Loading()
        : store({dir.filePath(QStringLiteral("user.txt")).toStdString(),
                 dir.filePath(QStringLiteral("machine.txt")).toStdString()}),
          controls(
              testLibrary(), kTestClsid, [](QWidget* parent) { return new TestControl(parent); }, lifetime),
          pages(
              testLibrary(), kTestPageClsid, [](QWidget* parent) { return new TestPage(parent); }, lifetime) {
    }

    // Registers the test library in `store` as living at `path`.
    void registerAt(const QString& path) {
        // Writes both the control and the page class under this one path. A failure here leaves
        // the helper, not the test that called it.
        ASSERT_EQ(registerServer(store, registry::Root::kCurrentUser, testLibrary(), path), status::kOk);
    }

    // The order of these members matters. The store's paths come from dir, and both factories
    // count in lifetime, so these must be built before and destroyed after what uses them.
    QTemporaryDir dir;
    registry::FileRegistry store;
    ServerLifetime lifetime;
    WidgetClassFactory controls;
    WidgetClassFactory pages;
};

TEST_F(Loading, InProcessClassByProgIdOrClassId) {
    ComponentLoader loader({}, &store);
    loader.addFactory(controls);
    // Nothing is registered in the store, so the class has to come from the added factory. Program
    // ids match in any case, and a class id in braces works in their place.
    for (const QString& name : {QStringLiteral("TestLib.Test"), QStringLiteral("testlib.test"),
                                kTestClsid.toString(QUuid::WithBraces)}) {
        Loaded<Control> loaded = loader.createControl(name, nullptr);
        ASSERT_TRUE(loaded) << loaded.message.toStdString();
        EXPECT_EQ(loaded.object->classInfo().clsid, kTestClsid);
        // With no parent given, the caller owns the control; the Loaded result does not delete it.
        delete loaded.object;
    }
}

TEST_F(Loading, FailuresAreDistinct) {
    ComponentLoader loader({dir.path()}, &store);
    loader.addFactory(controls);
    // The broken file lies in the folder given to the loader, yet an unknown name must still end
    // as ClassNotRegistered.
    QFile notALibrary(dir.filePath(QStringLiteral("libbroken.so")));
    ASSERT_TRUE(notALibrary.open(QIODevice::WriteOnly));
    notALibrary.write("not a library");
    notALibrary.close();

    const Loaded<Control> unknown = loader.createControl(u"NoSuch.Thing", nullptr);
    EXPECT_EQ(unknown.error, LoadError::ClassNotRegistered);
    // The third argument asks for an interface. The class is found, but it does not support this
    // id, so the error differs from that of an unknown class.
    const Loaded<Control> noInterface = loader.createControl(u"TestLib.Test", nullptr, kTestPageClsid);
    EXPECT_EQ(noInterface.error, LoadError::InterfaceMissing);
    // The class exists here too, but it is a control and not a property page.
    const Loaded<PropertyPage> controlAsPage = loader.createPropertyPage(kTestClsid, nullptr);
    EXPECT_EQ(controlAsPage.error, LoadError::InterfaceMissing);
    for (const auto* result : {&unknown, &noInterface}) {
        EXPECT_FALSE(*result);
        EXPECT_FALSE(result->message.isEmpty());
    }
}

TEST_F(Loading, RegisteredLibraryThatIsAbsentOrNotAComponentLibraryIsMissing) {
    struct Case {
        QString path;
        const char* reason;
    };
    QFile text(dir.filePath(QStringLiteral("libtext.so")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("text");
    text.close();
    // One case for each stage that can fail: the file is absent, the file is no library, and a
    // real library loads but lacks the entry point. All three give LibraryMissing, so just the
    // message tells them apart.
    const Case cases[] = {
        {dir.filePath(QStringLiteral("libgone.so")), "does not exist"},
        {text.fileName(), "does not load"},
        {QCoreApplication::applicationDirPath() + QLatin1String("/libsonarello-framework.so"),
         "no DllGetClassObject"},
    };
    for (const Case& c : cases) {
        // Registering again overwrites the previous path, and the fresh loader starts with nothing
        // kept from the case before.
        registerAt(c.path);
        ComponentLoader loader({}, &store);
        const Loaded<Control> loaded = loader.createControl(u"TestLib.Test", nullptr);
        EXPECT_EQ(loaded.error, LoadError::LibraryMissing) << c.reason;
        EXPECT_TRUE(loaded.message.contains(QString::fromLatin1(c.reason))) << loaded.message.toStdString();
    }
}

TEST_F(Loading, RegistrationRoundTripRemovesExactlyItsKeys) {
    // A key of someone else's beside the library's own, which must survive the unregistering.
    registry::KeyHandle other = registry::kNoKey;
    ASSERT_EQ(store.createKey(registry::Root::kCurrentUser, "Software\\Classes\\CLSID\\{OTHER}", other),
              registry::Status::kSuccess);
    store.closeKey(other);

    registerAt(QStringLiteral("/opt/x/libtest.so"));
    EXPECT_EQ(registeredClsid(store, u"TestLib.Test"), kTestClsid);
    EXPECT_EQ(registeredLibrary(store, kTestClsid), QStringLiteral("/opt/x/libtest.so"));
    // The page class has no program id, so it is found by class id alone.
    EXPECT_EQ(registeredLibrary(store, kTestPageClsid), QStringLiteral("/opt/x/libtest.so"));

    ASSERT_EQ(unregisterServer(store, registry::Root::kCurrentUser, testLibrary()), status::kOk);
    EXPECT_FALSE(registeredClsid(store, u"TestLib.Test"));
    EXPECT_FALSE(registeredLibrary(store, kTestClsid));
    EXPECT_FALSE(registeredLibrary(store, kTestPageClsid));
    EXPECT_EQ(store.openKey(registry::Root::kCurrentUser, "Software\\Classes\\CLSID\\{OTHER}",
                            registry::Access::kRead, other),
              registry::Status::kSuccess);
    store.closeKey(other);
    EXPECT_EQ(unregisterServer(store, registry::Root::kCurrentUser, testLibrary()),
              status::kOk);  // nothing left: fine
}

TEST_F(Loading, LifetimeCountsInstancesAndLocks) {
    EXPECT_TRUE(lifetime.canUnload());
    // An instance and a lock each keep the library in use. Deleting the widget is enough to lower
    // the count; the factory is not told separately.
    QWidget* instance = controls.createInstance(nullptr);
    EXPECT_FALSE(lifetime.canUnload());
    delete instance;
    EXPECT_TRUE(lifetime.canUnload());
    controls.lockServer(true);
    EXPECT_FALSE(lifetime.canUnload());
    controls.lockServer(false);
    EXPECT_TRUE(lifetime.canUnload());
}

TEST_F(Loading, ClassObjectsAreHandedOutOnlyForKnownClassesAndTheFactoryInterface) {
    ClassFactory* const factories[] = {&controls};
    void* object = nullptr;
    EXPECT_EQ(getClassObject(factories, &kTestClsid, &kClassFactoryIid, &object), status::kOk);
    EXPECT_EQ(object, &controls);
    // `object` still holds the factory from the call before, so the null check that follows proves
    // that a failed call clears it.
    EXPECT_EQ(getClassObject(factories, &kTestPageClsid, &kClassFactoryIid, &object),
              status::kClassNotAvailable);
    EXPECT_EQ(object, nullptr);
    // The class is known here, but the id asked for is not the factory interface. A null class id,
    // next, gives kPointer.
    EXPECT_EQ(getClassObject(factories, &kTestClsid, &kTestClsid, &object), status::kNoInterface);
    EXPECT_EQ(getClassObject(factories, nullptr, &kClassFactoryIid, &object), status::kPointer);
}

TEST_F(Loading, SiteCreatesNewOrStoredInstancesAndSavesExtentsBesideTheControlsKeys) {
    ComponentLoader loader({}, &store);
    loader.addFactory(controls);
    // No stored properties are passed, so the control starts from its own defaults.
    auto fresh = ControlSite::create(loader, u"TestLib.Test", nullptr, nullptr);
    ASSERT_TRUE(fresh.site);
    EXPECT_EQ(fresh.site->get(kCount).value.toInt32(), 1);  // InitProperties ran

    // The extents belong to the site and "count" to the control, though they share one text. 794
    // by 688 becomes 30 by 26 pixels, about 26.5 stored units to a pixel. The key is read as
    // "count" and saved as "Count", so reading ignores case.
    const auto stored = PropertyBag::fromText(u"_extentx = 794\n_extenty = 688\ncount = 9\n");
    auto loaded = ControlSite::create(loader, u"TestLib.Test", &*stored.bag, nullptr);
    ASSERT_TRUE(loaded.site);
    EXPECT_EQ(loaded.site->get(kCount).value.toInt32(), 9);
    EXPECT_EQ(loaded.site->control()->size(), QSize(30, 26));
    EXPECT_EQ(loaded.site->save().toText(), QStringLiteral("_extentx = 794\n_extenty = 688\nCount = 9\n"));
}

TEST_F(Loading, SiteOpensThePagesTheControlNames) {
    ComponentLoader loader({}, &store);
    loader.addFactory(controls);
    // The control only names its pages; without this factory the loader could not make them in
    // process.
    loader.addFactory(pages);
    auto created = ControlSite::create(loader, u"TestLib.Test", nullptr, nullptr);
    ASSERT_TRUE(created.site);
    // Put before the dialog is made, since the page shows the value it finds in the control.
    created.site->put(kLabel, QStringLiteral("shown"));
    Loaded<PropertyPageDialog> dialog = created.site->makePropertyDialog(nullptr);
    ASSERT_TRUE(dialog) << dialog.message.toStdString();
    ASSERT_EQ(dialog.object->pages().size(), 1U);
    // The cast holds because the `pages` factory makes nothing but TestPage objects.
    EXPECT_EQ(static_cast<TestPage*>(dialog.object->pages().front())->edit->text(), QStringLiteral("shown"));
    delete dialog.object;
}

// A host that makes its loader in a helper and keeps only the site: the loader is gone when the
// pages open, and the site must not reach into it.
TEST_F(Loading, SiteOutlivesTheLoaderItWasMadeWith) {
    const auto makeSite = [this] {
        auto loader = std::make_unique<ComponentLoader>(QStringList{}, &store);
        loader->addFactory(controls);
        loader->addFactory(pages);
        // Just the site leaves the lambda; the loader is destroyed on return. The factories belong
        // to the fixture and live on, so the site can still make pages from them.
        return ControlSite::create(*loader, u"TestLib.Test", nullptr, nullptr).site;
    };
    const std::unique_ptr<ControlSite> site = makeSite();
    ASSERT_TRUE(site);
    site->put(kLabel, QStringLiteral("kept"));
    Loaded<PropertyPageDialog> dialog = site->makePropertyDialog(nullptr);
    ASSERT_TRUE(dialog) << dialog.message.toStdString();
    ASSERT_EQ(dialog.object->pages().size(), 1U);
    EXPECT_EQ(static_cast<TestPage*>(dialog.object->pages().front())->edit->text(), QStringLiteral("kept"));
    delete dialog.object;
}

TEST_F(Loading, CallsOnADestroyedControlFailCleanly) {
    ComponentLoader loader({}, &store);
    loader.addFactory(controls);
    auto parent = std::make_unique<QWidget>();
    auto created = ControlSite::create(loader, u"TestLib.Test", nullptr, parent.get());
    ASSERT_TRUE(created.site);
    // The control is a child of this widget, so Qt deletes it along with the parent while the site
    // still exists.
    parent.reset();
    EXPECT_EQ(created.site->control(), nullptr);
    // The site notices the loss: reading gives the status Failed, and saving gives an empty bag
    // without even the extents.
    EXPECT_EQ(created.site->get(kCount).status, InvokeStatus::Failed);
    EXPECT_TRUE(created.site->save().entries().empty());
}

}  // namespace
}  // namespace components::testing
