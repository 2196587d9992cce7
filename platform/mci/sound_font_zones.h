#pragma once

// How the synthesizer reads the zones of a SoundFont that passed readSoundFont.

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sound_font.h"

namespace mci {

using KeyVelocities = std::array<std::bitset<128>, 128>;  // the velocities played, by key

// The keys and velocities a zone answers, as the synthesizer reads them: a key range only as the
// first generator, a velocity range only after nothing but key ranges. Anything else answers all.
struct ZoneRanges {
    std::uint8_t keyLow = 0;
    std::uint8_t keyHigh = 127;
    std::uint8_t velocityLow = 0;
    std::uint8_t velocityHigh = 127;

    explicit ZoneRanges(std::span<const SoundFont::Generator> generators) {
        bool onlyKeyRanges = true;
        for (std::size_t i = 0; i < generators.size() && onlyKeyRanges; ++i) {
            const SoundFont::Generator& g = generators[i];
            const auto low = static_cast<std::uint8_t>(g.amount & 0xFFU);
            const auto high = static_cast<std::uint8_t>(g.amount >> 8U);
            if (g.operation == SoundFont::kKeyRange) {
                if (i == 0 && low <= high && high < 128) {
                    keyLow = low;
                    keyHigh = high;
                }
            } else {
                if (g.operation == SoundFont::kVelocityRange && low <= high && high < 128) {
                    velocityLow = low;
                    velocityHigh = high;
                }
                onlyKeyRanges = false;
            }
        }
    }

    // The notes of `played` inside the ranges.
    [[nodiscard]] KeyVelocities within(const KeyVelocities& played) const {
        std::bitset<128> velocities;
        for (int v = velocityLow; v <= velocityHigh; ++v) {
            velocities.set(static_cast<std::size_t>(v));
        }
        KeyVelocities inside{};
        for (int key = keyLow; key <= keyHigh; ++key) {
            inside.at(static_cast<std::size_t>(key)) = played.at(static_cast<std::size_t>(key)) & velocities;
        }
        return inside;
    }
};

// One level of the font: presets over instruments, or instruments over samples.
struct Level {
    const std::vector<SoundFont::Zone>& zones;
    const std::vector<SoundFont::Generator>& generators;
    const std::vector<SoundFont::Modulator>& modulators;
    std::uint16_t terminal;  // the generator that names the level below

    [[nodiscard]] std::span<const SoundFont::Generator> generatorsOf(std::size_t zone) const {
        return std::span(generators)
            .subspan(zones[zone].firstGenerator, zones[zone + 1].firstGenerator - zones[zone].firstGenerator);
    }
    // The index the zone names in the level below, if it names one.
    [[nodiscard]] std::optional<std::uint16_t> target(std::size_t zone) const {
        for (const SoundFont::Generator& g : generatorsOf(zone)) {
            if (g.operation == terminal) {
                return g.amount;
            }
        }
        return std::nullopt;
    }
    // The amount of the zone's generator `operation` (the last before the one naming the level below,
    // as the synthesizer takes it), if the zone has one.
    [[nodiscard]] std::optional<std::int16_t> amount(std::size_t zone, std::uint16_t operation) const {
        std::optional<std::int16_t> found;
        for (const SoundFont::Generator& g : generatorsOf(zone)) {
            if (g.operation == terminal) {
                break;
            }
            if (g.operation == operation) {
                found = static_cast<std::int16_t>(g.amount);
            }
        }
        return found;
    }
};

}  // namespace mci
