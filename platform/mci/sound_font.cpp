/*
 * Reads a SoundFont bank into tables, checks that they fit together, and writes such tables back
 * as a file. The reader walks the RIFF chunks, loads the INFO and pdta lists into memory and
 * leaves the sample data in the bank, where SampleData marks its place and reads it on demand.
 * Tables are decoded before their indices are checked, because the checks count on every table
 * having a terminal record. The writer and the size calculation describe the same layout and must
 * be changed together.
 */
#include "sound_font.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace mci {
namespace {

constexpr std::size_t kRiffChunkHeaderBytes = 8;
// Record sizes as stored in the file. The decoders and encoders below must add up to them: a
// preset is a name of 20 bytes, three 2-byte and three 4-byte numbers, 38 in all.
constexpr std::size_t kPresetBytes = 38;
constexpr std::size_t kZoneBytes = 4;
constexpr std::size_t kModulatorBytes = 10;
constexpr std::size_t kGeneratorBytes = 4;
constexpr std::size_t kInstrumentBytes = 22;
constexpr std::size_t kSampleBytes = 46;

using Bytes = std::span<const std::uint8_t>;

// Goes from the highest byte down, so the bytes 34 12 (hex) give 0x1234. `count` may be at most 4,
// and the caller makes sure that the bytes exist.
std::uint32_t littleEndian(Bytes bytes, std::size_t at, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = count; i > 0; --i) {
        value = (value << 8U) | bytes[at + i - 1];
    }
    return value;
}

