"""musica.mid: an original tarantella in A minor for General MIDI, about one minute long.

Format 1 with a tempo track and four instrument tracks: accordion melody, acoustic bass,
nylon guitar off-beat chords and a tambourine-led drum part on channel 10. Sections:
a two-bar vamp, A (16 bars, A minor), B (16 bars, C major), A again (14 bars) and a
two-bar close that slows down onto the tonic, so the game's restart loops back naturally.
"""

import math
import struct

from sounds import note

DIVISION = 480                    # ticks per quarter note
EIGHTH = DIVISION // 2
BAR = 6 * EIGHTH                  # 6/8
TEMPO = 400000                    # microseconds per quarter: a bar lasts 1.2 s
CLOSING_TEMPI = (440000, 520000)  # the last two bars broaden into the final chord

MELODY_CHANNEL, BASS_CHANNEL, CHORD_CHANNEL, DRUM_CHANNEL = 0, 1, 2, 9
ACCORDION, NYLON_GUITAR, ACOUSTIC_BASS = 21, 24, 32
KICK, CLAP, TAMBOURINE, CRASH = 36, 39, 54, 49

CHORDS = {
    "Am": ("A", "C", "E"), "E": ("E", "G#", "B"), "Dm": ("D", "F", "A"), "C": ("C", "E", "G"),
    "G": ("G", "B", "D"), "G7": ("G", "B", "F"), "F": ("F", "A", "C"),
}

SECTION_A = [
    ("Am", "E5 A5 A5 A5 B5 C6"), ("Am", "B5 A5 G#5 A5:2 E5"),
    ("E", "B4 E5 G#5 B5:2 G#5"), ("E", "A5 G#5 F5 E5:2 r"),
    ("E", "D5 E5 G#5 B5 D6 B5"), ("E", "C6 B5 A5 G#5 F5 D5"),
    ("Am", "C5 E5 A5 C6 B5 A5"), ("Am", "A5:3 E5:2 r"),
    ("Am", "E5 A5 C6 E6:2 C6"), ("Am", "D6 C6 B5 C6:2 A5"),
    ("Dm", "F5 A5 D6 F6:2 D6"), ("Dm", "E6 D6 C6 D6:2 A5"),
    ("E", "G#5 B5 E6 D6 C6 B5"), ("E", "C6 B5 A5 G#5:2 E5"),
    ("Am", "A5 B5 C6 B5 G#5 B5"), ("Am", "A5:4 r:2"),
]

SECTION_B = [
    ("C", "G5 E5 G5 C6:2 G5"), ("C", "A5 G5 F5 E5:2 C5"),
    ("G", "D5 G5 B5 D6:2 B5"), ("G", "C6 B5 A5 G5:2 D5"),
    ("G7", "F5 G5 B5 D6 F6 D6"), ("G7", "B5 G5 F5 D5:2 G5"),
    ("C", "E5 G5 C6 E6 D6 C6"), ("C", "C6:3 G5:2 r"),
    ("F", "A5 C6 A5 F5:2 A5"), ("F", "C6 A5 F5 C5:2 F5"),
    ("C", "E5 G5 C6 E6:2 C6"), ("C", "D6 C6 B5 C6:2 G5"),
    ("G", "B5 D6 B5 G5 B5 D6"), ("G", "F6 E6 D6 B5 A5 G5"),
    ("C", "E5 G5 C6 G5 E5 C5"), ("E", "B4 E5 G#5 B5 D6 G#5"),
]

CLOSE = [("Am", "C6 B5 A5 E5 C5 E5"), ("Am", "A5:6")]
VAMP = [("Am", "r:6"), ("E", "r:6")]

# Velocities of the six eighths of a bar: the tarantella leans on beats one and four.
TAMBOURINE_ACCENTS = (100, 52, 64, 88, 52, 64)


def midi_number(name):
    """MIDI key of a note name such as "G#5" (A4 = 69)."""
    return int(round(69 + 12 * math.log2(note(name) / 440.0)))


def arrangement():
    return VAMP + SECTION_A + SECTION_B + SECTION_A[:14] + CLOSE


class TrackEvents:
    """Timed events of one track; note-offs sort before note-ons at the same tick."""

    def __init__(self, name):
        self.events = []
        self.meta(0, 0x03, name.encode("ascii"))

    def meta(self, tick, kind, data):
        self.events.append((tick, 0, bytes((0xFF, kind)) + _vlq(len(data)) + data))

    def control(self, tick, channel, *data):
        self.events.append((tick, 1, bytes((0xB0 | channel,) + data)))

    def program(self, tick, channel, program):
        self.events.append((tick, 1, bytes((0xC0 | channel, program))))

    def note(self, tick, length, channel, key, velocity):
        self.events.append((tick, 2, bytes((0x90 | channel, key, velocity))))
        self.events.append((tick + length, 0, bytes((0x80 | channel, key, 0))))

    def chunk(self, end_tick):
        """The track's MTrk chunk, closed by End of Track at end_tick."""
        body = b""
        now = 0
        for tick, _, data in sorted(self.events, key=lambda e: (e[0], e[1])):
            if tick > end_tick:
                raise ValueError("event after the end of the piece")
            body += _vlq(tick - now) + data
            now = tick
        body += _vlq(end_tick - now) + b"\xff\x2f\x00"
        return b"MTrk" + struct.pack(">I", len(body)) + body


