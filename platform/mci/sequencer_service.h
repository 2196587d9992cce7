#pragma once

#include <memory>

#include "audio_output.h"
#include "mci_service.h"

namespace mci {

// The command-string service over the synthesizer, sounding through `output`, which must outlive
// it. The real service uses systemAudioOutput(); tests pass an output they pull themselves.
// Create and use it on the user-interface thread.
[[nodiscard]] std::unique_ptr<Service> createSequencerService(AudioOutput& output);

}  // namespace mci
