/*
 * Works out an upper bound on the voices a song can sound at once and turns it into a polyphony
 * setting. The table's constructor flattens each preset into pairs of a preset zone and an
 * instrument zone, each with its key and velocity range and its release time. For each note,
 * mostVoicesAtOnce asks the table how many pairs answer and how long they ring, then sweeps
 * through starts and ends to find the peak. polyphonyFor doubles that peak, rounds it up and caps
 * it. Where something can't be known exactly the code errs upwards, since too low a figure would
 * cut notes off.
 */
#include "voice_bound.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "reduced_sound_font.h"
#include "sound_font_zones.h"

namespace mci {
namespace {

// Serves both as a generator number and as a modulator's destination, which share one numbering in
// SoundFont 2.
constexpr std::uint16_t kReleaseVolumeEnvelope = 38;
// The synthesizer's limits for the release, in timecents; the shortest is also its default.
constexpr int kShortestRelease = -12000;
constexpr int kLongestRelease = 8000;
// With this bit set, a modulator's destination is another modulator rather than a generator.
constexpr std::uint16_t kLinkedModulator = 0x8000;
// A note lasts at least the synthesizer's minimum note length (10 ms), and a finished voice is freed
// at the next block; this covers both.
constexpr double kRingMarginMilliseconds = 100;

// 1200 timecents double the time and 0 is one second: 1200 gives 2000 ms, and -12000 about 1 ms.
// The clamp applies to the sum of both levels, so a part outside the limits may still be brought
// back by the other.
double releaseMilliseconds(int timecents) {
    return 1000.0 * std::exp2(std::clamp(timecents, kShortestRelease, kLongestRelease) / 1200.0);
}

Level presetLevel(const SoundFont& font) {
    return {font.presetZones, font.presetGenerators, font.presetModulators, SoundFont::kInstrument};
}

Level instrumentLevel(const SoundFont& font) {
    return {font.instrumentZones, font.instrumentGenerators, font.instrumentModulators, SoundFont::kSampleId};
}

// The zones first..last of one preset or instrument: its global zone (the first, when it names
// nothing below) and the zones that name something below.
struct ZoneList {
    std::optional<std::size_t> global;
    std::vector<std::size_t> named;
};

// A zone without a target counts as global only in first place; a later one is left out
// altogether. An empty range gives an empty list.
ZoneList zonesOf(const Level& level, std::size_t first, std::size_t last) {
    ZoneList list;
    for (std::size_t zone = first; zone < last; ++zone) {
        if (level.target(zone)) {
            list.named.push_back(zone);
        } else if (zone == first) {
            list.global = zone;
        }
    }
    return list;
}

// The zone's release, else its global zone's, else `fallback`.
int releaseOf(const Level& level, const ZoneList& list, std::size_t zone, int fallback) {
    if (const std::optional<std::int16_t> own = level.amount(zone, kReleaseVolumeEnvelope)) {
        return *own;
    }
    if (list.global) {
        if (const std::optional<std::int16_t> global = level.amount(*list.global, kReleaseVolumeEnvelope)) {
            return *global;
        }
    }
    return fallback;
}

bool mayChangeRelease(const Level& level, std::size_t zone) {
    // A zone's modulators end where the next zone's begin, so the level needs a closing record
    // after its last real zone.
    for (std::size_t m = level.zones[zone].firstModulator; m < level.zones[zone + 1].firstModulator; ++m) {
        const SoundFont::Modulator& modulator = level.modulators[m];
        // The destination is the second 16-bit field, low byte first: bytes 0x26 and 0x00 make 38.
        const auto target = static_cast<std::uint16_t>(modulator[2] | (modulator[3] << 8U));
        if (target == kReleaseVolumeEnvelope || (target & kLinkedModulator) != 0) {
            return true;
        }
    }
    return false;
}

bool mayChangeRelease(const Level& level, const ZoneList& list, std::size_t zone) {
    return mayChangeRelease(level, zone) || (list.global && mayChangeRelease(level, *list.global));
}

}  // namespace

// The last preset record only closes the zone range of the one before it, so it gets no entry; the
// test for an empty list keeps the unsigned subtraction from wrapping.
NoteVoiceTable::NoteVoiceTable(const SoundFont& font, const SongSounds& sounds, bool nonRegisteredParameters)
    : presetPairs_(font.presets.empty() ? 0 : font.presets.size() - 1),
      channelPresets_(selectablePresets(font, sounds)) {
    const Level presets = presetLevel(font);
    const Level instruments = instrumentLevel(font);
    std::size_t pairs = 0;
    for (std::size_t p = 0; p < presetPairs_.size(); ++p) {
        const ZoneList presetZones =
            zonesOf(presets, font.presets[p].firstZone, font.presets[p + 1].firstZone);
        for (const std::size_t presetZone : presetZones.named) {
            const ZoneRanges outer(presets.generatorsOf(presetZone));
            const std::uint16_t instrument = *presets.target(presetZone);
            const ZoneList instrumentZones = zonesOf(instruments, font.instruments[instrument].firstZone,
                                                     font.instruments[instrument + 1].firstZone);
            // The total runs over the whole bank, and an instrument counts again for each preset
            // zone that names it. It is checked before the pairs are built, so an oversized bank
            // stops early.
            if ((pairs += instrumentZones.named.size()) > kMaxPairs) {
                counted_ = false;
                presetPairs_.clear();
                return;
            }
            for (const std::size_t instrumentZone : instrumentZones.named) {
                const ZoneRanges inner(instruments.generatorsOf(instrumentZone));
                const bool changeable = nonRegisteredParameters ||
                                        mayChangeRelease(presets, presetZones, presetZone) ||
                                        mayChangeRelease(instruments, instrumentZones, instrumentZone);
                // The instrument's release is absolute and falls back to the shortest, while the
                // preset's is an offset and falls back to 0. For example, -1200 plus 2400 gives
                // 1200, or 2000 ms.
                const int release =
                    changeable ? kLongestRelease
                               : releaseOf(instruments, instrumentZones, instrumentZone, kShortestRelease) +
                                     releaseOf(presets, presetZones, presetZone, 0);
                // A pair answers only where both zones do: keys 0-60 and 48-127 leave 48-60.
                // Ranges that don't meet leave low above high, which no note matches.
                presetPairs_[p].push_back(
                    {std::max(outer.keyLow, inner.keyLow), std::min(outer.keyHigh, inner.keyHigh),
                     std::max(outer.velocityLow, inner.velocityLow),
                     std::min(outer.velocityHigh, inner.velocityHigh), releaseMilliseconds(release)});
            }
        }
    }
}

NoteVoices NoteVoiceTable::of(const NoteSpan& note) {
    NoteVoices most;
    if (!counted_) {
        return most;
    }
    std::vector<NoteVoices>& channel = known_.at(note.channel);
    if (channel.empty()) {
        channel.assign(128 * 128, {-1, 0.0});
    }
    // Seven bits for each part: key 60 with velocity 100 is entry 7680 + 100 = 7780. Both must be
    // below 128.
    NoteVoices& known = channel.at((std::size_t{note.key} << 7U) | note.velocity);
    if (known.voices >= 0) {
        return known;
    }
    for (const std::size_t preset : channelPresets_.at(note.channel)) {
        int voices = 0;
        for (const Pair& pair : presetPairs_.at(preset)) {
            if (note.key >= pair.keyLow && note.key <= pair.keyHigh && note.velocity >= pair.velocityLow &&
                note.velocity <= pair.velocityHigh) {
                ++voices;
                most.ringMilliseconds = std::max(most.ringMilliseconds, pair.ringMilliseconds);
            }
        }
        // Voices and ring are maximised separately, so they may come from different presets: 3
        // voices for 50 ms and 1 voice for 2000 ms give 3 voices for 2000 ms.
        most.voices = std::max(most.voices, voices);
    }
    known = most;
    return most;
}

int mostVoicesAtOnce(const std::vector<NoteSpan>& notes, NoteVoiceTable& table) {
    assert(std::is_sorted(notes.begin(), notes.end(),
                          [](const NoteSpan& a, const NoteSpan& b) { return a.start < b.start; }));
    // The notes come by start; the moments their voices are freed are sorted apart. At one moment,
    // starts count before ends.
    std::vector<int> voices(notes.size());
    std::vector<std::pair<double, int>> ends;
    ends.reserve(notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const NoteVoices note = table.of(notes[i]);
        voices[i] = note.voices;
        ends.emplace_back(double{notes[i].end} + note.ringMilliseconds + kRingMarginMilliseconds,
                          note.voices);
    }
    // Ends need their own order, because a short note with a long release can outlast a later one.
    std::sort(ends.begin(), ends.end());
    auto end = ends.begin();
    int sounding = 0;
    int most = 0;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        // Ends left over after the last start are not needed, since from there the sum can only
        // fall.
        for (; end != ends.end() && end->first < notes[i].start; ++end) {
            sounding -= end->second;
        }
        sounding += voices[i];
        most = std::max(most, sounding);
    }
    return most;
}

int polyphonyFor(const MidiSong& song, const SoundFont& font) {
    NoteVoiceTable table(font, song.sounds, song.hasNonRegisteredParameters);
    // Must come before the count: an uncounted table answers zero voices for every note, which
    // would end in the smallest polyphony instead of the largest.
    if (!table.counted()) {
        return kMaxPolyphony;
    }
    const std::int64_t voices = 2 * std::int64_t{mostVoicesAtOnce(song.notes, table)};
    // Rounds up to whole steps, at least one: 34 voices make 3 steps, or 48; none make 16; 260
    // make 272, which the cap below turns into 256.
    const std::int64_t steps = std::max<std::int64_t>(1, (voices + kPolyphonyStep - 1) / kPolyphonyStep);
    return static_cast<int>(std::min<std::int64_t>(steps * kPolyphonyStep, kMaxPolyphony));
}

}  // namespace mci
