/*
 * Checks a Standard MIDI File in full and gathers what a song needs: its tempo map, length,
 * sounds, texts, loop points and note spans. readMidiFile loads the bytes and hands them to
 * parseMidi, which checks the header and then runs one TrackReader per track chunk. The readers
 * write into shared collections, so results build up track after track in file order. Times in
 * milliseconds are worked out only after the last track, because a later track may still change
 * the tempo of earlier ticks. The first error ends the reading and no song is returned.
 */
#include "midi_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <deque>

namespace mci {
namespace {

// The chunk header's 8 bytes plus the 6 bytes of format, track count and division.
constexpr std::size_t kHeaderBytes = 14;
constexpr std::size_t kChunkHeaderBytes = 8;
constexpr std::uint32_t kMaxTick = INT32_MAX;  // the player counts ticks in an int
constexpr std::uint8_t kBankSelect = 0;        // the controller; its fine part (32) selects nothing here
constexpr std::uint8_t kSustainPedal = 64;
constexpr std::uint8_t kSostenutoPedal = 66;
constexpr std::uint8_t kParameterNumberFine = 98;  // non-registered, with 99
constexpr std::uint8_t kParameterNumberCoarse = 99;
constexpr std::uint8_t kPedalDown = 64;  // the synthesizer's threshold
constexpr std::uint8_t kLoopStartController = 111;

// The caller must have checked that the bytes are there, and count may be at most 4. The bytes
// 0x01 0xE0 give 480.
std::uint32_t bigEndian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        value = (value << 8U) | bytes[at + i];
    }
    return value;
}