bool hasRiffTag(Bytes bytes, std::size_t at, std::string_view tag) {
    // The size is compared with `at` before subtracting, so the unsigned difference cannot wrap.
    // Tags must be four characters long, as only four bytes are known to be there.
    return bytes.size() >= at && bytes.size() - at >= 4 &&
           std::equal(tag.begin(), tag.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// Reads a bank's chunk headers through one buffer, so that a list of many small chunks costs a read
// for each buffer rather than for each chunk, and a large chunk is skipped unread.
class HeaderReader {
  public:
    explicit HeaderReader(BankReader& bank) : bank_(bank) {}

    // The `count` bytes at `at`; nothing when they cannot be read.
    std::optional<Bytes> at(std::uint64_t at, std::size_t count) {
        // Served from the buffer when the request lies wholly inside it: with bytes 0 to 65535
        // held, 8 bytes at 65528 are there, but 8 at 65530 need a new read. Each comparison guards
        // the subtraction after it. The view returned points into buffer_, so it must be used or
        // copied before the next call.
        if (at < bufferAt_ || at - bufferAt_ > buffer_.size() || buffer_.size() - (at - bufferAt_) < count) {
            constexpr std::uint64_t kBufferBytes = 64 * 1024;
            if (at > bank_.size() || bank_.size() - at < count) {
                return std::nullopt;
            }
            // Reads ahead from `at`, less near the bank's end. The check above ensures that at
            // least `count` bytes remain.
            buffer_.resize(static_cast<std::size_t>(
                std::min(std::max<std::uint64_t>(kBufferBytes, count), bank_.size() - at)));
            bufferAt_ = at;
            if (!bank_.read(at, buffer_)) {
                // The buffer may hold half-read bytes now; emptying it keeps later calls from
                // being served from them.
                buffer_.clear();
                return std::nullopt;
            }
        }
        return Bytes(buffer_).subspan(static_cast<std::size_t>(at - bufferAt_), count);
    }

  private:
    BankReader& bank_;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t bufferAt_ = 0;
};

// A chunk's tag and the place of its body in the bank.
struct Chunk {
    std::array<char, 4> tag{};
    std::uint64_t at = 0;
    std::uint64_t size = 0;

    // The tag has no terminating zero, so its length is given.
    [[nodiscard]] bool is(std::string_view name) const { return std::string_view(tag.data(), 4) == name; }
};

// Splits the bytes from `begin` to `end` into their chunks; false when one reaches beyond the end or
// cannot be read. An odd body is followed by a zero pad byte, which may be missing: some banks leave
// it out (MuseScore's SF3 after its sample data), and the synthesizer reads every chunk without it.
bool splitChunks(HeaderReader& headers, std::uint64_t begin, std::uint64_t end, std::vector<Chunk>& chunks) {
    std::uint64_t pos = begin;
    while (pos < end) {
        // One to seven bytes left over cannot hold a header and make the split fail.
        const std::optional<Bytes> header =
            end - pos < kRiffChunkHeaderBytes ? std::nullopt : headers.at(pos, kRiffChunkHeaderBytes);
        if (!header) {
            return false;
        }
        const std::uint64_t size = littleEndian(*header, 4, 4);
        // Compared with what is left after the header: with 20 bytes to go, a body of 12 fits and
        // one of 13 does not.
        if (end - pos - kRiffChunkHeaderBytes < size) {
            return false;
        }
        Chunk& chunk = chunks.emplace_back();
        std::copy_n(header->begin(), 4, chunk.tag.begin());
        chunk.at = pos + kRiffChunkHeaderBytes;
        chunk.size = size;
        pos = chunk.at + size;
        if ((size & 1U) != 0 && pos < end) {
            const std::optional<Bytes> pad = headers.at(pos, 1);
            if (!pad) {
                return false;
            }
            // A byte other than zero is taken as the start of the next tag. After an odd body that
            // ends at 105, a zero there moves on to 106, and anything else leaves the position at
            // 105.
            pos += (*pad)[0] == 0 ? 1 : 0;
        }
    }
    return true;
}

// The chunks of `bytes`, read in memory.
bool splitChunks(Bytes bytes, std::vector<Chunk>& chunks) {
    // The positions found count from the start of `bytes`, so bodyOf must be given the same bytes.
    const std::shared_ptr<BankReader> bank = memoryBank(bytes);
    HeaderReader headers(*bank);
    return splitChunks(headers, 0, bytes.size(), chunks);
}

// Makes no check of its own: the chunk must come from splitting these bytes, which has proved that
// it fits.
Bytes bodyOf(Bytes bytes, const Chunk& chunk) {
    return bytes.subspan(static_cast<std::size_t>(chunk.at), static_cast<std::size_t>(chunk.size));
}

// The only chunk tagged `tag`, or nothing when there is none or more than one.
std::optional<Chunk> onlyChunk(const std::vector<Chunk>& chunks, std::string_view tag) {
    std::optional<Chunk> found;
    for (const Chunk& chunk : chunks) {
        if (chunk.is(tag)) {
            // A repeated tag counts as missing, and the callers report both as MissingChunk.
            if (found) {
                return std::nullopt;
            }
            found = chunk;
        }
    }
    return found;
}

// The body of `chunk`, from its `skip`th byte, read whole; nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> readBody(BankReader& bank, const Chunk& chunk, std::uint64_t skip) {
    // `skip` must not exceed the chunk's size, or the difference wraps. The lists passed here hold
    // at least the 4 bytes of type that are skipped.
    std::vector<std::uint8_t> body(static_cast<std::size_t>(chunk.size - skip));
    if (!bank.read(chunk.at + skip, body)) {
        return std::nullopt;
    }
    return body;
}

SoundFont::Name nameAt(Bytes bytes, std::size_t at) {
    SoundFont::Name name{};
    // Copies the full fixed width, with whatever follows a terminating zero, so that a name is
    // written back byte for byte.
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), name.size(), name.begin());
    return name;
}

template <typename Record, typename Decode>
SoundFontError readTable(Bytes body, std::size_t recordBytes, std::vector<Record>& records, Decode decode) {
    // An empty table is refused because closes() looks at the last record and checkIndices
    // subtracts one from the counts. For 4-byte zones, 12 bytes make three records, while 10 bytes
    // are an error.
    if (body.size() % recordBytes != 0 || body.empty()) {
        return SoundFontError::BadRecordSize;
    }
    records.reserve(body.size() / recordBytes);
    for (std::size_t at = 0; at < body.size(); at += recordBytes) {
        records.push_back(decode(body.subspan(at, recordBytes)));
    }
    return SoundFontError::None;
}

// The fields are filled by position, so their order has to agree with writeZone, which names them.
SoundFont::Zone decodeZone(Bytes r) {
    return {static_cast<std::uint16_t>(littleEndian(r, 0, 2)),
            static_cast<std::uint16_t>(littleEndian(r, 2, 2))};
}
// Kept as raw bytes, since nothing here needs to look inside a modulator.
SoundFont::Modulator decodeModulator(Bytes r) {
    SoundFont::Modulator modulator{};
    std::copy(r.begin(), r.end(), modulator.begin());
    return modulator;
}
SoundFont::Generator decodeGenerator(Bytes r) {
    return {static_cast<std::uint16_t>(littleEndian(r, 0, 2)),
            static_cast<std::uint16_t>(littleEndian(r, 2, 2))};
}