def _vlq(value):
    """MIDI variable-length quantity."""
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def _setup(track, tick, channel, program, volume, pan, reverb):
    track.program(tick, channel, program)
    track.control(tick, channel, 7, volume)
    track.control(tick, channel, 10, pan)
    track.control(tick, channel, 91, reverb)


def conductor(bars):
    track = TrackEvents("Tarantella del Vortello")
    track.meta(0, 0x58, bytes((6, 3, 36, 8)))          # 6/8, a click every dotted quarter
    track.meta(0, 0x59, bytes((0, 1)))                 # A minor
    track.meta(0, 0x51, TEMPO.to_bytes(3, "big"))
    for i, tempo in enumerate(CLOSING_TEMPI):
        track.meta((bars - len(CLOSING_TEMPI) + i) * BAR, 0x51, tempo.to_bytes(3, "big"))
    return track


def melody(bars):
    track = TrackEvents("Melodia (fisarmonica)")
    _setup(track, 0, MELODY_CHANNEL, ACCORDION, 100, 72, 40)
    for index, (_, line) in enumerate(bars):
        tick = index * BAR
        for word in line.split():
            name, _, count = word.partition(":")
            length = int(count or 1) * EIGHTH
            if name != "r":
                accent = 96 if (tick % BAR) in (0, 3 * EIGHTH) else 84
                track.note(tick, length - 30, MELODY_CHANNEL, midi_number(name), accent)
            tick += length
        if tick != (index + 1) * BAR:
            raise ValueError(f"bar {index + 1} of the melody does not fill six eighths")
    return track


def bass(bars):
    track = TrackEvents("Basso")
    _setup(track, 0, BASS_CHANNEL, ACOUSTIC_BASS, 110, 58, 20)
    for index, (chord, _) in enumerate(bars):
        tick = index * BAR
        root, _, fifth = CHORDS[chord]
        if index == len(bars) - 1:
            track.note(tick, BAR - 20, BASS_CHANNEL, midi_number(root + "2"), 100)
            continue
        root_key = midi_number(root + "2")
        fifth_key = midi_number(fifth + "2")
        if fifth_key > root_key + 7:
            fifth_key -= 12
        track.note(tick, 2 * EIGHTH - 20, BASS_CHANNEL, root_key, 100)
        track.note(tick + 3 * EIGHTH, 2 * EIGHTH - 20, BASS_CHANNEL, fifth_key, 86)
    return track


def _voicing(chord):
    """The chord's tones stacked upward from the G below middle C."""
    keys = []
    floor = midi_number("G3")
    for name in CHORDS[chord]:
        key = midi_number(name + "3")
        while key < floor:
            key += 12
        keys.append(key)
    return sorted(keys)


def chords(bars):
    track = TrackEvents("Accordi (chitarra)")
    _setup(track, 0, CHORD_CHANNEL, NYLON_GUITAR, 88, 44, 40)
    for index, (chord, _) in enumerate(bars):
        tick = index * BAR
        keys = _voicing(chord)
        if index == len(bars) - 1:
            for i, key in enumerate(keys + [keys[0] + 12]):
                track.note(tick + i * 20, BAR - 20 - i * 20, CHORD_CHANNEL, key, 76)
            continue
        for eighth in (1, 2, 4, 5):
            velocity = 70 if eighth in (1, 4) else 60
            for key in keys:
                track.note(tick + eighth * EIGHTH, EIGHTH - 60, CHORD_CHANNEL, key, velocity)
    return track


def drums(bars):
    track = TrackEvents("Tamburello e batteria")
    track.control(0, DRUM_CHANNEL, 7, 96)
    track.control(0, DRUM_CHANNEL, 91, 30)
    b_start = len(VAMP) + len(SECTION_A)
    b_end = b_start + len(SECTION_B)
    # A crash marks the start of each section after the vamp.
    section_starts = (len(VAMP), b_start, b_end)
    for index in range(len(bars)):
        tick = index * BAR
        if index == len(bars) - 1:
            track.note(tick, BAR // 2, DRUM_CHANNEL, KICK, 100)
            track.note(tick, BAR // 2, DRUM_CHANNEL, CRASH, 90)
            continue
        for eighth, velocity in enumerate(TAMBOURINE_ACCENTS):
            track.note(tick + eighth * EIGHTH, EIGHTH // 2, DRUM_CHANNEL, TAMBOURINE, velocity)
        track.note(tick, EIGHTH, DRUM_CHANNEL, KICK, 96)
        track.note(tick + 3 * EIGHTH, EIGHTH, DRUM_CHANNEL, KICK, 80)
        if b_start <= index < b_end:
            track.note(tick + 3 * EIGHTH, EIGHTH, DRUM_CHANNEL, CLAP, 58)
        if index in section_starts:
            track.note(tick, BAR // 2, DRUM_CHANNEL, CRASH, 80)
    return track


def make_all(assets_dir):
    bars = arrangement()
    tracks = [conductor(len(bars)), melody(bars), bass(bars), chords(bars), drums(bars)]
    end = len(bars) * BAR
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), DIVISION)
    with open(f"{assets_dir}/sounds/musica.mid", "wb") as out:
        out.write(header + b"".join(track.chunk(end) for track in tracks))
