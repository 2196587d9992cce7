#include <QApplication>

#include "component_loader.h"
#include "component_music_player.h"
#include "controls/event_dispatch.h"
#include "form1.h"
#include "sound/sdl_sound_cue.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    sound::SdlSoundCue cues;
    components::ComponentLoader loader;
    windows::ComponentMusicPlayer midi(loader);
    // Until the closing credits window exists, leaving the game ends the program at once.
    windows::Form1 form({cues, midi, QCoreApplication::applicationDirPath(), [] { controls::EndProgram(); }, {}});
    form.show();
    return QApplication::exec();
}