SoundFontError readTables(Bytes list, const std::vector<Chunk>& chunks, SoundFont& font) {
    // The position of a tag in this list is the index used for `bodies` below; moving one means
    // changing both.
    const char* const tags[] = {"phdr", "pbag", "pmod", "pgen", "inst", "ibag", "imod", "igen", "shdr"};
    std::array<Bytes, std::size(tags)> bodies;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const std::optional<Chunk> chunk = onlyChunk(chunks, tags[i]);
        if (!chunk) {
            return SoundFontError::MissingChunk;
        }
        bodies.at(i) = bodyOf(list, *chunk);
    }
    // All nine tables are decoded, in this order, before any error is looked at; the first error
    // in the list is returned. The font may then be partly filled, and the caller drops it.
    const SoundFontError errors[] = {
        readTable(bodies[0], kPresetBytes, font.presets,
                  [](Bytes r) {
                      return SoundFont::Preset{nameAt(r, 0),
                                               static_cast<std::uint16_t>(littleEndian(r, 20, 2)),
                                               static_cast<std::uint16_t>(littleEndian(r, 22, 2)),
                                               static_cast<std::uint16_t>(littleEndian(r, 24, 2)),
                                               littleEndian(r, 26, 4),
                                               littleEndian(r, 30, 4),
                                               littleEndian(r, 34, 4)};
                  }),
        readTable(bodies[1], kZoneBytes, font.presetZones, decodeZone),
        readTable(bodies[2], kModulatorBytes, font.presetModulators, decodeModulator),
        readTable(bodies[3], kGeneratorBytes, font.presetGenerators, decodeGenerator),
        readTable(bodies[4], kInstrumentBytes, font.instruments,
                  [](Bytes r) {
                      return SoundFont::Instrument{nameAt(r, 0),
                                                   static_cast<std::uint16_t>(littleEndian(r, 20, 2))};
                  }),
        readTable(bodies[5], kZoneBytes, font.instrumentZones, decodeZone),
        readTable(bodies[6], kModulatorBytes, font.instrumentModulators, decodeModulator),
        readTable(bodies[7], kGeneratorBytes, font.instrumentGenerators, decodeGenerator),
        readTable(bodies[8], kSampleBytes, font.samples,
                  [](Bytes r) {
                      // Offset 41 holds a signed byte: FB (hex) becomes -5. The writer casts it
                      // back to unsigned.
                      return SoundFont::Sample{nameAt(r, 0),
                                               littleEndian(r, 20, 4),
                                               littleEndian(r, 24, 4),
                                               littleEndian(r, 28, 4),
                                               littleEndian(r, 32, 4),
                                               littleEndian(r, 36, 4),
                                               r[40],
                                               static_cast<std::int8_t>(r[41]),
                                               static_cast<std::uint16_t>(littleEndian(r, 42, 2)),
                                               static_cast<std::uint16_t>(littleEndian(r, 44, 2))};
                  }),
    };
    for (const SoundFontError error : errors) {
        if (error != SoundFontError::None) {
            return error;
        }
    }
    return SoundFontError::None;
}

// True when first(record) never falls and the terminal record's is the last index of the next table.
template <typename Record, typename First>
bool closes(const std::vector<Record>& records, std::size_t nextCount, First first) {
    // Indices may repeat, which means a record without zones, generators or modulators of its own,
    // but they may not fall.
    for (std::size_t i = 1; i < records.size(); ++i) {
        if (first(records[i]) < first(records[i - 1])) {
            return false;
        }
    }
    // Since no index falls, checking the last one bounds all the others. First zones of 0, 2 and 5
    // fit a zone table of six records, where index 5 is the terminal one. `records` must not be
    // empty.
    return first(records.back()) == nextCount - 1;
}

// True when the first generator `terminal` of every zone has an amount below `count`.
bool terminalsInRange(const std::vector<SoundFont::Zone>& zones,
                      const std::vector<SoundFont::Generator>& generators, std::uint16_t terminal,
                      std::size_t count) {
    // The last zone is the terminal one and only marks where the zone before it ends. closes()
    // must have accepted the zones first, because their indices are turned into iterators here
    // without a check.
    for (std::size_t zone = 0; zone + 1 < zones.size(); ++zone) {
        const auto begin = generators.begin() + zones[zone].firstGenerator;
        const auto end = generators.begin() + zones[zone + 1].firstGenerator;
        const auto found = std::find_if(begin, end, [terminal](const SoundFont::Generator& generator) {
            return generator.operation == terminal;
        });
        // A zone without such a generator passes; only an amount that names a missing record
        // fails.
        if (found != end && found->amount >= count) {
            return false;
        }
    }
    return true;
}