// The array of five is a four-letter literal with its closing NUL, which is not compared. Four
// bytes must be present from at on.
bool hasTag(std::span<const std::uint8_t> bytes, std::size_t at, const char (&tag)[5]) {
    return std::equal(tag, tag + 4, bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// Where an event lies in the order the player sends events: by tick, then by track, then by its
// place in the track.
struct EventPlace {
    // The defaulted comparison goes through the members in the order they are declared, so this
    // order is the sending order itself.
    std::uint32_t tick = 0;
    std::uint32_t track = 0;
    std::size_t offset = 0;
    auto operator<=>(const EventPlace&) const = default;
};

// The first note and the first program change of each channel over all tracks.
class ChannelStarts {
  public:
    void noteAt(std::uint8_t channel, const EventPlace& place) {
        keepEarliest(firstNote_.at(channel), place);
    }
    void programAt(std::uint8_t channel, const EventPlace& place) {
        keepEarliest(firstProgram_.at(channel), place);
    }

    [[nodiscard]] ChannelSet notesBeforeProgram() const {
        ChannelSet channels;
        for (std::size_t channel = 0; channel < channels.size(); ++channel) {
            const std::optional<EventPlace>& note = firstNote_.at(channel);
            const std::optional<EventPlace>& program = firstProgram_.at(channel);
            // The comparison is strict and covers the whole place. With both at tick 0, a note in
            // track 1 comes before a program change in track 2, so the channel is set; with the
            // tracks swapped it is not.
            channels[channel] = note && (!program || *note < *program);
        }
        return channels;
    }

  private:
    static void keepEarliest(std::optional<EventPlace>& first, const EventPlace& place) {
        // Tracks are read one after another, so a later track can still bring an earlier tick.
        if (!first || place < *first) {
            first = place;
        }
    }

    std::array<std::optional<EventPlace>, kMidiChannels> firstNote_;
    std::array<std::optional<EventPlace>, kMidiChannels> firstProgram_;
};

// The events that start and end notes. They are collected track after track, each track's in its
// order, so a stable sort by tick puts them in the order the player sends them (by tick, then by
// track, then by place in the track). Eight bytes each: a file of the largest size holds over a
// million.
struct HoldEvent {
    enum class Kind : std::uint8_t { NoteOn, NoteOff, PedalDown, PedalUp };
    std::uint32_t tick = 0;
    Kind kind = Kind::NoteOn;
    std::uint8_t channel = 0;
    std::uint8_t number = 0;  // the key, or the pedal's controller
    std::uint8_t velocity = 0;
};

// Where the file marks its loop, each the earliest of its kind.
struct LoopMarks {
    std::optional<std::uint32_t> start;
    std::optional<std::uint32_t> end;
    std::optional<std::uint32_t> controller;  // controller 111
    static void keepEarliest(std::optional<std::uint32_t>& mark, std::uint32_t tick) {
        mark = mark ? std::min(*mark, tick) : tick;
    }
};

struct SongEvents {
    std::vector<HoldEvent> holds;
    std::size_t noteOns = 0;
    bool nonRegisteredParameters = false;
    std::vector<SongText> texts;
    LoopMarks loop;
};

// When each note sounds, by start. A note-off ends the earliest sounding note of its key; while a
// pedal is down it ends the note when the last pedal lifts instead, which may be later than the
// synthesizer lets it ring (a sostenuto pedal holds fewer notes) but never earlier. Each step takes
// constant time, so that no file, however its notes pile up on one key, takes longer than its size.
std::vector<NoteSpan> noteSpans(SongEvents events, const TempoMap& tempo, std::uint32_t lengthTicks) {
    const auto byTick = [](const HoldEvent& a, const HoldEvent& b) { return a.tick < b.tick; };
    // A single track is already in order, as ticks do not fall within a track; the test then
    // spares the sort and its temporary buffer.
    if (!std::is_sorted(events.holds.begin(), events.holds.end(), byTick)) {
        std::stable_sort(events.holds.begin(), events.holds.end(), byTick);
    }
    // The notes, by start, as their note-ons come; the queues and the pedals hold their places.
    std::vector<NoteSpan> spans;
    spans.reserve(events.noteOns);
    struct ChannelHolds {
        std::array<std::deque<std::uint32_t>, 128> sounding;  // the notes on each key, earliest first
        std::bitset<2> pedals;                                // sustain, sostenuto
        std::vector<std::uint32_t> held;                      // the notes the pedals hold
    };
    std::vector<ChannelHolds> channels(kMidiChannels);
    // Empty at first, so that the first event has its time worked out even at tick 0. Later events
    // at the same tick, such as the notes of a chord, reuse that time.
    std::optional<std::uint32_t> lastTick;
    float at = 0;
    for (const HoldEvent& event : events.holds) {
        ChannelHolds& channel = channels.at(event.channel);
        if (event.tick != lastTick) {
            at = static_cast<float>(tempo.millisecondsAt(event.tick));
            lastTick = event.tick;
        }
        switch (event.kind) {
            case HoldEvent::Kind::NoteOn:
                // The size before the push is the place the new note is about to take. Its end
                // starts out equal to its start and is set later by a note-off, by a pedal lifting
                // or by the end of the song.
                channel.sounding.at(event.number).push_back(static_cast<std::uint32_t>(spans.size()));
                spans.push_back({at, at, event.channel, event.number, event.velocity});
                break;
            case HoldEvent::Kind::NoteOff: {
                std::deque<std::uint32_t>& notes = channel.sounding.at(event.number);
                // A note-off for a key with nothing sounding is ignored.
                if (notes.empty()) {
                    break;
                }
                // With a pedal down the note only moves to the held list. A key struck at 0 ms and
                // released at 200 ms, with the pedal down from 100 to 900 ms, gets its end at 900
                // ms.
                if (channel.pedals.any()) {
                    channel.held.push_back(notes.front());
                } else {
                    spans[notes.front()].end = at;
                }
                // The note leaves the queue in both cases, so the next note-off of this key
                // reaches the next note.
                notes.pop_front();
                break;
            }
            case HoldEvent::Kind::PedalDown:
            case HoldEvent::Kind::PedalUp:
                channel.pedals[event.number == kSustainPedal ? 0 : 1] =
                    event.kind == HoldEvent::Kind::PedalDown;
                // Notes are let go only when both pedals are up; lifting sustain while sostenuto
                // is down keeps them. A note enters the held list at most once, so this loop's
                // work over the whole song is bounded by the number of notes.
                if (channel.pedals.none()) {
                    for (const std::uint32_t note : channel.held) {
                        spans[note].end = at;
                    }
                    channel.held.clear();
                }
                break;
        }
    }
    // What still sounds or is held when the events run out lasts to the end of the song. The
    // length is that of the longest track, so it does not lie before a note's start.
    const auto end = static_cast<float>(tempo.millisecondsAt(lengthTicks));
    for (const ChannelHolds& channel : channels) {
        for (const std::deque<std::uint32_t>& notes : channel.sounding) {
            for (const std::uint32_t note : notes) {
                spans[note].end = end;
            }
        }
        for (const std::uint32_t note : channel.held) {
            spans[note].end = end;
        }
    }
    return spans;
}

// Text marks win over controller 111, and a missing partner is filled in from the song's bounds: a
// lone "loopEnd" at tick 960 gives a loop from 0 to 960.
std::optional<LoopPoints> loopPoints(const LoopMarks& marks, std::uint32_t lengthTicks) {
    if (marks.start || marks.end) {
        return LoopPoints{marks.start.value_or(0), marks.end.value_or(lengthTicks)};
    }
    if (marks.controller) {
        return LoopPoints{*marks.controller, lengthTicks};
    }
    return std::nullopt;
}

// Reads one track chunk's events, collecting its tempo changes, its length in ticks and where its
// channels start.
class TrackReader {
  public:
    TrackReader(std::span<const std::uint8_t> track, std::uint32_t trackIndex, ChannelStarts& channelStarts,
                SongSounds& sounds, SongEvents& events)
        : track_(track),
          trackIndex_(trackIndex),
          channelStarts_(channelStarts),
          sounds_(sounds),
          events_(events) {}

    Error read(std::vector<TempoChange>& tempos, std::uint32_t& lengthTicks) {
        std::uint32_t tick = 0;
        std::uint8_t runningStatus = 0;
        while (true) {
            // Running out between events means the end mark is missing; running out after a delta
            // time, further down, means an event was cut short.
            if (pos_ == track_.size()) {
                return Error::MissingEndOfTrack;
            }
            std::uint32_t delta = 0;
            if (const Error error = readNumber(delta, Error::EventOverrun); error != Error::None) {
                return error;
            }
            // Written as a subtraction so that nothing can wrap: tick stays at or below kMaxTick,
            // and the delta is compared with the room left.
            if (delta > kMaxTick - tick) {
                return Error::TooLong;
            }
            tick += delta;
            if (pos_ == track_.size()) {
                return Error::EventOverrun;
            }
            std::uint8_t status = track_[pos_];
            // A byte below 0x80 is already data, so the last channel status is used again and the
            // byte is left for readChannelData. After 90 3C 40, the bytes 00 3E 40 are a delta of
            // 0 and a second note-on. Zero can stand for "no status yet" because a real status is
            // at least 0x80.
            if (status < 0x80) {
                if (runningStatus == 0) {
                    return Error::RunningStatusWithoutStatus;
                }
                status = runningStatus;
            } else {
                ++pos_;
            }
            if (status < 0xF0) {
                runningStatus = status;
                if (const Error error = readChannelData(status, tick); error != Error::None) {
                    return error;
                }
                continue;
            }
            // System messages cancel running status.
            runningStatus = 0;
            if (status == 0xF0 || status == 0xF7) {
                sounds_.hasSystemExclusive = true;
                if (const Error error = skipPayload(Error::SysexOverrun); error != Error::None) {
                    return error;
                }
                continue;
            }
            // Of the system statuses only 0xF0, 0xF7 and 0xFF may stand in a file; the others are
            // refused.
            if (status != 0xFF) {
                return Error::InvalidStatus;
            }
            bool endOfTrack = false;
            if (const Error error = readMeta(tick, tempos, endOfTrack); error != Error::None) {
                return error;
            }
            if (endOfTrack) {
                lengthTicks = tick;
                // The end mark must be the last thing in the chunk, so bytes after it are an error
                // too.
                return pos_ == track_.size() ? Error::None : Error::MissingEndOfTrack;
            }
        }
    }

  private:
    // Reads seven bits per byte, high part first, while the top bit is set: 0x83 0x60 is 3 * 128 +
    // 96 = 480. Four bytes hold at most 28 bits, so the value cannot overflow. The caller names
    // the error for running out of bytes, as that depends on what is being read.
    Error readNumber(std::uint32_t& value, Error overrun) {
        value = 0;
        for (int count = 0; count < 4; ++count) {
            if (pos_ == track_.size()) {
                return overrun;
            }
            const std::uint8_t byte = track_[pos_++];
            value = (value << 7U) | (byte & 0x7FU);
            if ((byte & 0x80U) == 0) {
                return Error::None;
            }
        }
        return Error::VariableLengthTooLong;
    }

    Error readChannelData(std::uint8_t status, std::uint32_t tick) {
        const std::uint8_t kind = status & 0xF0U;
        // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other channel
        // messages two.
        const std::size_t count = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        if (track_.size() - pos_ < count) {
            return Error::EventOverrun;
        }
        // Taken before the data bytes are consumed; the offset grows with each event and so orders
        // events of the same tick within the track.
        const EventPlace place{tick, trackIndex_, pos_};
        for (std::size_t i = 0; i < count; ++i) {
            if (track_[pos_++] >= 0x80) {
                return Error::DataByteOutOfRange;
            }
        }
        const auto channel = static_cast<std::uint8_t>(status & 0x0FU);
        ChannelSounds& sounds = sounds_.channels.at(channel);
        // With a single data byte, first and last are the same byte.
        const std::uint8_t first = track_[pos_ - count];
        const std::uint8_t last = track_[pos_ - 1];
        // A note-on of velocity 0 is a note-off.
        using Kind = HoldEvent::Kind;
        if (kind == 0x90 && last != 0) {
            channelStarts_.noteAt(channel, place);
            sounds.velocitiesByKey.at(first).set(last);
            events_.holds.push_back({tick, Kind::NoteOn, channel, first, last});
            ++events_.noteOns;
        } else if (kind == 0x80 || kind == 0x90) {
            events_.holds.push_back({tick, Kind::NoteOff, channel, first});
        } else if (kind == 0xC0) {
            channelStarts_.programAt(channel, place);
            sounds.programs.set(first);
        } else if (kind == 0xB0 && first == kBankSelect) {
            sounds.banks.set(last);
        } else if (kind == 0xB0 && (first == kSustainPedal || first == kSostenutoPedal)) {
            events_.holds.push_back(
                {tick, last >= kPedalDown ? Kind::PedalDown : Kind::PedalUp, channel, first});
        } else if (kind == 0xB0 && (first == kParameterNumberFine || first == kParameterNumberCoarse)) {
            events_.nonRegisteredParameters = true;
        } else if (kind == 0xB0 && first == kLoopStartController) {
            LoopMarks::keepEarliest(events_.loop.controller, tick);
        }
        return Error::None;
    }

    Error skipPayload(Error overrun) {
        std::uint32_t length = 0;
        if (const Error error = readNumber(length, overrun); error != Error::None) {
            return error;
        }
        // pos_ does not pass the end of the track, so the difference cannot wrap, whatever length
        // the file claims.
        if (track_.size() - pos_ < length) {
            return overrun;
        }
        pos_ += length;
        return Error::None;
    }

    Error readMeta(std::uint32_t tick, std::vector<TempoChange>& tempos, bool& endOfTrack) {
        if (pos_ == track_.size()) {
            return Error::EventOverrun;
        }
        const std::uint8_t type = track_[pos_++];
        std::uint32_t length = 0;
        if (const Error error = readNumber(length, Error::MetaOverrun); error != Error::None) {
            return error;
        }
        if (track_.size() - pos_ < length) {
            return Error::MetaOverrun;
        }
        // The payload's place is kept and pos_ moves past it at once, so that types not handled
        // below are skipped whole and the next event is found.
        const std::size_t payload = pos_;
        pos_ += length;
        // The synthesizer's player refuses these meta events at any other length.
        const auto requireLength = [length](std::uint32_t expected) {
            return length == expected ? Error::None : Error::MalformedMeta;
        };
        switch (type) {
            case 0x2F:
                endOfTrack = true;
                return requireLength(0);
            case 0x51: {
                if (length != 3) {
                    return Error::MalformedMeta;
                }
                // The three bytes are microseconds per quarter note: 07 A1 20 is 500000, or 120
                // quarter notes a minute. Zero is refused, as it would let ticks pass in no time.
                const std::uint32_t tempo = bigEndian(track_, payload, 3);
                if (tempo == 0) {
                    return Error::ZeroTempo;
                }
                tempos.push_back({tick, tempo});
                return Error::None;
            }
            case 0x01:
            case 0x05:
            case 0x06:
                readText(type, tick, track_.subspan(payload, length));
                return Error::None;
            case 0x54:
                return requireLength(5);
            case 0x58:
                return requireLength(4);
            case 0x59:
                return requireLength(2);
            default:
                return Error::None;
        }
    }

    void readText(std::uint8_t type, std::uint32_t tick, std::span<const std::uint8_t> payload) {
        using Kind = SongText::Kind;
        const Kind kind = type == 0x05 ? Kind::Lyric : type == 0x06 ? Kind::Marker : Kind::Text;
        std::string text(payload.begin(), payload.end());
        // The match is exact, including case, and a lyric with the same words marks nothing. The
        // text is stored either way.
        if (kind != Kind::Lyric && text == "loopStart") {
            LoopMarks::keepEarliest(events_.loop.start, tick);
        } else if (kind != Kind::Lyric && text == "loopEnd") {
            LoopMarks::keepEarliest(events_.loop.end, tick);
        }
        // The 0.0 is filled in by parseMidi once the tempo map is complete.
        events_.texts.push_back({kind, tick, 0.0, std::move(text)});
    }

    std::span<const std::uint8_t> track_;
    std::uint32_t trackIndex_;
    ChannelStarts& channelStarts_;
    SongSounds& sounds_;
    SongEvents& events_;
    std::size_t pos_ = 0;
};

}  // namespace

bool ChannelSounds::soundsNotes() const {
    return std::any_of(velocitiesByKey.begin(), velocitiesByKey.end(),
                       [](const std::bitset<128>& velocities) { return velocities.any(); });
}

MidiReadResult parseMidi(std::span<const std::uint8_t> bytes) {
    const auto failed = [](Error error) { return MidiReadResult{std::nullopt, error}; };
    if (bytes.empty()) {
        return failed(Error::FileEmpty);
    }
    if (bytes.size() > kMaxMidiFileBytes) {
        return failed(Error::FileTooLarge);
    }
    // The size test comes first because hasTag and the length read after it need these eight
    // bytes.
    if (bytes.size() < kChunkHeaderBytes || !hasTag(bytes, 0, "MThd")) {
        return failed(Error::NotMidiFile);
    }
    if (bigEndian(bytes, 4, 4) != 6) {
        return failed(Error::BadHeaderLength);
    }
    if (bytes.size() < kHeaderBytes) {
        return failed(Error::ChunkOverrun);
    }
    const std::uint32_t format = bigEndian(bytes, 8, 2);
    const std::uint32_t trackCount = bigEndian(bytes, 10, 2);
    const std::uint32_t division = bigEndian(bytes, 12, 2);
    if (format > 1) {
        return failed(Error::UnsupportedFormat);
    }
    // Format 0 means exactly one track, while format 1 may have one or more.
    if (trackCount == 0 || (format == 0 && trackCount != 1)) {
        return failed(Error::BadTrackCount);
    }
    if (trackCount > kMaxMidiTracks) {
        return failed(Error::TooManyTracks);
    }
    // The top bit marks SMPTE time. Past this test the division is at most 0x7FFF, so narrowing it
    // to 16 bits below loses nothing.
    if ((division & 0x8000U) != 0) {
        return failed(Error::SmpteDivision);
    }
    if (division == 0) {
        return failed(Error::ZeroDivision);
    }

    std::vector<TempoChange> tempos;
    std::uint32_t lengthTicks = 0;
    ChannelStarts channelStarts;
    SongSounds sounds;
    SongEvents events;
    // Each event that holds a note takes at least three bytes (delta, key or controller, value):
    // room for all of them is reserved, though only what they fill takes memory.
    events.holds.reserve(bytes.size() / 3);
    // Bank 0 counts as used on each channel, because notes may come before a bank select or
    // without one.
    for (ChannelSounds& channel : sounds.channels) {
        channel.banks.set(0);
    }
    std::size_t pos = kHeaderBytes;
    for (std::uint32_t track = 0; track < trackCount; ++track) {
        // pos starts within the file and advances only by lengths already checked, so these
        // subtractions do not wrap.
        if (bytes.size() - pos < kChunkHeaderBytes) {
            return failed(Error::MissingTracks);
        }
        const std::size_t length = bigEndian(bytes, pos + 4, 4);
        if (bytes.size() - pos - kChunkHeaderBytes < length) {
            return failed(Error::ChunkOverrun);
        }
        if (!hasTag(bytes, pos, "MTrk")) {
            return failed(Error::UnexpectedChunk);
        }
        std::uint32_t trackTicks = 0;
        TrackReader reader(bytes.subspan(pos + kChunkHeaderBytes, length), track, channelStarts, sounds,
                           events);
        if (const Error error = reader.read(tempos, trackTicks); error != Error::None) {
            return failed(error);
        }
        lengthTicks = std::max(lengthTicks, trackTicks);
        // Reading stops after the number of tracks the header gives. Bytes behind the last one are
        // not examined, but they stay in the song's copy of the file.
        pos += kChunkHeaderBytes + length;
    }

    // The tracks' tempo changes, read track after track, by tick: a stable sort keeps a later track's
    // change after an earlier track's at the same tick, as the player applies them.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    // A channel whose notes start before a program change plays them on program 0, which no event
    // names; it is added to the programs used.
    const ChannelSet defaults = channelStarts.notesBeforeProgram();
    for (int channel = 0; channel < kMidiChannels; ++channel) {
        if (defaults[static_cast<std::size_t>(channel)]) {
            sounds.channels.at(static_cast<std::size_t>(channel)).programs.set(0);
        }
    }
    MidiSong song{std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                  TempoMap(static_cast<std::uint16_t>(division), std::move(tempos)),
                  lengthTicks,
                  defaults,
                  sounds,
                  {},
                  events.nonRegisteredParameters,
                  {},
                  std::nullopt};
    // Tested before texts and notes are timed, so a song that is too long costs no more work.
    if (song.lengthMilliseconds() > kMaxMidiMilliseconds) {
        return failed(Error::TooLong);
    }
    song.texts = std::move(events.texts);
    std::stable_sort(song.texts.begin(), song.texts.end(),
                     [](const SongText& a, const SongText& b) { return a.tick < b.tick; });
    for (SongText& text : song.texts) {
        text.milliseconds = song.tempo.millisecondsAt(text.tick);
    }
    song.loop = loopPoints(events.loop, lengthTicks);
    // Comes last because it takes events over: the texts have been moved out and the loop marks
    // read by now, and only the note events and their count are still needed.
    song.notes = noteSpans(std::move(events), song.tempo, lengthTicks);
    return {std::move(song), Error::None};
}

MidiReadResult readMidiFile(const std::string& path) {
    const auto failed = [](Error error) { return MidiReadResult{std::nullopt, error}; };
    // Non-blocking, so that a FIFO or device under the name cannot stall the caller.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return failed(errno == ENOENT || errno == ENOTDIR ? Error::FileNotFound : Error::FileUnreadable);
    }
    // Closes the file on each of the returns below.
    struct FileCloser {
        int fd;
        ~FileCloser() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Asks about the open descriptor rather than the path, so the file checked is the file read
    // even if the name changes meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return failed(Error::FileUnreadable);
    }
    // Checked before the buffer is allocated; parseMidi tests the size again for callers that
    // bring their own bytes.
    if (static_cast<std::uint64_t>(info.st_size) > kMaxMidiFileBytes) {
        return failed(Error::FileTooLarge);
    }
    // An empty file skips the loop and gets its FileEmpty from parseMidi.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // A read may bring fewer bytes than asked for, so the loop goes on until the buffer is
        // full. A count of 0 here means the file became shorter after its size was taken, which
        // counts as unreadable.
        if (count <= 0) {
            return failed(Error::FileUnreadable);
        }
        done += static_cast<std::size_t>(count);
    }
    return parseMidi(bytes);
}

}  // namespace mci
