#pragma once

#include "cue_player.h"

namespace sound {

// The program's cues: played on the system's sound, PulseAudio or else ALSA, on a thread of their
// own (see CuePlayer). The sound libraries are opened at the first cue.
class SystemSoundCue final : public CuePlayer {
  public:
    SystemSoundCue();
};

}  // namespace sound