SoundFontError checkIndices(const SoundFont& font) {
    const auto zone = [](const auto& record) { return record.firstZone; };
    const auto generator = [](const SoundFont::Zone& z) { return z.firstGenerator; };
    const auto modulator = [](const SoundFont::Zone& z) { return z.firstModulator; };
    // These six checks come first, as everything after them uses the indices to reach into the
    // next table.
    if (!closes(font.presets, font.presetZones.size(), zone) ||
        !closes(font.presetZones, font.presetGenerators.size(), generator) ||
        !closes(font.presetZones, font.presetModulators.size(), modulator) ||
        !closes(font.instruments, font.instrumentZones.size(), zone) ||
        !closes(font.instrumentZones, font.instrumentGenerators.size(), generator) ||
        !closes(font.instrumentZones, font.instrumentModulators.size(), modulator)) {
        return SoundFontError::IndexOutOfOrder;
    }
    // The terminal record is not a real target, hence the minus one: with ten instrument records,
    // amounts 0 to 8 are valid.
    if (!terminalsInRange(font.presetZones, font.presetGenerators, SoundFont::kInstrument,
                          font.instruments.size() - 1) ||
        !terminalsInRange(font.instrumentZones, font.instrumentGenerators, SoundFont::kSampleId,
                          font.samples.size() - 1)) {
        return SoundFontError::IndexOutOfRange;
    }
    // Two bytes make one 16-bit point.
    const std::size_t points = font.samplePoints.size() / 2;
    for (std::size_t i = 0; i + 1 < font.samples.size(); ++i) {
        const SoundFont::Sample& s = font.samples[i];
        // A ROM sample's data is not in the file, so its positions cannot be compared with the
        // file's sample data.
        if ((s.type & SoundFont::kRomSample) != 0) {
            continue;
        }
        // Compressed samples give their place in bytes, others in points. With 4000 bytes of
        // sample data, a compressed sample may end at up to 4000 and a plain one at up to 2000.
        const bool inside = font.isCompressed(s)
                                ? s.start <= s.end && s.end <= font.samplePoints.size()
                                : std::max({s.start, s.end, s.loopStart, s.loopEnd}) <= points;
        if (!inside) {
            return SoundFontError::SampleOutOfRange;
        }
    }
    return SoundFontError::None;
}

