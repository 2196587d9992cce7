#pragma once

#include <cstdint>

namespace mci {

// General MIDI's percussion: the tenth channel (9, counted from 0) plays the kits of bank 128.
inline constexpr int kDrumChannel = 9;
inline constexpr std::uint16_t kDrumBank = 128;

}  // namespace mci
