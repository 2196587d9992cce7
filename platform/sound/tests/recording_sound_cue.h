#pragma once

#include <string>
#include <vector>

#include "sound/sound_cue.h"

namespace sound {

// A test double that plays nothing and records the path of every cue, in order.
class RecordingSoundCue final : public SoundCue {
  public:
    void play(const std::string& path) override { played.push_back(path); }

    std::vector<std::string> played;
};

}  // namespace sound
