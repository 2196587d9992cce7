#include <sonarello/component_loader.h>

#include <QApplication>

#include "component_music_player.h"
#include "controls/event_dispatch.h"
#include "program_windows.h"
#include "sound/sdl_sound_cue.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavoliere"));
    sound::SdlSoundCue cues;
    components::ComponentLoader loader;
    windows::ComponentMusicPlayer midi(loader);
    windows::ProgramWindows windows({cues, midi, QCoreApplication::applicationDirPath(),
                                     [] { QCoreApplication::quit(); }, [] { controls::EndProgram(); }});
    windows.start();
    return QApplication::exec();
}
