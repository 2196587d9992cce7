#include "reduced_sound_font.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <span>
#include <utility>

#include "general_midi.h"
#include "sound_font_zones.h"

namespace mci {
namespace {

// The standard's silence after each sample's points.
constexpr std::size_t kPadPoints = 46;

void add(KeyVelocities& into, const KeyVelocities& from) {
    for (std::size_t key = 0; key < into.size(); ++key) {
        into.at(key) |= from.at(key);
    }
}

bool any(const KeyVelocities& notes) {
    return std::any_of(notes.begin(), notes.end(), [](const std::bitset<128>& v) { return v.any(); });
}

// Chooses the zones of one preset or instrument (zones first..last) that `notes` reach. Zones that
// name nothing stay: the first is the global zone. If a later one lacks a target, the first zone
// stays too, so the synthesizer finds the same global zone.
std::vector<std::size_t> chooseZones(const Level& level, std::size_t first, std::size_t last,
                                     const KeyVelocities& notes) {
    bool strayGlobal = false;
    for (std::size_t zone = first + 1; zone < last; ++zone) {
        strayGlobal = strayGlobal || !level.target(zone);
    }
    std::vector<std::size_t> chosen;
    for (std::size_t zone = first; zone < last; ++zone) {
        if (!level.target(zone) || (zone == first && strayGlobal) ||
            any(ZoneRanges(level.generatorsOf(zone)).within(notes))) {
            chosen.push_back(zone);
        }
    }
    return chosen;
}

// Copies the chosen zones into `out`: each zone's generators up to the one naming the level below,
// renumbered by `renumber`, and its modulators.
void copyZones(const Level& level, const std::vector<std::size_t>& chosen,
               const std::map<std::uint16_t, std::uint16_t>& renumber, std::vector<SoundFont::Zone>& zones,
               std::vector<SoundFont::Generator>& generators, std::vector<SoundFont::Modulator>& modulators) {
    for (const std::size_t zone : chosen) {
        zones.push_back(
            {static_cast<std::uint16_t>(generators.size()), static_cast<std::uint16_t>(modulators.size())});
        for (SoundFont::Generator g : level.generatorsOf(zone)) {
            if (g.operation == level.terminal) {
                g.amount = renumber.at(g.amount);
                generators.push_back(g);
                break;
            }
            generators.push_back(g);
        }
        modulators.insert(modulators.end(), level.modulators.begin() + level.zones[zone].firstModulator,
                          level.modulators.begin() + level.zones[zone + 1].firstModulator);
    }
}

// The kept presets or instruments of one level: each one's index and its chosen zones.
using KeptZones = std::vector<std::pair<std::size_t, std::vector<std::size_t>>>;

// One level of the font being written: its presets or instruments and their zones.
template <typename Record>
struct LevelOut {
    std::vector<Record>& records;
    std::vector<SoundFont::Zone>& zones;
    std::vector<SoundFont::Generator>& generators;
    std::vector<SoundFont::Modulator>& modulators;
};

// Writes the kept records of `whole` with their chosen zones, whose targets `renumber` maps into
// the level below, then the terminal records that close the level. Returns each kept record's
// new number by its old one.
template <typename Record>
std::map<std::uint16_t, std::uint16_t> copyLevel(const Level& level, const std::vector<Record>& whole,
                                                 const KeptZones& kept,
                                                 const std::map<std::uint16_t, std::uint16_t>& renumber,
                                                 LevelOut<Record> out) {
    const auto addRecord = [&out](Record record) {
        record.firstZone = static_cast<std::uint16_t>(out.zones.size());
        out.records.push_back(record);
    };
    std::map<std::uint16_t, std::uint16_t> numbers;
    for (const auto& [index, zones] : kept) {
        numbers[static_cast<std::uint16_t>(index)] = static_cast<std::uint16_t>(out.records.size());
        addRecord(whole[index]);
        copyZones(level, zones, renumber, out.zones, out.generators, out.modulators);
    }
    addRecord(whole.back());
    out.zones.push_back({static_cast<std::uint16_t>(out.generators.size()),
                         static_cast<std::uint16_t>(out.modulators.size())});
    out.generators.push_back(level.generators.back());
    out.modulators.push_back(level.modulators.back());
    return numbers;
}

// The channels that can select each preset of `font`, by the preset's index.
std::map<std::size_t, ChannelSet> selectPresets(const SoundFont& font, const SongSounds& sounds) {
    const std::array<std::vector<std::size_t>, kMidiChannels> byChannel = selectablePresets(font, sounds);
    std::map<std::size_t, ChannelSet> selected;
    for (std::size_t c = 0; c < byChannel.size(); ++c) {
        for (const std::size_t preset : byChannel.at(c)) {
            selected[preset].set(c);
        }
    }
    return selected;
}

// The notes that `channels` play. Worked out anew for each use, not kept for each preset or
// instrument: at 2 KiB each, a bank of many small ones would cost many times its size.
class ChannelNotes {
  public:
    explicit ChannelNotes(const SongSounds& sounds) : sounds_(sounds) {}

