/*
 * Assembles SoundFont models in memory for the tests, and turns some of them into unusual banks.
 * The sample and instrument methods append records to member tables and return their index, so a
 * caller adds samples first, then the instruments that play them, then the presets that play
 * those. Zones, generators and modulators lie in flat tables where a record stores just the start
 * of its own part. A terminal record, added by font to its copy of each table, marks where the
 * last part ends.
 */
#include "sound_font_builder.h"

#include <algorithm>

namespace mci::testing {
namespace {

constexpr std::uint16_t kPan = 17;
constexpr std::uint16_t kSampleModes = 54;
constexpr std::uint32_t kRate = 22050;
constexpr std::size_t kPadPoints = 46;

// Text that is too long is cut to leave the last byte zero, so the result is zero-terminated
// whatever its length.
SoundFont::Name name(std::string_view text) {
    SoundFont::Name out{};
    std::copy_n(text.begin(), std::min(text.size(), out.size() - 1), out.begin());
    return out;
}

// Packs a range into one generator amount, low bound in the low byte: 60 to 127 gives 60 + 127 *
// 256 = 32572.
std::uint16_t range(std::uint8_t low, std::uint8_t high) {
    return static_cast<std::uint16_t>(low | (high << 8U));
}

}  // namespace

SoundFontBuilder sharedRecordingFont(std::uint16_t headers, std::uint32_t points, std::uint32_t step) {
    SoundFontBuilder builder;
    const std::uint16_t recording = builder.sample("recording", points);
    std::vector<SoundFontBuilder::Zone> zones{{recording}};
    for (std::uint16_t i = 1; i < headers; ++i) {
        // The skip counts from the first recording, not from the header before, so it grows with
        // i: a step of 10 gives starts 0, 10, 20.
        zones.push_back({builder.sampleSharing("shared", recording, i * step)});
    }
    builder.preset("Piano", 0, 0, {{builder.instrument("piano", zones)}});
    return builder;
}

void markCompressed(SoundFont& font) {
    static const std::vector<std::uint8_t> kVersion3 = {'i', 'f', 'i', 'l', 4, 0, 0, 0, 3, 0, 1, 0};
    // The version is held both in this field and in the ifil bytes, so both change together.
    font.version = 3;
    font.info = kVersion3;
    // Stops before the terminal record, which describes no sample.
    for (std::size_t i = 0; i + 1 < font.samples.size(); ++i) {
        SoundFont::Sample& s = font.samples[i];
        // The loop points must be made relative while start still counts points; doubling start
        // first would subtract too much. A sample at 346 to 546 looping from 446 becomes bytes 692
        // to 1092 with a loop from 100 to 200.
        s.loopStart -= s.start;
        s.loopEnd -= s.start;
        s.start *= 2;
        s.end *= 2;
        s.type |= SoundFont::kCompressedSample;
    }
}

std::vector<std::uint8_t> undecodableBank() {
    SoundFontBuilder builder;
    // The 2000 points become bytes 0 to 4000 once marked, inside the 4092 bytes of data, so the
    // range check has nothing to refuse.
    builder.preset("Piano", 0, 0, {{builder.instrument("piano", {{builder.sample("piano", 2000)}})}});
    SoundFont font = builder.font();
    markCompressed(font);
    return writeSoundFont(font);
}

// Empty data and a failed read give the same result.
std::vector<std::uint8_t> bytesOf(const SampleData& data) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(data.size()));
    return data.read(0, bytes) ? bytes : std::vector<std::uint8_t>{};
}

// The text views the name it is given, so that name must outlive it. Without a zero byte the whole
// array is the text.
std::string_view nameOf(const SoundFont::Name& name) {
    return {name.data(), static_cast<std::size_t>(std::find(name.begin(), name.end(), '\0') - name.begin())};
}

std::uint16_t SoundFontBuilder::sample(std::string_view sampleName, std::uint32_t points) {
    // Positions count points of two bytes each, hence the half.
    const auto start = static_cast<std::uint32_t>(points_.size() / 2);
    const auto number = static_cast<std::uint16_t>(samples_.size());
    for (std::uint32_t i = 0; i < points; ++i) {
        // The number sets the base, so samples differ: the first runs within 1000 to 2999, the
        // second within 2000 to 3999.
        const auto value = static_cast<std::uint16_t>((number + 1) * 1000 + (i * 37) % 2000);
        points_.push_back(static_cast<std::uint8_t>(value & 0xFFU));
        points_.push_back(static_cast<std::uint8_t>(value >> 8U));
    }
    // Silent points keep neighbouring samples apart, as the format asks; they lie outside the
    // sample's own end.
    points_.insert(points_.end(), 2 * kPadPoints, 0);
    samples_.push_back(
        {name(sampleName), start, start + points, start + points / 2, start + points, kRate, 60, 0, 0, 1});
    return number;
}

