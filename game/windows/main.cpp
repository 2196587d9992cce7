#include <components/component_loader.h>
#include <components/display_probe.h>
#include <malloc.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "component_music_player.h"
#include "controls/end_program.h"
#include "controls/font_configuration.h"
#include "program_windows.h"
#include "sound/system_sound_cue.h"

namespace {
// The allocator's own default, fixed: left to itself it raises the threshold after the first large
// block is freed, and later decoded pictures and music samples stay in a heap it cannot shrink.
constexpr int kMapBlocksFrom = 128 * 1024;
// The few threads (fonts, cues, sound server, music) allocate little and seldom: one heap for all
// of them rather than one each, most of it left unused.
constexpr int kHeaps = 1;
}  // namespace

int main(int argc, char* argv[]) {
    mallopt(M_MMAP_THRESHOLD, kMapBlocksFrom);
    mallopt(M_ARENA_MAX, kHeaps);
    components::DisplayProbe display = components::probeDisplay();
    if (!display.reachable) {
        std::fputs(qPrintable(windows::NoDisplayMessage(display.name)), stderr);
        return EXIT_FAILURE;
    }
    const controls::FontConfigurationLoader fonts;
    QApplication application(argc, argv);
    display.xConnection.reset();  // Qt has its own now
    QApplication::setApplicationName(QStringLiteral("tavoliere"));
    sound::SystemSoundCue cues;
    // Looks for nothing until the main window creates the component.
    components::ComponentLoader loader;
    windows::ProgramWindows windows(
        {cues, [&loader] { return std::make_unique<windows::ComponentMusicPlayer>(loader); },
         QCoreApplication::applicationDirPath(), [] { QCoreApplication::quit(); },
         [] { controls::EndProgram(); }});
    windows.start();
    return QApplication::exec();
}
