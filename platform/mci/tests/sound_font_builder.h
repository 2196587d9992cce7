#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "sound_font.h"

namespace mci::testing {

// Builds small SoundFont files: samples, instruments whose zones play samples over key and velocity
// ranges, and presets whose zones play instruments.
class SoundFontBuilder {
  public:
    struct Zone {
        std::uint16_t target;  // the instrument of a preset zone, the sample of an instrument zone
        std::uint8_t keyLow = 0;
        std::uint8_t keyHigh = 127;
        std::uint8_t velocityLow = 0;
        std::uint8_t velocityHigh = 127;
    };

    // A sample of `points` points, each point's value derived from the sample's number and place;
    // loops over its second half. Returns its number.
    std::uint16_t sample(std::string_view name, std::uint32_t points);
    // A sample header over the points of sample `other`, from `skip` points after its start (as
    // banks do that share one recording between several samples). Returns its number.
    std::uint16_t sampleSharing(std::string_view name, std::uint16_t other, std::uint32_t skip = 0);
    // Returns the instrument's number. With `globalZone`, a zone without a sample comes first.
    std::uint16_t instrument(std::string_view name, const std::vector<Zone>& zones, bool globalZone = false);
    void preset(std::string_view name, std::uint16_t bank, std::uint16_t program,
                const std::vector<Zone>& zones);
    // Zones added from now on hold only the generator naming their target and answer every note: as
    // many zones as the 16-bit generator indices allow.
    void useBareZones() { bareZones_ = true; }

    // The model as it stands; its sample points view this builder.
    [[nodiscard]] SoundFont font() const;
    [[nodiscard]] std::vector<std::uint8_t> file() const { return writeSoundFont(font()); }

  private:
    void addZones(const std::vector<Zone>& zones, std::uint16_t terminal, bool globalZone,
                  std::vector<SoundFont::Zone>& bags, std::vector<SoundFont::Generator>& generators,
                  std::vector<SoundFont::Modulator>& modulators) const;

    std::vector<std::uint8_t> info_;
    std::vector<std::uint8_t> points_;
    std::vector<SoundFont::Preset> presets_;
    std::vector<SoundFont::Zone> presetZones_;
    std::vector<SoundFont::Modulator> presetModulators_;
    std::vector<SoundFont::Generator> presetGenerators_;
    std::vector<SoundFont::Instrument> instruments_;
    std::vector<SoundFont::Zone> instrumentZones_;
    std::vector<SoundFont::Modulator> instrumentModulators_;
    std::vector<SoundFont::Generator> instrumentGenerators_;
    std::vector<SoundFont::Sample> samples_;
    bool bareZones_ = false;
};

// A hostile bank: one recording of `points` points under `headers` sample headers, each starting
// `step` points after the one before, all in one instrument (bank 0, program 0) whose zones every
// note reaches.
[[nodiscard]] SoundFontBuilder sharedRecordingFont(std::uint16_t headers, std::uint32_t points,
                                                   std::uint32_t step);

// `font` as version 3 with every sample marked compressed: its start and end become byte offsets,
// its loop points count from its own start.
void markCompressed(SoundFont& font);

// A bank that our reader accepts and the synthesizer refuses: version 3 with a piano (bank 0,
// program 0) whose sample is marked compressed but holds plain points, which no Ogg Vorbis decoder reads.
[[nodiscard]] std::vector<std::uint8_t> undecodableBank();

// All the bytes of `data`; empty when they cannot be read.
[[nodiscard]] std::vector<std::uint8_t> bytesOf(const SampleData& data);

// The name of a SoundFont record as text.
std::string_view nameOf(const SoundFont::Name& name);

}  // namespace mci::testing
