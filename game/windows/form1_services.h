#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "board.h"
#include "search.h"

namespace sound {
class SoundCue;
}

namespace windows {

class MusicPlayer;

// The computer's move search, SearchMove of the engine unless a test watches it.
using MoveSearch = std::function<engine::SearchResult(const engine::Board& board, std::int16_t depth,
                                                      std::int16_t depthLimit)>;

// What the main window takes from outside: platform services and the windows it opens.
struct Form1Services {
    sound::SoundCue& cues;
    MusicPlayer& music;
    // The folder that holds the program and the wave and music files beside it.
    QString programDirectory;
    // Shows the closing credits window, which ends the program.
    std::function<void()> showCredits;
    // Shows the game's About window, modeless.
    std::function<void()> showAbout;
    MoveSearch search = engine::SearchMove;
};

}  // namespace windows
