/*
 * Hands CuePlayer a SystemCueDevice with "default" as its ALSA fallback.
 */
#include "system_sound_cue.h"

#include "system_cue_device.h"

namespace sound {

SystemSoundCue::SystemSoundCue() : CuePlayer(std::make_unique<SystemCueDevice>()) {}

}  // namespace sound