// Writes little-endian numbers and chunks into a growing file.
class Writer {
  public:
    void reserve(std::size_t size) { bytes_.reserve(size); }
    void tag(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
    // Lowest byte first, keeping only the lowest `count` bytes: 0x1234 in two bytes is written as
    // 34 12 (hex).
    void number(std::uint32_t value, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }
    void raw(Bytes data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
    // False when the data cannot be read.
    bool raw(const SampleData& data) {
        // Grows the file first and reads straight into the new space, which avoids a second copy
        // of the samples. After a failure that space is still in the file, so the caller has to
        // give the file up.
        const std::size_t at = bytes_.size();
        bytes_.resize(at + static_cast<std::size_t>(data.size()));
        return data.read(0, std::span(bytes_).subspan(at));
    }
    void name(const SoundFont::Name& name) {
        raw({reinterpret_cast<const std::uint8_t*>(name.data()), name.size()});
    }

    // Starts a chunk (a list when `type` is given); returns where its size goes.
    std::size_t open(std::string_view chunkTag, std::string_view type = {}) {
        tag(chunkTag);
        // Remembers an offset, not a pointer, because the buffer may move as it grows. The zero
        // written here stands until close() fills in the size.
        const std::size_t at = bytes_.size();
        number(0, 4);
        tag(type);
        return at;
    }
    void close(std::size_t sizeAt) {
        // Counts everything after the 4-byte size field, including a list's type. Inner chunks
        // must be closed before outer ones, so that the outer size covers them whole.
        const auto size = static_cast<std::uint32_t>(bytes_.size() - sizeAt - 4);
        for (std::size_t i = 0; i < 4; ++i) {
            bytes_[sizeAt + i] = static_cast<std::uint8_t>(size >> (8 * i));
        }
        // The pad byte is added after the size is taken: a body of 5 is recorded as 5 but occupies
        // 6. The enclosing chunk, closed later, counts the pad as part of its own body.
        if (size % 2 != 0) {
            bytes_.push_back(0);
        }
    }

    // `encode` must write exactly the record size that soundFontFileSize counts for this table.
    template <typename Record, typename Encode>
    void table(std::string_view chunkTag, const std::vector<Record>& records, Encode encode) {
        const std::size_t at = open(chunkTag);
        for (const Record& record : records) {
            encode(*this, record);
        }
        close(at);
    }

    // Moves the bytes out, so this is the last call on a writer.
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

  private:
    std::vector<std::uint8_t> bytes_;
};

void writeZone(Writer& w, const SoundFont::Zone& z) {
    w.number(z.firstGenerator, 2);
    w.number(z.firstModulator, 2);
}
void writeModulator(Writer& w, const SoundFont::Modulator& m) { w.raw(m); }
void writeGenerator(Writer& w, const SoundFont::Generator& g) {
    w.number(g.operation, 2);
    w.number(g.amount, 2);
}

}  // namespace

std::string_view soundFontErrorText(SoundFontError error) {
    // Without a default case, a compiler can warn when a new error has no text here.
    switch (error) {
        case SoundFontError::None:
            return "no error";
        case SoundFontError::NotSoundFont:
            return "not a SoundFont 2 file";
        case SoundFontError::ChunkOverrun:
            return "a chunk reaches beyond its list or the file";
        case SoundFontError::MissingChunk:
            return "a required list or chunk is missing or repeated";
        case SoundFontError::UnsupportedVersion:
            return "not a version 2 or 3 SoundFont";
        case SoundFontError::BadRecordSize:
            return "a table is not a whole number of records or lacks its terminal record";
        case SoundFontError::IndexOutOfOrder:
            return "a table's indices fall or do not match the next table";
        case SoundFontError::IndexOutOfRange:
            return "a zone names a missing instrument or sample";
        case SoundFontError::SampleOutOfRange:
            return "a sample lies beyond the sample data";
    }
    return "unknown error";
}

SampleData::SampleData(std::span<const std::uint8_t> bytes)
    : SampleData(memoryBank(bytes), 0, bytes.size()) {}

// A window of `size` bytes starting at `at`. It shares ownership of the bank, which therefore
// lives as long as any window onto it.
SampleData::SampleData(std::shared_ptr<BankReader> bank, std::uint64_t at, std::uint64_t size)
    : bank_(std::move(bank)), at_(at), size_(size) {}

// Asking for more than there is gives the whole window instead of an error.
SampleData SampleData::first(std::uint64_t count) const { return {bank_, at_, std::min(count, size_)}; }

bool SampleData::read(std::uint64_t offset, std::span<std::uint8_t> into) const {
    // Written without adding offset and length, which could wrap. In a window of 10 bytes, 2 bytes
    // at offset 8 can be read and 3 cannot.
    if (offset > size_ || into.size() > size_ - offset) {
        return false;
    }
    // An empty read succeeds without touching the bank.
    return into.empty() || bank_->read(at_ + offset, into);
}

SoundFontReadResult readSoundFont(const std::shared_ptr<BankReader>& bank) {
    const auto failed = [](SoundFontError error) { return SoundFontReadResult{std::nullopt, error}; };
    if (!bank) {
        return failed(SoundFontError::NotSoundFont);
    }
    HeaderReader headers(*bank);
    // The first 12 bytes are the RIFF tag, the size and the form type; a shorter bank fails here,
    // so the subtraction of 8 below cannot wrap.
    const std::optional<Bytes> form = headers.at(0, 12);
    if (!form || !hasRiffTag(*form, 0, "RIFF") || !hasRiffTag(*form, 8, "sfbk")) {
        return failed(SoundFontError::NotSoundFont);
    }
    const std::uint64_t riffSize = littleEndian(*form, 4, 4);
    // The size counts the 4 bytes of form type, so it cannot be less. A bank of 1000 bytes allows
    // at most 992; bytes after the RIFF chunk are ignored.
    if (riffSize < 4 || bank->size() - kRiffChunkHeaderBytes < riffSize) {
        return failed(SoundFontError::ChunkOverrun);
    }
    std::vector<Chunk> top;
    if (!splitChunks(headers, 12, kRiffChunkHeaderBytes + riffSize, top)) {
        return failed(SoundFontError::ChunkOverrun);
    }
    // The three lists, by their type.
    std::array<std::optional<Chunk>, 3> lists;
    const std::string_view listTypes[] = {"INFO", "sdta", "pdta"};
    for (const Chunk& chunk : top) {
        // Other top-level chunks are passed over, as are lists of a type not named above.
        if (!chunk.is("LIST") || chunk.size < 4) {
            continue;
        }
        const std::optional<Bytes> type = headers.at(chunk.at, 4);
        if (!type) {
            return failed(SoundFontError::ChunkOverrun);
        }
        for (std::size_t i = 0; i < lists.size(); ++i) {
            if (hasRiffTag(*type, 0, listTypes[i])) {
                // A second list of the same type is an error, because nothing tells which of the
                // two counts.
                if (lists.at(i)) {
                    return failed(SoundFontError::MissingChunk);
                }
                lists.at(i) = chunk;
            }
        }
    }
    if (!lists[0] || !lists[1] || !lists[2]) {
        return failed(SoundFontError::MissingChunk);
    }
    // These two lists are read whole, without their type. The sdta list is only split by its
    // headers, so the samples are not loaded.
    std::optional<std::vector<std::uint8_t>> info = readBody(*bank, *lists[0], 4);
    std::optional<std::vector<std::uint8_t>> tableList = readBody(*bank, *lists[2], 4);
    std::vector<Chunk> infoChunks;
    std::vector<Chunk> sampleData;
    std::vector<Chunk> tables;
    // The order matters: both reads are checked before their results are used.
    if (!info || !tableList || !splitChunks(*info, infoChunks) ||
        !splitChunks(headers, lists[1]->at + 4, lists[1]->at + lists[1]->size, sampleData) ||
        !splitChunks(*tableList, tables)) {
        return failed(SoundFontError::ChunkOverrun);
    }
    const std::optional<Chunk> version = onlyChunk(infoChunks, "ifil");
    const std::optional<Chunk> points = onlyChunk(sampleData, "smpl");
    if (!version || !points) {
        return failed(SoundFontError::MissingChunk);
    }
    // The version is two 16-bit numbers, the major one first. A chunk of any other size yields 0
    // and is refused as unsupported.
    const std::uint32_t major = version->size == 4 ? littleEndian(bodyOf(*info, *version), 0, 2) : 0;
    if (major != 2 && major != 3) {
        return failed(SoundFontError::UnsupportedVersion);
    }
    SoundFont font;
    font.version = static_cast<std::uint16_t>(major);
    // Moved only now, since the version above was still read from these bytes.
    font.info = std::move(*info);
    font.samplePoints = SampleData(bank, points->at, points->size);
    for (const Chunk& chunk : sampleData) {
        if (chunk.is("sm24")) {
            // The chunk adds one low byte to each 16-bit point, so it needs half as many bytes as
            // smpl: 2000 for 4000. A longer one is cut to that length below, and a shorter one is
            // refused.
            if (!font.sampleLowBytes.empty() || chunk.size < font.samplePoints.size() / 2) {
                return failed(SoundFontError::BadRecordSize);
            }
            font.sampleLowBytes = SampleData(bank, chunk.at, font.samplePoints.size() / 2);
        }
    }
    if (const SoundFontError error = readTables(*tableList, tables, font); error != SoundFontError::None) {
        return failed(error);
    }
    // Runs last, because it compares the tables with each other and with samplePoints.
    if (const SoundFontError error = checkIndices(font); error != SoundFontError::None) {
        return failed(error);
    }
    return {std::move(font), SoundFontError::None};
}

SoundFontReadResult readSoundFont(std::span<const std::uint8_t> bytes) {
    return readSoundFont(memoryBank(bytes));
}

std::uint64_t soundFontFileSize(const SoundFont& font) {
    return soundFontFileSize(font, font.samplePoints.size(), font.sampleLowBytes.size());
}

// Takes the sample sizes separately, so that a caller can work out the file's size for sample data
// other than what the font holds now.
std::uint64_t soundFontFileSize(const SoundFont& font, std::uint64_t samplePointBytes,
                                std::uint64_t sampleLowBytes) {
    // Header, body and pad byte: a body of 5 takes 8 + 5 + 1 = 14 bytes.
    const auto chunk = [](std::uint64_t body) { return kRiffChunkHeaderBytes + body + (body & 1U); };
    const auto records = [](std::size_t count, std::size_t bytes) {
        // Both factors are widened first, so the product is not cut to a narrower size_t.
        return std::uint64_t{count} * std::uint64_t{bytes};
    };
    constexpr std::uint64_t kType = 4;
    std::uint64_t sampleData = kType + chunk(samplePointBytes);
    // The writer leaves out an empty sm24 chunk, header included, so it must not be counted here
    // either.
    if (sampleLowBytes != 0) {
        sampleData += chunk(sampleLowBytes);
    }
    const std::uint64_t tables = kType + chunk(records(font.presets.size(), kPresetBytes)) +
                                 chunk(records(font.presetZones.size(), kZoneBytes)) +
                                 chunk(records(font.presetModulators.size(), kModulatorBytes)) +
                                 chunk(records(font.presetGenerators.size(), kGeneratorBytes)) +
                                 chunk(records(font.instruments.size(), kInstrumentBytes)) +
                                 chunk(records(font.instrumentZones.size(), kZoneBytes)) +
                                 chunk(records(font.instrumentModulators.size(), kModulatorBytes)) +
                                 chunk(records(font.instrumentGenerators.size(), kGeneratorBytes)) +
                                 chunk(records(font.samples.size(), kSampleBytes));
    // Each list adds its 4-byte type to its body, and the outermost chunk adds the form type to
    // the three lists.
    return chunk(kType + chunk(kType + font.info.size()) + chunk(sampleData) + chunk(tables));
}

std::vector<std::uint8_t> writeSoundFont(const SoundFont& font) {
    Writer w;
    // Reserving the whole size up front spares the large buffer from being moved as it grows.
    w.reserve(static_cast<std::size_t>(soundFontFileSize(font)));
    const std::size_t riff = w.open("RIFF", "sfbk");
    const std::size_t info = w.open("LIST", "INFO");
    // The list's body still has its own chunk headers from reading, so it goes out as it is.
    w.raw(font.info);
    w.close(info);

    const std::size_t sampleData = w.open("LIST", "sdta");
    const std::size_t points = w.open("smpl");
    // A failed read gives an empty result, which is the only sign of failure a caller gets.
    if (!w.raw(font.samplePoints)) {
        return {};
    }
    w.close(points);
    if (!font.sampleLowBytes.empty()) {
        const std::size_t lowBytes = w.open("sm24");
        if (!w.raw(font.sampleLowBytes)) {
            return {};
        }
        w.close(lowBytes);
    }
    w.close(sampleData);

    const std::size_t tables = w.open("LIST", "pdta");
    // The fields must keep the order and widths that readTables expects, as there are no offsets
    // in the file to find them by.
    w.table("phdr", font.presets, [](Writer& out, const SoundFont::Preset& p) {
        out.name(p.name);
        out.number(p.program, 2);
        out.number(p.bank, 2);
        out.number(p.firstZone, 2);
        out.number(p.library, 4);
        out.number(p.genre, 4);
        out.number(p.morphology, 4);
    });
    w.table("pbag", font.presetZones, writeZone);
    w.table("pmod", font.presetModulators, writeModulator);
    w.table("pgen", font.presetGenerators, writeGenerator);
    w.table("inst", font.instruments, [](Writer& out, const SoundFont::Instrument& i) {
        out.name(i.name);
        out.number(i.firstZone, 2);
    });
    w.table("ibag", font.instrumentZones, writeZone);
    w.table("imod", font.instrumentModulators, writeModulator);
    w.table("igen", font.instrumentGenerators, writeGenerator);
    // Adds up to 46 bytes: the name, five 4-byte numbers, two single bytes and two 2-byte numbers.
    w.table("shdr", font.samples, [](Writer& out, const SoundFont::Sample& s) {
        out.name(s.name);
        out.number(s.start, 4);
        out.number(s.end, 4);
        out.number(s.loopStart, 4);
        out.number(s.loopEnd, 4);
        out.number(s.sampleRate, 4);
        out.number(s.originalPitch, 1);
        out.number(static_cast<std::uint8_t>(s.pitchCorrection), 1);
        out.number(s.link, 2);
        out.number(s.type, 2);
    });
    w.close(tables);
    // Closed last, so that its size covers all three lists with their padding.
    w.close(riff);
    return w.take();
}

}  // namespace mci