    const KeyVelocities& of(ChannelSet channels) {
        if (!last_ || channels != *last_) {
            notes_ = {};
            for (std::size_t c = 0; c < channels.size(); ++c) {
                if (channels[c]) {
                    add(notes_, sounds_.channels.at(c).velocitiesByKey);
                }
            }
            last_ = channels;
        }
        return notes_;
    }

  private:
    const SongSounds& sounds_;
    std::optional<ChannelSet> last_;
    KeyVelocities notes_{};
};

// A chosen zone of the level above that names `target`, and the channels whose notes reach it.
struct Reach {
    std::uint16_t target = 0;
    std::size_t zone = 0;
    ChannelSet channels;
};

std::uint32_t lowestPoint(const SoundFont::Sample& s) {
    return std::min({s.start, s.end, s.loopStart, s.loopEnd});
}
std::uint32_t highestPoint(const SoundFont::Sample& s) {
    return std::max({s.start, s.end, s.loopStart, s.loopEnd});
}

// A stretch of the source's sample data in bytes, and where its one copy starts in the new data.
// Both ends are even, so points stay whole.
struct Run {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    std::uint64_t copyAt = 0;
};

std::uint64_t evenAbove(std::uint64_t n) { return n + (n & 1U); }

// The bytes of `s` that the synthesizer reads: a compressed sample's stream, or the points from the
// lowest to the highest of its four followed by the standard's silence, which it reads too, as far
// as the data goes.
Run bytesRead(const SoundFont& font, const SoundFont::Sample& s) {
    const std::uint64_t size = font.samplePoints.size();
    if (font.isCompressed(s)) {
        return {s.start & ~std::uint64_t{1}, std::min(evenAbove(s.end), size)};
    }
    const std::uint64_t begin = 2 * std::uint64_t{lowestPoint(s)};
    return {begin, std::max(begin, std::min(2 * (std::uint64_t{highestPoint(s)} + kPadPoints), size & ~1U))};
}

// One run for each stretch that `ranges` cover, overlapping or touching ranges merged, in order.
std::vector<Run> mergedRuns(std::vector<Run> ranges) {
    std::sort(ranges.begin(), ranges.end(), [](const Run& a, const Run& b) { return a.begin < b.begin; });
    std::vector<Run> runs;
    for (const Run& range : ranges) {
        if (!runs.empty() && range.begin <= runs.back().end) {
            runs.back().end = std::max(runs.back().end, range.end);
        } else {
            runs.push_back(range);
        }
    }
    std::uint64_t copied = 0;
    for (Run& run : runs) {
        run.copyAt = copied;
        copied += run.end - run.begin;
    }
    return runs;
}

// Even, so that no pad byte follows the data: the synthesizer reads the chunks without one.
std::uint64_t copiedBytes(const std::vector<Run>& runs) {
    // With nothing to copy the data still holds the silence: the synthesizer refuses an empty block.
    return runs.empty() ? 2 * kPadPoints
                        : evenAbove(runs.back().copyAt + (runs.back().end - runs.back().begin));
}

// One low byte for each point, in a chunk of even size.
std::uint64_t lowBytesFor(const SoundFont& whole, std::uint64_t pointBytes) {
    return whole.sampleLowBytes.empty() ? 0 : evenAbove(pointBytes / 2);
}

std::optional<std::uint32_t> fitting(std::uint64_t value) {
    if (value > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

// Moves `s`'s offsets to where its run is copied; false when one would not fit its 32-bit field.
bool moveInto(const SoundFont& font, const std::vector<Run>& runs, SoundFont::Sample& s) {
    const Run read = bytesRead(font, s);
    const auto run = std::prev(std::upper_bound(runs.begin(), runs.end(), read.begin,
                                                [](std::uint64_t at, const Run& r) { return at < r.begin; }));
    if (font.isCompressed(s)) {
        // Its loop points count from its own first point and stay as they are.
        const std::optional<std::uint32_t> start = fitting(run->copyAt + s.start - run->begin);
        const std::optional<std::uint32_t> end = fitting(run->copyAt + s.end - run->begin);
        if (!start || !end) {
            return false;
        }
        s.start = *start;
        s.end = *end;
        return true;
    }
    for (std::uint32_t* point : {&s.start, &s.end, &s.loopStart, &s.loopEnd}) {
        const std::optional<std::uint32_t> moved =
            fitting((run->copyAt + 2 * std::uint64_t{*point} - run->begin) / 2);
        if (!moved) {
            return false;
        }
        *point = *moved;
    }
    return true;
}

// Adds the chosen samples' headers to `out`, renumbered (new numbers by old in `renumber`) and moved
// into `runs`; false when an offset would not fit its 32-bit field.
bool copySampleHeaders(const SoundFont& whole, const std::set<std::uint16_t>& used,
                       const std::vector<Run>& runs, std::map<std::uint16_t, std::uint16_t>& renumber,
                       SoundFont& out) {
    for (const std::uint16_t sample : used) {
        renumber[sample] = static_cast<std::uint16_t>(renumber.size());
    }
    for (const std::uint16_t number : used) {
        SoundFont::Sample sample = whole.samples.at(number);
        if ((sample.type & SoundFont::kRomSample) == 0 && !moveInto(whole, runs, sample)) {
            return false;
        }
        const auto link = renumber.find(sample.link);
        sample.link = link == renumber.end() ? 0 : link->second;
        out.samples.push_back(sample);
    }
    out.samples.push_back(whole.samples.back());
    return true;
}

std::vector<Run> runsOf(const SoundFont& whole, const std::set<std::uint16_t>& used) {
    std::vector<Run> ranges;
    for (const std::uint16_t number : used) {
        const SoundFont::Sample& sample = whole.samples.at(number);
        if ((sample.type & SoundFont::kRomSample) == 0) {
            ranges.push_back(bytesRead(whole, sample));
        }
    }
    return mergedRuns(std::move(ranges));
}

// Reads each run once; the low bytes follow the points one for one. False when the bank cannot
// give them (it was cut short since its tables were read).
bool copyRuns(const SoundFont& whole, const std::vector<Run>& runs, std::vector<std::uint8_t>& points,
              std::vector<std::uint8_t>& lowBytes) {
    const std::uint64_t total = copiedBytes(runs);
    points.assign(static_cast<std::size_t>(total), 0);
    for (const Run& run : runs) {
        const std::uint64_t available = std::min<std::uint64_t>(run.end, whole.samplePoints.size());
        if (!whole.samplePoints.read(
                run.begin, std::span(points).subspan(static_cast<std::size_t>(run.copyAt),
                                                     static_cast<std::size_t>(available - run.begin)))) {
            return false;
        }
    }
    lowBytes.assign(static_cast<std::size_t>(lowBytesFor(whole, total)), 0);
    if (whole.sampleLowBytes.empty()) {
        return true;
    }
    for (const Run& run : runs) {
        const std::uint64_t available = std::min<std::uint64_t>(run.end / 2, whole.sampleLowBytes.size());
        if (available > run.begin / 2 &&
            !whole.sampleLowBytes.read(
                run.begin / 2,
                std::span(lowBytes).subspan(static_cast<std::size_t>(run.copyAt / 2),
                                            static_cast<std::size_t>(available - run.begin / 2)))) {
            return false;
        }
    }
    return true;
}

// True when `font`'s tables, their terminal records aside, are within the limits of a reduced bank.
bool withinLimits(const SoundFont& font) {
    return font.presets.size() - 1 <= kMaxReducedPresets && font.presetZones.size() - 1 <= kMaxReducedZones &&
           font.instruments.size() - 1 <= kMaxReducedInstruments &&
           font.instrumentZones.size() - 1 <= kMaxReducedZones &&
           font.samples.size() - 1 <= kMaxReducedSamples;
}

}  // namespace

std::array<std::vector<std::size_t>, kMidiChannels> selectablePresets(const SoundFont& font,
                                                                      const SongSounds& sounds) {
    // Of presets sharing a bank and program the synthesizer uses the last in the file.
    std::map<std::pair<std::uint16_t, std::uint16_t>, std::size_t> byNumber;
    for (std::size_t i = 0; i + 1 < font.presets.size(); ++i) {
        byNumber[{font.presets[i].bank, font.presets[i].program}] = i;
    }
    std::array<std::vector<std::size_t>, kMidiChannels> selected;
    for (std::size_t c = 0; c < sounds.channels.size(); ++c) {
        const ChannelSounds& channel = sounds.channels.at(c);
        std::vector<std::size_t>& presets = selected.at(c);
        std::bitset<128> programs = channel.programs;
        if (sounds.hasSystemExclusive && channel.soundsNotes()) {
            programs.set(0);  // a reset gives every channel its default
        }
        const auto select = [&](std::uint16_t bank, std::uint16_t program) {
            const auto found = byNumber.find({bank, program});
            if (found == byNumber.end()) {
                return false;
            }
            presets.push_back(found->second);
            return true;
        };
        for (std::uint16_t program = 0; program < 128; ++program) {
            if (!programs[program]) {
                continue;
            }
            if (c == kDrumChannel || sounds.hasSystemExclusive) {
                static_cast<void>(select(kDrumBank, program) || select(kDrumBank, 0));
            }
            if (c == kDrumChannel && !sounds.hasSystemExclusive) {
                continue;
            }
            for (std::uint16_t bank = 0; bank < 128; ++bank) {
                if (channel.banks[bank]) {
                    static_cast<void>(select(bank, program) || select(0, program) || select(0, 0));
                }
            }
        }
        std::sort(presets.begin(), presets.end());
        presets.erase(std::unique(presets.begin(), presets.end()), presets.end());
    }
    return selected;
}

std::optional<std::vector<std::uint8_t>> reducedSoundFont(const SoundFont& whole, const SongSounds& sounds) {
    const Level presets{whole.presetZones, whole.presetGenerators, whole.presetModulators,
                        SoundFont::kInstrument};
    const Level instruments{whole.instrumentZones, whole.instrumentGenerators, whole.instrumentModulators,
                            SoundFont::kSampleId};

    ChannelNotes notes(sounds);
    KeptZones presetZones;
    std::vector<Reach> instrumentReaches;
    for (const auto& [preset, channels] : selectPresets(whole, sounds)) {
        std::vector<std::size_t> zones = chooseZones(presets, whole.presets[preset].firstZone,
                                                     whole.presets[preset + 1].firstZone, notes.of(channels));
        for (const std::size_t zone : zones) {
            if (const std::optional<std::uint16_t> instrument = presets.target(zone)) {
                instrumentReaches.push_back({*instrument, zone, channels});
            }
        }
        presetZones.emplace_back(preset, std::move(zones));
    }
    // Each instrument's notes are those its preset zones pass on; alike channels side by side, so
    // that their notes are worked out once.
    std::sort(instrumentReaches.begin(), instrumentReaches.end(), [](const Reach& a, const Reach& b) {
        return std::pair(a.target, a.channels.to_ulong()) < std::pair(b.target, b.channels.to_ulong());
    });
    KeptZones instrumentZones;
    std::set<std::uint16_t> samples;
    for (auto reach = instrumentReaches.begin(); reach != instrumentReaches.end();) {
        const std::uint16_t instrument = reach->target;
        KeyVelocities instrumentNotes{};
        for (; reach != instrumentReaches.end() && reach->target == instrument; ++reach) {
            add(instrumentNotes,
                ZoneRanges(presets.generatorsOf(reach->zone)).within(notes.of(reach->channels)));
        }
        std::vector<std::size_t> zones =
            chooseZones(instruments, whole.instruments[instrument].firstZone,
                        whole.instruments[instrument + 1U].firstZone, instrumentNotes);
        for (const std::size_t zone : zones) {
            if (const std::optional<std::uint16_t> sample = instruments.target(zone)) {
                samples.insert(*sample);
            }
        }
        instrumentZones.emplace_back(instrument, std::move(zones));
    }

    SoundFont out;
    out.version = whole.version;
    out.info = whole.info;
    const std::vector<Run> runs = runsOf(whole, samples);
    std::map<std::uint16_t, std::uint16_t> sampleNumbers;
    if (!copySampleHeaders(whole, samples, runs, sampleNumbers, out)) {
        return std::nullopt;
    }
    const std::map<std::uint16_t, std::uint16_t> instrumentNumbers =
        copyLevel(instruments, whole.instruments, instrumentZones, sampleNumbers,
                  LevelOut<SoundFont::Instrument>{out.instruments, out.instrumentZones,
                                                  out.instrumentGenerators, out.instrumentModulators});
    copyLevel(presets, whole.presets, presetZones, instrumentNumbers,
              LevelOut<SoundFont::Preset>{out.presets, out.presetZones, out.presetGenerators,
                                          out.presetModulators});

    // Checked before any sample data is copied. Only a bank with less sample data than the silence
    // can grow here, or one near the 32-bit limit.
    const std::uint64_t pointBytes = copiedBytes(runs);
    const std::uint64_t lowBytes = lowBytesFor(whole, pointBytes);
    if (!withinLimits(out) || pointBytes + lowBytes > kMaxReducedSampleBytes ||
        soundFontFileSize(out, pointBytes, lowBytes) >
            std::min(soundFontFileSize(whole), kMaxSoundFontFileSize)) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> points;
    std::vector<std::uint8_t> low;
    if (!copyRuns(whole, runs, points, low)) {
        return std::nullopt;
    }
    out.samplePoints = SampleData(points);
    out.sampleLowBytes = SampleData(low);
    return writeSoundFont(out);
}

}  // namespace mci
