#!/usr/bin/env python3
"""Start-up figures of tavoliere beside an empty Qt 6 window, measured the same way in one run.

Each run starts both programs under a private Xvfb and PulseAudio (null sink, recorded) and takes:
the time from start to the first window on screen, for each, with the processor time used until
then; the resident memory of the empty window once it shows; tavoliere's resident memory once its
intro shows, and 3 s after its main window shows, with the music playing (heard in the sink's
recording). Prints every run, then the medians beside the goals. Exit status 77 when the X or
sound tools are missing.

Usage: measure_startup.py <bin folder> [runs]
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "e2e"))
from sound_server import Recording, SoundServer  # noqa: E402
from x_display import XServer, poll  # noqa: E402

SKIPPED = 77
NEEDED_TOOLS = ("Xvfb", "xdotool", "pulseaudio", "pactl", "parec")

# How long each program runs before its memory is read.
AT_INTRO = 1.0  # the intro's cue sounds and its marquee runs
WITH_MUSIC = 3.0  # after the main window shows
WINDOW_WAIT = 30
HEARD = 0.01  # -40 dBFS: the music is plainly there

MAIN_WINDOW_SIZE = (702, 490)
# The middle of the intro's marquee line, which enters the game without asking the name.
MARQUEE = (256, 400)

GOAL_START_RATIO = 1.5
GOAL_RSS_INTRO = 35.0
GOAL_RSS_MUSIC = 50.0


def resident_mib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    raise RuntimeError(f"no VmRSS for process {pid}")


def processor_seconds(pid):
    """User and system time the process has used so far; less sensitive than the wall clock to a
    machine busy with other work."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def launch(x, env, program):
    """Starts a program and waits for its first window on screen; gives the process, the seconds
    it took and the processor time it used meanwhile."""
    begin = time.monotonic()
    process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = begin + WINDOW_WAIT
    while not x.windows(pid=str(process.pid)):
        if process.poll() is not None:
            raise RuntimeError(f"{program} ended before showing a window")
        if time.monotonic() > deadline:
            end(process)
            raise RuntimeError(f"{program} showed no window within {WINDOW_WAIT} s")
    return process, time.monotonic() - begin, processor_seconds(process.pid)


def end(process):
    """Only the figures matter here: the program is ended without ceremony."""
    process.kill()
    process.wait()


def measure_empty(x, env, bin_dir):
    process, seconds, cpu = launch(x, env, os.path.join(bin_dir, "empty_window"))
    time.sleep(AT_INTRO)
    rss = resident_mib(process.pid)
    end(process)
    return seconds, cpu, rss


def measure_game(x, sound, env, bin_dir, wav):
    sound.record(wav)
    process, seconds, cpu = launch(x, env, os.path.join(bin_dir, "tavoliere"))
    try:
        time.sleep(AT_INTRO)
        rss_intro = resident_mib(process.pid)
        intro = next(iter(x.windows(pid=str(process.pid))))
        x.click(intro, MARQUEE)
        poll("the main window",
             lambda: any(g[2:] == MAIN_WINDOW_SIZE for g in x.windows(pid=str(process.pid)).values()),
             WINDOW_WAIT, interval=0.02)
        main_shown = time.monotonic()
        time.sleep(WITH_MUSIC)
        rss_music = resident_mib(process.pid)
    finally:
        end(process)
        sound.stop_recording()
    start = main_shown - sound.recording_started
    loudness = Recording(wav).loudest(start + WITH_MUSIC - 1.0, start + WITH_MUSIC)
    return seconds, cpu, rss_intro, rss_music, loudness


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    bin_dir = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) == 3 else 5
    missing = [tool for tool in NEEDED_TOOLS if shutil.which(tool) is None]
    if missing:
        print("skipped: missing " + ", ".join(missing))
        return SKIPPED

    with tempfile.TemporaryDirectory(prefix="tavoliere-startup-") as folder:
        x = XServer(os.path.join(folder, "xvfb.log"))
        sound = None
        try:
            sound = SoundServer(folder, os.path.join(folder, "pulseaudio.log"))
            env = dict(sound.env(), DISPLAY=x.display)
            figures = {"game": [], "empty": [], "game_cpu": [], "empty_cpu": [], "intro": [], "music": [],
                       "empty_rss": []}
            for run in range(runs):
                game, game_cpu, intro, music, loudness = measure_game(
                    x, sound, env, bin_dir, os.path.join(folder, f"run{run}.wav"))
                empty, empty_cpu, empty_rss = measure_empty(x, env, bin_dir)
                heard = "heard" if loudness >= HEARD else "NOT HEARD"
                print(f"run {run}: to first window tavoliere {game * 1000:.0f} ms, empty window "
                      f"{empty * 1000:.0f} ms (processor {game_cpu * 1000:.0f} and {empty_cpu * 1000:.0f} ms); resident tavoliere at the intro {intro:.1f} MiB, "
                      f"with music {music:.1f} MiB (music {heard}, RMS {loudness:.3f}), "
                      f"empty window {empty_rss:.1f} MiB", flush=True)
                if loudness < HEARD:
                    raise RuntimeError("the music did not play: the memory figure would not count")
                for key, value in zip(figures, (game, empty, game_cpu, empty_cpu, intro, music, empty_rss)):
                    figures[key].append(value)
        finally:
            if sound is not None:
                sound.stop()
            x.stop()

    m = {key: statistics.median(values) for key, values in figures.items()}
    ratio = m["game"] / m["empty"]
    print(f"median start to first window: tavoliere {m['game'] * 1000:.0f} ms, empty window "
          f"{m['empty'] * 1000:.0f} ms, ratio {ratio:.2f} (goal at most {GOAL_START_RATIO})")
    print(f"median processor time to first window: tavoliere {m['game_cpu'] * 1000:.0f} ms, empty window "
          f"{m['empty_cpu'] * 1000:.0f} ms, ratio {m['game_cpu'] / m['empty_cpu']:.2f}")
    print(f"median resident memory at the intro: {m['intro']:.1f} MiB (goal at most {GOAL_RSS_INTRO:.0f})")
    print(f"median resident memory with music: {m['music']:.1f} MiB (goal at most {GOAL_RSS_MUSIC:.0f})")
    print(f"median resident memory of the empty window: {m['empty_rss']:.1f} MiB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
