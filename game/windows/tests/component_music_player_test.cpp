#include "component_music_player.h"

#include <gtest/gtest.h>
#include <sonarello/component_loader.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace windows {
namespace {

TEST(ComponentMusicPlayer, CreatesSonarelloFromTheLibraryBesideTheProgramAtItsStoredSize) {
    components::ComponentLoader loader({QCoreApplication::applicationDirPath()});
    ComponentMusicPlayer midi(loader);
    ASSERT_NE(midi.widget(), nullptr) << midi.loadError().toStdString();
    EXPECT_TRUE(midi.loadError().isEmpty());
    EXPECT_EQ(midi.widget()->size(), QSize(30, 26)) << "450 x 390 twips";
    // Calls by DISPID on a file that cannot play: results and events are ignored.
    midi.setFileName(QStringLiteral("/nonexistent/musica.mid"));
    midi.play();
    midi.stop();
}

TEST(ComponentMusicPlayer, WithoutTheComponentTheGameRunsOnSilently) {
    const QTemporaryDir empty;
    components::ComponentLoader loader({empty.path()});
    ComponentMusicPlayer midi(loader);
    EXPECT_EQ(midi.widget(), nullptr);
    EXPECT_FALSE(midi.loadError().isEmpty());
    midi.setFileName(QStringLiteral("musica.mid"));
    midi.play();
    midi.stop();
}

}  // namespace
}  // namespace windows
