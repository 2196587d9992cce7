// The program's start with the real component library: what the process has mapped is read from
// /proc/self/maps. A process of its own, so that no other test has loaded the library before.
#include <components/component_loader.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <memory>

#include "component_music_player.h"
#include "program_windows.h"
#include "recording_sound_cue.h"

namespace windows {
namespace {

bool Mapped(const QByteArray& libraryName) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        // Recorded as a failure because false alone would satisfy the checks that the library is
        // not loaded.
        ADD_FAILURE() << "cannot read /proc/self/maps";
        return false;
    }
    // Read afresh on each call, so the answer is the state of this moment. The slash in the names
    // passed in ties the match to the start of a file name.
    return maps.readAll().contains(libraryName);
}

TEST(StartOrder, TheComponentLibraryIsLoadedWithTheMainWindowNotWithTheIntro) {
    // Were the library mapped already, the later checks could not tell who loaded it.
    ASSERT_FALSE(Mapped("/libsonarello.so")) << "loaded before the program started";
    sound::RecordingSoundCue cues;
    components::ComponentLoader loader({QCoreApplication::applicationDirPath()});
    ComponentMusicPlayer* midi = nullptr;
    // The factory uses loader and midi by reference, so both are declared before the windows and
    // outlive them.
    ProgramWindows windows({cues,
                            [&] {
                                auto created = std::make_unique<ComponentMusicPlayer>(loader);
                                midi = created.get();
                                return created;
                            },
                            QStringLiteral("/nonexistent"), [] {}, [] {}});
    windows.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cues.played.empty(); }, 5000)) << "the intro cue";
    windows.intro().Timer1.elapse();
    // By now the cue has played and Timer1 has fired, so the intro has gone through its steps
    // without the library.
    EXPECT_FALSE(Mapped("/libsonarello.so")) << "loaded while the intro shows";

    windows.intro().Timer2.elapse();
    QTest::mouseClick(&windows.intro(), Qt::LeftButton, {}, windows.intro().Label1.pixelBox().center());
    ASSERT_NE(windows.mainWindow(), nullptr);
    ASSERT_NE(midi, nullptr);
    // A null widget means that the component was not created; the loader's error then explains
    // why.
    EXPECT_NE(midi->widget(), nullptr) << midi->loadError().toStdString();
    EXPECT_TRUE(Mapped("/libsonarello.so")) << "the main window holds the component";
}

}  // namespace
}  // namespace windows
