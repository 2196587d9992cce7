#pragma once

#include "cue_player.h"

namespace sound {

// The program's cues: played through SDL2's audio on a thread of their own (see CuePlayer).
class SdlSoundCue final : public CuePlayer {
  public:
    SdlSoundCue();
};

}  // namespace sound
