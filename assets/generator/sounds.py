"""The game's seven sound cues, synthesised sample by sample.

Everything is mono 16-bit PCM at 44100 Hz, peak-normalised to -1 dBFS, with short fades at
both ends so no cue starts or stops with a click. Noise comes from a seeded generator, so the
files come out byte for byte the same on every run.
"""

import math
import os
import random
import struct
import wave

RATE = 44100
PEAK = 10 ** (-1 / 20)  # -1 dBFS
# Dense, low cues would sound much louder than the others at the same peak, so loudness is capped.
MAX_RMS = 0.22
# Every voice ends on a short ramp; a voice cut off while still ringing would click.
RELEASE = 0.015


def note(name):
    """Frequency of a note written like "C5" or "F#4" (A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semitone = steps[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semitone += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semitone -= 1
        rest = rest[1:]
    return 440.0 * 2 ** ((semitone + 12 * (int(rest) - 4)) / 12)


class Track:
    """A growing mono buffer that voices are mixed into at given times."""

    def __init__(self, seconds):
        self.samples = [0.0] * int(seconds * RATE)

    def mix(self, start, voice, gain=1.0):
        offset = int(start * RATE)
        end = min(len(self.samples), offset + len(voice))
        for i in range(offset, end):
            self.samples[i] += gain * voice[i - offset]


def partials(freq, seconds, spectrum, attack=0.004, glide=None):
    """Additive voice: spectrum is a list of (frequency ratio, amplitude, decay time constant).

    glide = (start ratio, time constant) bends the pitch from start ratio * freq down to freq.
    """
    count = int(seconds * RATE)
    out = [0.0] * count
    phases = [0.0] * len(spectrum)
    for i in range(count):
        t = i / RATE
        bend = 1.0
        if glide:
            bend = 1.0 + (glide[0] - 1.0) * math.exp(-t / glide[1])
        value = 0.0
        for k, (ratio, amp, decay) in enumerate(spectrum):
            phases[k] += 2 * math.pi * freq * ratio * bend / RATE
            value += amp * math.exp(-t / decay) * math.sin(phases[k])
        out[i] = value * min(1.0, t / attack) * min(1.0, (seconds - t) / RELEASE)
    return out


def bell(freq, seconds, brightness=1.0):
    """A soft marimba-like strike; overtones above 9 kHz are left out, they only sound harsh."""
    spectrum = [(1.0, 1.0, 0.35), (3.99, 0.25 * brightness, 0.06), (10.0, 0.06 * brightness, 0.02)]
    return partials(freq, seconds, [p for p in spectrum if freq * p[0] < 9000])


def brass(freq, seconds, vibrato=0.0, wah=0.0):
    """A warm brass tone: harmonics whose brightness swells in after the attack.

    vibrato is the depth in semitones (at 5.5 Hz), wah how slowly the upper harmonics open.
    """
    count = int(seconds * RATE)
    out = [0.0] * count
    phase = 0.0
    for i in range(count):
        t = i / RATE
        wobble = 2 ** (vibrato * math.sin(2 * math.pi * 5.5 * t) * min(1.0, t / 0.25) / 12)
        phase += 2 * math.pi * freq * wobble / RATE
        opening = 1.0 - math.exp(-t / (0.03 + wah))
        value = 0.0
        for n in range(1, 9):
            value += math.sin(n * phase) * (opening ** (n - 1)) / n
        envelope = min(1.0, t / 0.02) * min(1.0, (seconds - t) / 0.06)
        out[i] = 0.6 * value * envelope
    return out


def pluck(freq, seconds, rng, damping=0.996):
    """A plucked string (Karplus-Strong), a little like a mandolin."""
    period = max(2, int(RATE / freq))
    ring = [rng.uniform(-1.0, 1.0) for _ in range(period)]
    # Smoothing the initial noise softens the pick.
    ring = [(ring[i] + ring[i - 1]) / 2 for i in range(period)]
    out = []
    for i in range(int(seconds * RATE)):
        current = ring[i % period]
        following = ring[(i + 1) % period]
        ring[i % period] = damping * 0.5 * (current + following)
        out.append(current * min(1.0, (seconds - i / RATE) / RELEASE))
    return out


def pad(freq, seconds):
    """A slow, mellow sustained tone for the closing chord."""
    count = int(seconds * RATE)
    out = [0.0] * count
    for i in range(count):
        t = i / RATE
        envelope = min(1.0, t / 0.12) * math.exp(-t / 1.6)
        detune = 1.0 + 0.003 * math.sin(2 * math.pi * 0.7 * t)
        value = (math.sin(2 * math.pi * freq * t) + 0.35 * math.sin(2 * math.pi * 2 * freq * detune * t)
                 + 0.12 * math.sin(2 * math.pi * 3 * freq * t))
        out[i] = envelope * value
    return out


def lowpass(samples, cutoff):
    """Two passes of a one-pole low-pass filter, to take the edge off bright attacks."""
    alpha = 1 - math.exp(-2 * math.pi * cutoff / RATE)
    out = list(samples)
    for _ in range(2):
        state = 0.0
        for i, s in enumerate(out):
            state += alpha * (s - state)
            out[i] = state
    return out


def finish(samples, fade_in, fade_out):
    """Fades both ends and scales the peak to -1 dBFS, or less where the loudness cap asks."""
    count = len(samples)
    out = list(samples)
    fade_in_count = max(1, int(fade_in * RATE))
    fade_out_count = max(1, int(fade_out * RATE))
    for i in range(min(fade_in_count, count)):
        out[i] *= i / fade_in_count
    for i in range(min(fade_out_count, count)):
        out[count - 1 - i] *= i / fade_out_count
    peak = max(abs(s) for s in out)
    if peak == 0:
        raise ValueError("silent cue")
    rms = math.sqrt(sum(s * s for s in out) / count)
    scale = min(PEAK / peak, MAX_RMS / rms)
    return [s * scale for s in out]


def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s)) * 32767))) for s in samples)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def click(rng):
    """A short wooden tick, 40 ms."""
    track = Track(0.04)
    track.mix(0, partials(2100, 0.04, [(1.0, 1.0, 0.004), (1.62, 0.5, 0.003), (3.1, 0.25, 0.002)], attack=0.0005))
    noise = [rng.uniform(-1, 1) * math.exp(-i / (0.002 * RATE)) for i in range(int(0.01 * RATE))]
    track.mix(0, [noise[i] - noise[i - 1] for i in range(1, len(noise))], 0.3)
    return finish(track.samples, 0.0005, 0.008)


def plink():
    """The piece dropping in: a soft high 'plink' over a small thud, 0.4 s."""
    track = Track(0.4)
    track.mix(0, partials(note("G6"), 0.4, [(1.0, 1.0, 0.09), (2.0, 0.18, 0.04), (3.01, 0.08, 0.02)],
                          attack=0.002, glide=(1.06, 0.015)))
    track.mix(0, partials(170, 0.1, [(1.0, 1.0, 0.025)], attack=0.002, glide=(1.5, 0.01)), 0.5)
    return finish(track.samples, 0.001, 0.05)


def game_start():
    """A quick rising arpeggio that opens a game, about 0.75 s."""
    track = Track(0.75)
    for i, name in enumerate(["C5", "E5", "G5"]):
        track.mix(i * 0.09, bell(note(name), 0.3))
    for name in ["C6", "G5", "E5"]:
        track.mix(0.27, bell(note(name), 0.48, 0.6), 0.6 if name != "C6" else 1.0)
    return finish(track.samples, 0.002, 0.12)


def victory():
    """A cheerful brass fanfare ending on a bright major chord, 1.5 s."""
    track = Track(1.5)
    lead = [("G4", 0.0, 0.11), ("C5", 0.13, 0.11), ("E5", 0.26, 0.11), ("G5", 0.39, 0.22),
            ("E5", 0.63, 0.1), ("G5", 0.75, 0.75)]
    for name, start, length in lead:
        track.mix(start, brass(note(name), length, vibrato=0.15 if length > 0.5 else 0.0))
    for name in ["C5", "E5", "C4"]:
        track.mix(0.75, brass(note(name), 0.75, vibrato=0.1), 0.55)
    for i, name in enumerate(["C6", "E6", "G6", "C7"]):
        track.mix(0.8 + i * 0.08, bell(note(name), 0.5), 0.25)
    return finish(track.samples, 0.002, 0.2)


def defeat():
    """A muted trombone sliding down four steps, the last one wobbling, 1.5 s."""
    track = Track(1.5)
    for name, start, length in [("G4", 0.0, 0.3), ("F#4", 0.3, 0.3), ("F4", 0.6, 0.3)]:
        track.mix(start, brass(note(name) / 2, length, wah=0.12))
    track.mix(0.9, brass(note("E4") / 2, 0.6, vibrato=0.35, wah=0.15))
    return finish(track.samples, 0.002, 0.15)


def welcome(rng):
    """The intro's welcome: a plucked tune over a bass, closing on a strummed chord, 2.5 s."""
    track = Track(2.5)
    tune = ["C5", "E5", "G5", "C6", "A5", "F5", "D5", "B4"]
    for i, name in enumerate(tune):
        track.mix(i * 0.14, pluck(note(name), 0.5, rng), 0.8)
        # A quick second pick on every other note gives the mandolin's tremolo feel.
        if i % 2 == 1:
            track.mix(i * 0.14 + 0.07, pluck(note(name), 0.3, rng), 0.45)
    for start, name in [(0.0, "C3"), (0.28, "G3"), (0.56, "F3"), (0.84, "G3")]:
        track.mix(start, pluck(note(name), 0.4, rng, 0.993), 0.7)
    chord_at = 1.12
    for i, name in enumerate(["C4", "G4", "C5", "E5", "G5", "C6"]):
        track.mix(chord_at + i * 0.025, pluck(note(name), 2.5 - chord_at - i * 0.025, rng, 0.998), 0.55)
    track.mix(chord_at, pluck(note("C3"), 2.5 - chord_at, rng, 0.997), 0.8)
    return finish(lowpass(track.samples, 5000), 0.002, 0.3)


def farewell():
    """The credits' closing chord: a soft C major pad under a last bell, 2 s."""
    track = Track(2.0)
    for i, name in enumerate(["C3", "G3", "C4", "E4", "G4"]):
        track.mix(i * 0.04, pad(note(name), 2.0 - i * 0.04), 0.5)
    track.mix(0.25, bell(note("C6"), 1.6, 0.5), 0.5)
    track.mix(0.45, bell(note("G5"), 1.4, 0.5), 0.35)
    return finish(track.samples, 0.005, 0.4)


def make_all(assets_dir):
    rng = random.Random(1971)
    sounds = os.path.join(assets_dir, "sounds")
    cues = {
        "click.wav": click(rng),
        "pink.wav": plink(),
        "Inpartita.wav": game_start(),
        "Vinto.wav": victory(),
        "Perso.wav": defeat(),
        "intro.wav": welcome(rng),
        "finito.wav": farewell(),
    }
    for name, samples in cues.items():
        write_wav(os.path.join(sounds, name), samples)
