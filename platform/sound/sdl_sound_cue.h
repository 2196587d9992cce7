#pragma once

#include "cue_player.h"

namespace sound {

// The program's cues: played through SDL2_mixer on a thread of their own (see CuePlayer).
class SdlSoundCue final : public CuePlayer {
  public:
    SdlSoundCue();
};

}  // namespace sound
