#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "bank_reader.h"

namespace mci {

// A chunk of sample data ("smpl" or "sm24"): its size, and its place in the bank, whose bytes are
// read only where they are needed.
class SampleData {
  public:
    SampleData() = default;
    // Views `bytes`, which must outlive it.
    explicit SampleData(std::span<const std::uint8_t> bytes);
    SampleData(std::shared_ptr<BankReader> bank, std::uint64_t at, std::uint64_t size);

    [[nodiscard]] std::uint64_t size() const { return size_; }
    [[nodiscard]] bool empty() const { return size_ == 0; }
    // Its first `count` bytes, or all of it when it holds fewer.
    [[nodiscard]] SampleData first(std::uint64_t count) const;
    // Fills `into` with its bytes from `offset` on; false when the bank cannot give them all.
    [[nodiscard]] bool read(std::uint64_t offset, std::span<std::uint8_t> into) const;

  private:
    std::shared_ptr<BankReader> bank_;
    std::uint64_t at_ = 0;
    std::uint64_t size_ = 0;
};

// The records of a SoundFont 2 file ("sfbk"). Every table ends with its terminal record, so the zones
// of preset i are presetZones[presets[i].firstZone] up to presetZones[presets[i + 1].firstZone], and
// likewise for zones, instruments, generators and modulators.
struct SoundFont {
    using Name = std::array<char, 20>;

    struct Preset {
        Name name{};
        std::uint16_t program = 0;
        std::uint16_t bank = 0;
        std::uint16_t firstZone = 0;
        std::uint32_t library = 0;
        std::uint32_t genre = 0;
        std::uint32_t morphology = 0;
    };
    struct Zone {
        std::uint16_t firstGenerator = 0;
        std::uint16_t firstModulator = 0;
    };
    using Modulator = std::array<std::uint8_t, 10>;  // kept as read: it holds no index into other tables
    struct Generator {
        std::uint16_t operation = 0;
        std::uint16_t amount = 0;
    };
    struct Instrument {
        Name name{};
        std::uint16_t firstZone = 0;
    };
    struct Sample {
        Name name{};
        std::uint32_t start = 0;  // in sample points of the sample data
        std::uint32_t end = 0;
        std::uint32_t loopStart = 0;
        std::uint32_t loopEnd = 0;
        std::uint32_t sampleRate = 0;
        std::uint8_t originalPitch = 0;
        std::int8_t pitchCorrection = 0;
        std::uint16_t link = 0;
        std::uint16_t type = 0;
    };

    static constexpr std::uint16_t kKeyRange = 43;
    static constexpr std::uint16_t kVelocityRange = 44;
    static constexpr std::uint16_t kInstrument = 41;  // ends a preset zone's generators
    static constexpr std::uint16_t kSampleId = 53;    // ends an instrument zone's generators
    static constexpr std::uint16_t kRomSample = 0x8000;
    static constexpr std::uint16_t kCompressedSample = 0x10;  // Ogg Vorbis, in a version 3 file

    std::uint16_t version = 2;       // the major version in "ifil": 2, or 3 for compressed samples
    std::vector<std::uint8_t> info;  // the body of the "INFO" list after its type, as read
    SampleData samplePoints;         // "smpl": 16-bit little-endian points, or compressed bytes
    SampleData sampleLowBytes;       // "sm24": the low byte of each point, or empty
    std::vector<Preset> presets;
    std::vector<Zone> presetZones;
    std::vector<Modulator> presetModulators;
    std::vector<Generator> presetGenerators;
    std::vector<Instrument> instruments;
    std::vector<Zone> instrumentZones;
    std::vector<Modulator> instrumentModulators;
    std::vector<Generator> instrumentGenerators;
    std::vector<Sample> samples;

    // True for a sample whose start and end are byte offsets of its Ogg Vorbis stream in "smpl", and
    // whose loop points count from its own first point.
    [[nodiscard]] bool isCompressed(const Sample& sample) const {
        return version == 3 && (sample.type & kCompressedSample) != 0;
    }
};

enum class SoundFontError {
    None,
    NotSoundFont,        // no "RIFF" form of type "sfbk"
    ChunkOverrun,        // a chunk reaches beyond its list or the file
    MissingChunk,        // a required list or chunk is absent or repeated
    UnsupportedVersion,  // "ifil" is not version 2 or 3
    BadRecordSize,       // a table's size is not a whole number of records, or it lacks its terminal
    IndexOutOfOrder,     // a table's first-record indices fall, or its terminal does not close it
    IndexOutOfRange,     // a zone names an instrument or sample that does not exist
    SampleOutOfRange,    // a sample's points lie beyond the sample data
};

[[nodiscard]] std::string_view soundFontErrorText(SoundFontError error);

struct SoundFontReadResult {
    std::optional<SoundFont> font;  // present exactly when error is SoundFontError::None
    SoundFontError error = SoundFontError::None;
};

// Reads and checks a whole SoundFont 2 file, or its version 3 with compressed samples: the "RIFF" form
// "sfbk" with its "INFO" (holding "ifil" version 2 or 3), "sdta" ("smpl", optionally "sm24") and "pdta"
// lists, each once, chunks inside their lists; the nine "pdta" tables once each, of whole records and at
// least their terminal record; first-record indices that never fall and whose terminal closes the next table;
// the first instrument or sample generator of every zone naming an existing one; and every sample's start,
// end and loop points inside the sample data (ROM samples excepted; a compressed sample's bytes inside it).
// Unknown chunks are skipped. It reads the chunks' headers, "INFO" and "pdta", and none of the sample
// data, which the font reads from `bank` where it is needed; a read that fails is a ChunkOverrun.
[[nodiscard]] SoundFontReadResult readSoundFont(const std::shared_ptr<BankReader>& bank);
// The same of a file in memory, which the font's sample data views.
[[nodiscard]] SoundFontReadResult readSoundFont(std::span<const std::uint8_t> bytes);

// The size in bytes of the file writeSoundFont makes of `font`, counted in 64 bits; the second form
// as if its sample data ("smpl" and "sm24") were of the sizes given.
[[nodiscard]] std::uint64_t soundFontFileSize(const SoundFont& font);
[[nodiscard]] std::uint64_t soundFontFileSize(const SoundFont& font, std::uint64_t samplePointBytes,
                                              std::uint64_t sampleLowBytes);

// The largest file a RIFF form can hold: its size field counts 32 bits, after the 8-byte header.
inline constexpr std::uint64_t kMaxSoundFontFileSize = 0xFFFFFFFFULL + 8;

// The file of `font`, with "sm24" only when it has low bytes. Its size must not exceed
// kMaxSoundFontFileSize. Empty when its sample data cannot be read.
[[nodiscard]] std::vector<std::uint8_t> writeSoundFont(const SoundFont& font);

}  // namespace mci
