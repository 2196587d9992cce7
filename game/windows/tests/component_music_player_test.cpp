/*
 * Runs the music player on a real component loader twice: once searching the program's own
 * directory, which holds the library, and once searching an empty one. The first test reaches past
 * the player to the control behind its widget, to see the property and the events that the player
 * does not pass on.
 */
#include "component_music_player.h"

#include <components/component_loader.h>
#include <components/control.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace windows {
namespace {

TEST(ComponentMusicPlayer, CreatesSonarelloFromTheLibraryBesideTheProgramAtItsStoredSize) {
    components::ComponentLoader loader({QCoreApplication::applicationDirPath()});
    ComponentMusicPlayer midi(loader);
    ASSERT_NE(midi.widget(), nullptr) << midi.loadError().toStdString();
    EXPECT_TRUE(midi.loadError().isEmpty());
    // At 15 twips to the pixel, 450 / 15 = 30 and 390 / 15 = 26.
    EXPECT_EQ(midi.widget()->size(), QSize(30, 26)) << "450 x 390 twips";
    // Calls by DISPID on a file that cannot play: the component takes the name, reports the
    // failure as MidiError (which the game ignores), and the stop raises nothing.
    auto* control = qobject_cast<components::Control*>(midi.widget());
    ASSERT_NE(control, nullptr);
    QStringList events;
    QObject::connect(control, &components::Control::eventRaised,
                     [&](components::DispId id, const components::Arguments&) {
                         // An id that the event interface does not list is kept as its number, so
                         // an unexpected event still shows in the comparisons below.
                         const components::MemberInfo* event = control->eventInterface().find(id);
                         events << (event != nullptr ? event->name : QString::number(id));
                     });
    midi.setFileName(QStringLiteral("/nonexistent/musica.mid"));
    components::Arguments none;
    EXPECT_EQ(control->invoke(u"FileName", components::MemberKind::PropertyGet, none).value.toText(),
              QStringLiteral("/nonexistent/musica.mid"));
    midi.play();
    EXPECT_EQ(events, QStringList{QStringLiteral("MidiError")});
    midi.stop();
    EXPECT_EQ(events, QStringList{QStringLiteral("MidiError")});
}

TEST(ComponentMusicPlayer, WithoutTheComponentTheGameRunsOnSilently) {
    const QTemporaryDir empty;
    components::ComponentLoader loader({empty.path()});
    ComponentMusicPlayer midi(loader);
    EXPECT_EQ(midi.widget(), nullptr);
    EXPECT_FALSE(midi.loadError().isEmpty());
    // Kept to show that the calls below leave the load error as it was.
    const QString error = midi.loadError();
    // The calls do nothing, and do not fail.
    midi.setFileName(QStringLiteral("musica.mid"));
    midi.play();
    midi.stop();
    EXPECT_EQ(midi.widget(), nullptr);
    EXPECT_EQ(midi.loadError(), error);
}

}  // namespace
}  // namespace windows
