/*
 * Feeds MIDI files built in memory to parseMidi, and a few real paths to readMidiFile, and checks
 * the error code and the song that come back. TrackWriter, chunk and header compose the bytes;
 * withTrack puts events into a one-track file as they are, so that a track can be cut short or
 * left without its end. Several tests are tables whose rows carry a name, printed when a row
 * fails. Besides acceptance and refusal they pin down what the parse derives: length, spans of
 * notes, and the programs, banks, keys and velocities of a channel.
 */
#include "midi_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <initializer_list>
#include <vector>

#include "midi_writer.h"

namespace mci {
namespace {

using testing::Bytes;
using testing::chunk;
using testing::header;
using testing::midiFile;
using testing::TrackWriter;
using testing::operator+;

// A quarter lasts 500 ms at this tempo, so at 96 ticks per quarter the track spans four quarters,
// or 2000 ms. It outlasts melody(), which ends at tick 192.
TrackWriter conductor() { return TrackWriter().tempo(0, 500000).endOfTrack(384); }

// The program change precedes the first note at tick 0, so channel 0 needs no default program; the
// channel table below counts on that. Deltas add up: the notes cover ticks 0 to 96 and 96 to 192.
TrackWriter melody() {
    return TrackWriter()
        .program(0, 0, 0)
        .noteOn(0, 0, 60)
        .noteOff(96, 0, 60)
        .noteOn(0, 0, 64)
        .noteOff(96, 0, 64)
        .endOfTrack(0);
}

// A one-track file whose only track holds `events` (which must end it themselves).
Bytes withTrack(const Bytes& events) { return header(0, 1, 96) + chunk("MTrk", events); }

// Parentheses pick the constructor that fills; braces would ask for a list of two bytes.
Bytes repeated(std::uint8_t value, std::size_t count) { return Bytes(count, value); }

TEST(MidiReader, ReadsAValidFileWithItsLengthAndTempo) {
    // Of two tempos on one tick the second counts: 384 / 96 = 4 quarters of 250 ms make 1000 ms,
    // where the first tempo would give 2000. The second track ends at tick 192, so the length has
    // to come from the longest track, not the last.
    const Bytes file =
        midiFile(96, {TrackWriter().tempo(0, 500000).tempo(0, 250000).endOfTrack(384), melody()});
    const MidiReadResult read = parseMidi(file);
    ASSERT_EQ(read.error, Error::None);
    EXPECT_EQ(read.song->bytes, file);
    EXPECT_EQ(read.song->lengthTicks, 384U);
    EXPECT_NEAR(read.song->lengthMilliseconds(), 1000.0, 1e-9);  // 384 ticks at 240 bpm
}

TEST(MidiReader, AcceptsWhatTheStandardAllows) {
    // In the running-status row {60, 0} and {62, 90} have no status byte and are taken as further
    // note-ons of channel 0. The last row uses 0x0FFFFFFF, the largest number four bytes can hold;
    // at 0x7FFF ticks and 1 microsecond per quarter it lasts about 8 ms, so the limit on a song's
    // length does not get in the way.
    const std::pair<const char*, Bytes> cases[] = {
        {"format 0", withTrack(melody().events())},
        {"running status",
         withTrack(
             TrackWriter().noteOn(0, 0, 60).event(10, {60, 0}).event(0, {62, 90}).endOfTrack().events())},
        {"system exclusive and escape", withTrack(TrackWriter()
                                                      .event(0, {0xF0, 0x03, 0x7E, 0x7F, 0xF7})
                                                      .event(0, {0xF7, 0x01, 0xFA})
                                                      .endOfTrack()
                                                      .events())},
        {"text and unknown meta events", withTrack(TrackWriter()
                                                       .event(0, {0xFF, 0x01, 0x02, 'h', 'i'})
                                                       .event(0, {0xFF, 0x7F, 0x00})
                                                       .endOfTrack()
                                                       .events())},
        {"bytes after the last track", midiFile(96, {conductor(), melody()}) + Bytes{0, 0, 0, 0}},
        {"four-byte delta",
         header(0, 1, 0x7FFF) +
             TrackWriter().tempo(0, 1).event(0x0FFFFFFF, {0x90, 60, 1}).endOfTrack().chunk()},
    };
    for (const auto& [name, bytes] : cases) {
        EXPECT_EQ(parseMidi(bytes).error, Error::None) << name;
    }
}

// `error` is the exact code wanted, so a file refused for some other reason still fails its row.
struct BadFile {
    const char* name;
    Bytes bytes;
    Error error;
};

// Where a file breaks two rules, the wanted code fixes the order of the checks. A header that
// declares 65535 tracks with one present gives TooManyTracks, not MissingTracks, so the count is
// judged before the tracks are looked for. A header length of 0xFFFFFFFF gives BadHeaderLength,
// not ChunkOverrun.
TEST(MidiReader, RefusesEachBrokenFileWithItsOwnError) {
    // Valid as it stands; two rows spoil it. Without its last five bytes the last track's declared
    // length runs past the end. With kMaxMidiFileBytes zeros added it is too large, although bytes
    // after the last track are otherwise accepted.
    const Bytes good = midiFile(96, {conductor(), melody()});
    // 16 bytes and 28 zeros make 44, the size of a plain wave header, so the file is refused for
    // its tag and not for being short.
    const Bytes wav =
        Bytes{'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '} + repeated(0, 28);
    // Meta and system exclusive events cancel running status, so the {60, 0} after them has no
    // status to use, though it would be a valid event right after the note-on. The five-byte delta
    // does end properly, with 0x00, so its length alone is at fault. The row of four hours has
    // 1000 quarters of 0xFFFFFF microseconds, about 16777 s against 14400 s.
    const BadFile cases[] = {
        {"empty file", {}, Error::FileEmpty},
        {"wave file renamed", wav, Error::NotMidiFile},
        {"three bytes", {'M', 'T', 'h'}, Error::NotMidiFile},
        {"header of length 7", chunk("MThd", {0, 1, 0, 1, 0, 96, 0}), Error::BadHeaderLength},
        {"header of length 0xFFFFFFFF", chunk("MThd", {}, 0xFFFFFFFF), Error::BadHeaderLength},
        {"header cut short", Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1}, Error::ChunkOverrun},
        {"format 2", header(2, 2, 96) + conductor().chunk() + melody().chunk(), Error::UnsupportedFormat},
        {"format 9", header(9, 1, 96) + melody().chunk(), Error::UnsupportedFormat},
        {"no tracks", header(1, 0, 96), Error::BadTrackCount},
        {"format 0 with two tracks", header(0, 2, 96) + conductor().chunk() + melody().chunk(),
         Error::BadTrackCount},
        {"huge track count", header(1, 65535, 96) + melody().chunk(), Error::TooManyTracks},
        {"zero division", header(1, 2, 0) + conductor().chunk() + melody().chunk(), Error::ZeroDivision},
        {"SMPTE division", header(1, 2, 0xE728) + conductor().chunk() + melody().chunk(),
         Error::SmpteDivision},
        {"fewer tracks than declared", header(1, 3, 96) + conductor().chunk() + melody().chunk(),
         Error::MissingTracks},
        {"truncated last track", Bytes(good.begin(), good.end() - 5), Error::ChunkOverrun},
        {"track length past the end", header(0, 1, 96) + chunk("MTrk", melody().events(), 0x7FFFFFFF),
         Error::ChunkOverrun},
        {"foreign chunk", header(0, 1, 96) + chunk("XFIH", melody().events()), Error::UnexpectedChunk},
        {"endless variable-length delta", withTrack(repeated(0xFF, 64)), Error::VariableLengthTooLong},
        {"five-byte delta",
         withTrack(Bytes{0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 1} + TrackWriter().endOfTrack().events()),
         Error::VariableLengthTooLong},
        {"delta cut by the track end", withTrack({0x00, 0xC0, 0x00, 0x81}), Error::EventOverrun},
        {"note cut by the track end", withTrack({0x00, 0x90, 0x40}), Error::EventOverrun},
        {"status without a delta after it", withTrack({0x00}), Error::EventOverrun},
        {"running status first", withTrack(Bytes{0x00, 0x40, 0x64} + TrackWriter().endOfTrack().events()),
         Error::RunningStatusWithoutStatus},
        {"running status after a meta event",
         withTrack(TrackWriter()
                       .noteOn(0, 0, 60)
                       .event(0, {0xFF, 0x01, 0x00})
                       .event(0, {60, 0})
                       .endOfTrack()
                       .events()),
         Error::RunningStatusWithoutStatus},
        {"running status after system exclusive",
         withTrack(TrackWriter()
                       .noteOn(0, 0, 60)
                       .event(0, {0xF0, 0x01, 0xF7})
                       .event(0, {60, 0})
                       .endOfTrack()
                       .events()),
         Error::RunningStatusWithoutStatus},
        {"undefined status", withTrack(TrackWriter().event(0, {0xF4}).endOfTrack().events()),
         Error::InvalidStatus},
        {"real-time status", withTrack(TrackWriter().event(0, {0xF8}).endOfTrack().events()),
         Error::InvalidStatus},
        {"data byte with the top bit",
         withTrack(TrackWriter().event(0, {0x90, 0x40, 0x80}).endOfTrack().events()),
         Error::DataByteOutOfRange},
        {"meta text past the track end", withTrack({0x00, 0xFF, 0x01, 0x10, 'a'}), Error::MetaOverrun},
        {"meta length past four bytes", withTrack(Bytes{0x00, 0xFF, 0x01} + repeated(0xFF, 8)),
         Error::VariableLengthTooLong},
        {"tempo of two bytes",
         withTrack(TrackWriter().event(0, {0xFF, 0x51, 0x02, 0x07, 0xA1}).endOfTrack().events()),
         Error::MalformedMeta},
        {"end of track with a byte", withTrack({0x00, 0xFF, 0x2F, 0x01, 0x00}), Error::MalformedMeta},
        {"time signature of three bytes",
         withTrack(TrackWriter().event(0, {0xFF, 0x58, 0x03, 4, 2, 24}).endOfTrack().events()),
         Error::MalformedMeta},
        {"system exclusive past the track end", withTrack({0x00, 0xF0, 0x20, 0x01, 0x02}),
         Error::SysexOverrun},
        {"escape past the track end", withTrack({0x00, 0xF7, 0x05, 0x01}), Error::SysexOverrun},
        {"zero tempo", withTrack(TrackWriter().tempo(0, 0).endOfTrack().events()), Error::ZeroTempo},
        {"no end of track", withTrack(TrackWriter().noteOn(0, 0, 60).events()), Error::MissingEndOfTrack},
        {"events after the end of track", withTrack(TrackWriter().endOfTrack().noteOn(0, 0, 60).events()),
         Error::MissingEndOfTrack},
        {"empty track", withTrack({}), Error::MissingEndOfTrack},
        {"four hours and more", header(0, 1, 1) + TrackWriter().tempo(0, 0xFFFFFF).endOfTrack(1000).chunk(),
         Error::TooLong},
        {"ticks beyond 31 bits", withTrack([] {
             // Eight deltas of 0x0FFFFFFF reach tick 2147483640, still within the 31-bit maximum
             // of 2147483647; the ninth reaches 2415919095. Empty text events carry them.
             TrackWriter track;
             for (int i = 0; i < 9; ++i) {
                 track.event(0x0FFFFFFF, {0xFF, 0x01, 0x00});
             }
             return track.endOfTrack().events();
         }()),
         Error::TooLong},
        {"larger than a MIDI file may be", good + Bytes(kMaxMidiFileBytes, 0), Error::FileTooLarge},
    };
    for (const BadFile& bad : cases) {
        const MidiReadResult read = parseMidi(bad.bytes);
        EXPECT_EQ(read.error, bad.error) << bad.name;
        // A refusal must not hand back the part of the song read before the fault.
        EXPECT_FALSE(read.song.has_value()) << bad.name;
    }
}

// `tracks` go through midiFile, so a row with one track tests format 0 and a row with two tests
// format 1.
struct ChannelCase {
    const char* name;
    std::vector<TrackWriter> tracks;
    ChannelSet needingDefault;
};

// Lets a row write its set as a list of channel numbers counted from 0; an empty list gives the
// empty set.
ChannelSet channels(std::initializer_list<std::size_t> numbers) {
    ChannelSet set;
    for (const std::size_t number : numbers) {
        set.set(number);
    }
    return set;
}

TEST(MidiReader, FindsTheChannelsThatPlayBeforeTheirFirstProgramChange) {
    // Events are ordered by tick, then by track, then by place in the track. In the last row the
    // program change at tick 5 precedes the note at tick 10 although its track comes later, so
    // channel 7 needs no default. In the running-status row {62, 90} reuses the status of an event
    // with velocity 0 but is itself a real note, so channel 4 does need one.
    const ChannelCase cases[] = {
        {"no program change, melody and drums",
         {TrackWriter().noteOn(0, 0, 60).noteOff(96, 0, 60).noteOn(0, 9, 36).noteOff(96, 9, 36).endOfTrack()},
         channels({0, 9})},
        {"program change first", {melody()}, channels({})},
        {"note before the program change on the same tick",
         {TrackWriter().noteOn(0, 3, 60).program(0, 3, 40).noteOff(96, 3, 60).endOfTrack()},
         channels({3})},
        {"program change on a later tick",
         {TrackWriter().noteOn(0, 5, 60).noteOff(96, 5, 60).program(0, 5, 40).noteOn(0, 5, 62).endOfTrack(
             96)},
         channels({5})},
        {"program change only", {TrackWriter().program(0, 2, 40).endOfTrack()}, channels({})},
        {"note-on of velocity 0 is a note-off",
         {TrackWriter().noteOn(0, 1, 60, 0).program(10, 1, 40).noteOn(0, 1, 60).endOfTrack(96)},
         channels({})},
        {"running-status note",
         {TrackWriter().noteOn(0, 4, 60, 0).event(0, {62, 90}).program(0, 4, 40).endOfTrack()},
         channels({4})},
        {"an earlier track's note wins the tick",
         {TrackWriter().noteOn(0, 6, 60).noteOff(96, 6, 60).endOfTrack(),
          TrackWriter().program(0, 6, 40).endOfTrack()},
         channels({6})},
        {"an earlier track's program change wins the tick",
         {TrackWriter().program(0, 6, 40).endOfTrack(),
          TrackWriter().noteOn(0, 6, 60).noteOff(96, 6, 60).endOfTrack()},
         channels({})},
        {"a later track's earlier tick",
         {TrackWriter().noteOn(10, 7, 60).noteOff(96, 7, 60).endOfTrack(),
          TrackWriter().program(5, 7, 40).endOfTrack()},
         channels({})},
    };
    for (const ChannelCase& c : cases) {
        const MidiReadResult read = parseMidi(midiFile(96, c.tracks));
        // ASSERT, because the next line reads through `song`, which a refused file does not have.
        ASSERT_EQ(read.error, Error::None) << c.name;
        EXPECT_EQ(read.song->channelsNeedingDefaultProgram, c.needingDefault) << c.name;
    }
}

TEST(MidiReader, CollectsWhatEachChannelCanAskOfTheSynthesizer) {
    // After the status 0xB2 come a controller and its value: 0x00 is the coarse part of bank
    // select and 0x20 the fine part. All events fall on tick 0, so their order in the track alone
    // decides which program and bank apply to a note.
    const testing::Bytes song =
        midiFile(96, {TrackWriter()
                          .noteOn(0, 2, 40, 90)          // before any program: the default
                          .event(0, {0xB2, 0x00, 0x08})  // bank select 8
                          .event(0, {0xB2, 0x20, 0x05})  // its fine part selects nothing
                          .program(0, 2, 33)
                          .noteOn(0, 2, 50, 100)
                          .event(0, {45, 70})  // running status: another note
                          .event(0, {50, 0})   // velocity 0: a note-off
                          .noteOn(0, 9, 36, 127)
                          .event(0, {0xF0, 0x02, 0x7E, 0xF7})
                          .endOfTrack()});
    const MidiReadResult read = parseMidi(song);
    ASSERT_EQ(read.error, Error::None);
    const SongSounds& sounds = read.song->sounds;
    const ChannelSounds& two = sounds.channels[2];
    // Program 0 comes from the note at key 40, played before the change to 33.
    EXPECT_EQ(two.programs, std::bitset<128>().set(0).set(33));
    // Bank 0 is in force until the bank select, so it stays in the set beside 8. The fine part's 5
    // must not appear.
    EXPECT_EQ(two.banks, std::bitset<128>().set(0).set(8));
    EXPECT_EQ(two.velocitiesByKey[40], std::bitset<128>().set(90));
    // Key 50 got velocity 100 and then 0; a 0 in this set would mean that a note-off was counted
    // as a note.
    EXPECT_EQ(two.velocitiesByKey[50], std::bitset<128>().set(100));
    EXPECT_EQ(two.velocitiesByKey[45], std::bitset<128>().set(70));
    EXPECT_EQ(sounds.channels[9].velocitiesByKey[36], std::bitset<128>().set(127));
    // Channel 9 plays without a program change and is listed with program 0, while channel 3,
    // which has no events, is expected below to have no program at all.
    EXPECT_EQ(sounds.channels[9].programs, std::bitset<128>().set(0));
    EXPECT_TRUE(sounds.channels[9].soundsNotes());
    EXPECT_FALSE(sounds.channels[3].soundsNotes());
    EXPECT_EQ(sounds.channels[3].programs, std::bitset<128>());
    EXPECT_TRUE(sounds.hasSystemExclusive);
    EXPECT_FALSE(parseMidi(midiFile(96, {melody()})).song->sounds.hasSystemExclusive);
}

// 96 ticks are 500 ms. A note-off ends the earliest sounding note of its key; a pedal that is down
// when it comes holds the note until the last pedal of its channel lifts.
TEST(MidiReader, FindsWhenEachNoteSoundsWithThePedalsThatHoldIt) {
    // Controller 64 is the sustain pedal and 66 the sostenuto pedal. The OR yields an int, which
    // the braces would refuse to narrow without the cast.
    const auto pedal = [](std::uint8_t channel, std::uint8_t controller, bool down) {
        return Bytes{static_cast<std::uint8_t>(0xB0 | channel), controller,
                     down ? std::uint8_t{127} : std::uint8_t{0}};
    };
    // `spans` are start and end in milliseconds.
    struct Case {
        const char* name;
        TrackWriter track;
        std::vector<std::pair<float, float>> spans;  // by start
    };
    // With the same key twice, notes start at ticks 0 and 96 and note-offs come at 192 and 288:
    // the first ends the older note at 1000 ms, the second the newer at 1500. With both pedals, 66
    // lifts at tick 192 and 64 at 288, so the note lasts until 1500 ms. Where a track ends 96
    // ticks after the note, a span of 500 ms shows that the note-off ended it and not the end of
    // the song.
    const Case cases[] = {
        {"a note-off ends its note",
         TrackWriter().noteOn(0, 0, 60).noteOff(96, 0, 60).endOfTrack(96),
         {{0, 500}}},
        {"the same key twice",
         TrackWriter().noteOn(0, 0, 60).noteOn(96, 0, 60).noteOff(96, 0, 60).noteOff(96, 0, 60).endOfTrack(),
         {{0, 1000}, {500, 1500}}},
        {"the sustain pedal holds a note until it lifts",
         TrackWriter()
             .event(0, pedal(0, 64, true))
             .noteOn(0, 0, 60)
             .noteOff(96, 0, 60)
             .event(96, pedal(0, 64, false))
             .endOfTrack(),
         {{0, 1000}}},
        {"with both pedals down, until both lift",
         TrackWriter()
             .event(0, pedal(0, 66, true))
             .event(0, pedal(0, 64, true))
             .noteOn(0, 0, 60)
             .noteOff(96, 0, 60)
             .event(96, pedal(0, 66, false))
             .event(96, pedal(0, 64, false))
             .endOfTrack(),
         {{0, 1500}}},
        {"a pedal on another channel holds nothing",
         TrackWriter().event(0, pedal(1, 64, true)).noteOn(0, 0, 60).noteOff(96, 0, 60).endOfTrack(96),
         {{0, 500}}},
        {"a note never ended, or held by a pedal never lifted, lasts to the end",
         TrackWriter()
             .noteOn(0, 0, 60)
             .event(96, pedal(1, 64, true))
             .noteOn(0, 1, 62)
             .noteOff(96, 1, 62)
             .endOfTrack(96),
         {{0, 1500}, {500, 1500}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MidiReadResult read = parseMidi(midiFile(96, {c.track}));
        ASSERT_EQ(read.error, Error::None);
        std::vector<std::pair<float, float>> spans;
        for (const NoteSpan& note : read.song->notes) {
            spans.emplace_back(note.start, note.end);
        }
        // Floats can be compared exactly here because the times are multiples of 500 ms, whole
        // numbers that a float holds without rounding.
        EXPECT_EQ(spans, c.spans);
    }
    // The spans above leave out what is played. Three different numbers here would show up a swap
    // of channel, key and velocity.
    const MidiReadResult read =
        parseMidi(midiFile(96, {TrackWriter().noteOn(0, 3, 61, 77).noteOff(96, 3, 61).endOfTrack()}));
    ASSERT_EQ(read.song->notes.size(), 1U);
    EXPECT_EQ(read.song->notes[0].channel, 3);
    EXPECT_EQ(read.song->notes[0].key, 61);
    EXPECT_EQ(read.song->notes[0].velocity, 77);
}

// Events of several tracks at one tick come in track order, each track's in its own: the later
// track's tempo counts, and a note-off ends only a note that sounds before it.
TEST(MidiReader, TakesEventsOfSeveralTracksInTheOrderThePlayerSendsThem) {
    // Ticks 0 to 96 run at 500 ms per quarter and 96 to 192 at the second track's 1000. At tick
    // 192 both tracks set a tempo and the second track's 125 ms holds until 288, which makes 1625
    // ms in all.
    const MidiReadResult tempos =
        parseMidi(midiFile(96, {TrackWriter().tempo(0, 500000).tempo(192, 250000).endOfTrack(96),
                                TrackWriter().tempo(96, 1000000).tempo(96, 125000).endOfTrack(96)}));
    ASSERT_EQ(tempos.error, Error::None);
    EXPECT_NEAR(tempos.song->lengthMilliseconds(), 500.0 + 1000.0 + 125.0, 1e-9);

    // At tick 96 the first track's note-off comes before any note sounds and ends nothing. The
    // second track then starts a note and ends it on the same tick, which leaves a span of no
    // length at 500 ms, and starts another that lasts to the end of the song at tick 192, or 1000
    // ms.
    const MidiReadResult notes = parseMidi(
        midiFile(96, {TrackWriter().noteOff(96, 0, 60).endOfTrack(96),
                      TrackWriter().noteOn(96, 0, 60).noteOff(0, 0, 60).noteOn(0, 0, 60).endOfTrack(96)}));
    ASSERT_EQ(notes.error, Error::None);
    std::vector<std::pair<float, float>> spans;
    for (const NoteSpan& note : notes.song->notes) {
        spans.emplace_back(note.start, note.end);
    }
    EXPECT_EQ(spans, (std::vector<std::pair<float, float>>{{500, 500}, {500, 1000}}));
}

TEST(MidiReader, NoticesNonRegisteredParameters) {
    EXPECT_FALSE(parseMidi(midiFile(96, {melody()})).song->hasNonRegisteredParameters);
    // Controllers 98 and 99 are the fine and coarse halves of a non-registered parameter number.
    // Either one alone has to set the flag, even with no value sent after it.
    for (const std::uint8_t controller : {std::uint8_t{98}, std::uint8_t{99}}) {
        const Bytes number = {0xB2, controller, 1};
        EXPECT_TRUE(parseMidi(midiFile(96, {TrackWriter().event(0, number).endOfTrack()}))
                        .song->hasNonRegisteredParameters);
    }
}

// Covers what parseMidi cannot see: missing paths, the size on disk and the kind of file.
// QTemporaryDir removes the folder when the test ends.
TEST(MidiReader, ReadsFilesAndRefusesWhatIsNotARegularFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    testing::writeFile(folder + "/song.mid", midiFile(96, {conductor(), melody()}));
    // truncate needs an existing file, so an empty one is made first and then stretched to one
    // byte past the limit without writing its contents.
    testing::writeFile(folder + "/huge.mid", {});
    ASSERT_EQ(::truncate((folder + "/huge.mid").c_str(), kMaxMidiFileBytes + 1), 0);
    // Opening a pipe for reading normally blocks until a writer appears, so a reader that did so
    // would hang this test rather than fail it.
    ASSERT_EQ(::mkfifo((folder + "/pipe.mid").c_str(), 0600), 0);

    // "/song.mid/inside" treats a regular file as a folder; the system reports that differently
    // from a missing name, yet both must give FileNotFound.
    const std::pair<std::string, Error> cases[] = {
        {"/song.mid", Error::None},
        {"/missing.mid", Error::FileNotFound},
        {"/song.mid/inside", Error::FileNotFound},
        {"", Error::FileUnreadable},  // the folder itself
        {"/huge.mid", Error::FileTooLarge},
        {"/pipe.mid", Error::FileUnreadable},  // must not wait for a writer
    };
    for (const auto& [name, error] : cases) {
        EXPECT_EQ(readMidiFile(folder + name).error, error) << name;
    }
}

}  // namespace
}  // namespace mci
