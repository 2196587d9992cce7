#pragma once

#include <string>

#include "song_length.h"
#include "wave_render.h"

// What the engine does with a song without the device: its length, and its rendering to a WAV
// file. The component's one way to them, so tests can put doubles in their place.
namespace sonarello::offlineSong {

using LengthStep = mci::SongLength (*)(const std::string& path);
using RenderStep = mci::Error (*)(const mci::RenderRequest& request);

// The length of the song in `path`, read without playing it.
mci::SongLength readLength(const std::string& path);
// Writes a song to a WAV file without a sound device.
mci::Error render(const mci::RenderRequest& request);

// Replaces the engine's steps (tests give recording doubles); until called, the engine's are used.
void useSteps(LengthStep length, RenderStep render);

}  // namespace sonarello::offlineSong
