/*
 * Hands CuePlayer sole ownership of an SdlCueDevice, adding nothing else.
 */
#include "sdl_sound_cue.h"

#include "sdl_cue_device.h"

namespace sound {

SdlSoundCue::SdlSoundCue() : CuePlayer(std::make_unique<SdlCueDevice>()) {}

}  // namespace sound