std::uint16_t SoundFontBuilder::sampleSharing(std::string_view sampleName, std::uint16_t other,
                                              std::uint32_t skip) {
    // A copy, since the push below may move the table. An unknown number throws here.
    SoundFont::Sample shared = samples_.at(other);
    shared.name = name(sampleName);
    shared.start += skip;
    // A skip past the loop's start would leave the loop beginning before the sample: 1000 points
    // skipped by 600 move it from 500 to 600.
    shared.loopStart = std::max(shared.loopStart, shared.start);
    samples_.push_back(shared);
    return static_cast<std::uint16_t>(samples_.size() - 1);
}

void SoundFontBuilder::addZones(const std::vector<Zone>& zones, std::uint16_t terminal, bool globalZone,
                                std::vector<SoundFont::Zone>& bags,
                                std::vector<SoundFont::Generator>& generators,
                                std::vector<SoundFont::Modulator>& modulators) const {
    // A global zone has to come first and names no target; that is how a reader tells it from the
    // others.
    if (globalZone) {
        bags.push_back(
            {static_cast<std::uint16_t>(generators.size()), static_cast<std::uint16_t>(modulators.size())});
        generators.push_back({kPan, 100});
        SoundFont::Modulator modulator{};
        modulator[0] = 2;  // note-on velocity onto the pan, to carry one
        modulator[2] = static_cast<std::uint8_t>(kPan);
        modulators.push_back(modulator);
    }
    for (const Zone& zone : zones) {
        // Taken before the zone's own generators go in, so the indices point at its first one. The
        // zone ends where the next bag begins.
        bags.push_back(
            {static_cast<std::uint16_t>(generators.size()), static_cast<std::uint16_t>(modulators.size())});
        // One generator a zone instead of four lets an instrument table reach 65535 zones rather
        // than 16383 before the 16-bit index wraps.
        if (bareZones_) {
            generators.push_back({terminal, zone.target});
            continue;
        }
        // The format fixes this order: key range first, velocity range next, the target last.
        generators.push_back({SoundFont::kKeyRange, range(zone.keyLow, zone.keyHigh)});
        generators.push_back({SoundFont::kVelocityRange, range(zone.velocityLow, zone.velocityHigh)});
        if (terminal == SoundFont::kSampleId) {
            generators.push_back({kSampleModes, 1});
        }
        generators.push_back({terminal, zone.target});
    }
}

std::uint16_t SoundFontBuilder::instrument(std::string_view instrumentName, const std::vector<Zone>& zones,
                                           bool globalZone) {
    // The record goes in before its zones, so the table's size is still the index of its first
    // zone.
    instruments_.push_back({name(instrumentName), static_cast<std::uint16_t>(instrumentZones_.size())});
    addZones(zones, SoundFont::kSampleId, globalZone, instrumentZones_, instrumentGenerators_,
             instrumentModulators_);
    return static_cast<std::uint16_t>(instruments_.size() - 1);
}

void SoundFontBuilder::preset(std::string_view presetName, std::uint16_t bank, std::uint16_t program,
                              const std::vector<Zone>& zones) {
    // The record holds program before bank, the reverse of the parameters.
    presets_.push_back(
        {name(presetName), program, bank, static_cast<std::uint16_t>(presetZones_.size()), 0, 0, 0});
    addZones(zones, SoundFont::kInstrument, false, presetZones_, presetGenerators_, presetModulators_);
}

SoundFont SoundFontBuilder::font() const {
    static const std::vector<std::uint8_t> kInfo = {'i', 'f', 'i', 'l', 4, 0, 0, 0, 2, 0, 1, 0};
    SoundFont font;
    font.info = kInfo;
    // Adding samples to the builder later can move these points, so finish with the font first.
    font.samplePoints = SampleData(points_);
    font.presets = presets_;
    // Terminals go into the copies alone, so the builder can still grow and be asked for another
    // font. This one's first zone is the zone count, which closes the last real preset.
    font.presets.push_back({name("EOP"), 0, 0, static_cast<std::uint16_t>(presetZones_.size()), 0, 0, 0});
    font.presetZones = presetZones_;
    font.presetZones.push_back({static_cast<std::uint16_t>(presetGenerators_.size()),
                                static_cast<std::uint16_t>(presetModulators_.size())});
    font.presetModulators = presetModulators_;
    font.presetModulators.push_back({});
    font.presetGenerators = presetGenerators_;
    font.presetGenerators.push_back({});
    font.instruments = instruments_;
    font.instruments.push_back({name("EOI"), static_cast<std::uint16_t>(instrumentZones_.size())});
    font.instrumentZones = instrumentZones_;
    font.instrumentZones.push_back({static_cast<std::uint16_t>(instrumentGenerators_.size()),
                                    static_cast<std::uint16_t>(instrumentModulators_.size())});
    font.instrumentModulators = instrumentModulators_;
    font.instrumentModulators.push_back({});
    font.instrumentGenerators = instrumentGenerators_;
    font.instrumentGenerators.push_back({});
    font.samples = samples_;
    font.samples.push_back({name("EOS")});
    return font;
}

}  // namespace mci::testing
