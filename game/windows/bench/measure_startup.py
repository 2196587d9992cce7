#!/usr/bin/env python3
"""Start-up figures of tavoliere beside an empty Qt 6 window, measured the same way in one run.

Each run starts both programs under a private Xvfb and PulseAudio (null sink, recorded) and takes:
the time from start to the first window on screen, for each, with the processor time used until
then (the window is seen through the X server's own notice that it was mapped, so that nothing polls
for it while the program starts: on 2 cores a polling loop takes a core of its own); the resident memory of the empty window once it shows; tavoliere's resident memory once its
intro shows, and 3 s after its main window shows, with the music playing (heard in the sink's
recording). Prints every run, then the medians beside the goals; the start is compared within each
pair of runs, since other work on the machine weighs on both alike. With --by-mapping it also prints
where the resident memory of the first run goes, by mapping. Exit status 77 when the X or sound
tools are missing.

Usage: measure_startup.py [--by-mapping] <bin folder> [runs]
"""

import os
import queue
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "e2e"))
from sound_server import Recording, SoundServer  # noqa: E402
from x_display import XServer, poll  # noqa: E402

import memory_map  # noqa: E402

SKIPPED = 77
NEEDED_TOOLS = ("Xvfb", "xdotool", "xev", "stdbuf", "pulseaudio", "pactl", "parec")

# How long each program runs before its memory is read.
AT_INTRO = 1.0  # the intro's cue sounds and its marquee runs
WITH_MUSIC = 3.0  # after the main window shows
WINDOW_WAIT = 30
HEARD = 0.01  # -40 dBFS: the music is plainly there

MAIN_WINDOW_SIZE = (702, 490)
# The middle of the intro's marquee line, which enters the game without asking the name.
MARQUEE = (256, 400)

GOAL_START_RATIO = 1.3
GOAL_RSS_INTRO = 33.0
GOAL_RSS_MUSIC = 45.0


def resident_mib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    raise RuntimeError(f"no VmRSS for process {pid}")


def processor_seconds(pid):
    """Time the process's threads have run so far, to the nanosecond (the clock ticks of
    /proc/PID/stat are too coarse for a start this short); less sensitive than the wall clock to a
    machine busy with other work."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as schedstat:
                total += int(schedstat.read().split()[0])
        except FileNotFoundError:
            pass  # a thread that ended meanwhile
    return total / 1e9


class MapWatch:
    """The moments at which windows are mapped on the display, as the X server tells them: xev
    listens on the root window and sleeps in between."""

    NOTICE = re.compile(r"^\s*event 0x[0-9a-f]+, window (0x[0-9a-f]+),")
    READY = 0.5  # for xev to connect and ask for the notices

    def __init__(self, env):
        self._process = subprocess.Popen(["stdbuf", "-oL", "xev", "-root", "-event", "substructure"], env=env,
                                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self._maps = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        time.sleep(self.READY)

    def _read(self):
        mapping = False
        for line in self._process.stdout:
            if line.startswith("MapNotify"):
                mapping = True
            elif mapping and (notice := self.NOTICE.match(line)):
                self._maps.put((time.monotonic(), int(notice.group(1), 16)))
                mapping = False

    def forget(self):
        while not self._maps.empty():
            self._maps.get_nowait()

    def next_map(self, timeout):
        """(monotonic time, window id) of the next window mapped; None after timeout seconds."""
        try:
            return self._maps.get(timeout=timeout)
        except queue.Empty:
            return None

    def stop(self):
        self._process.kill()
        self._process.wait()


def launch(x, watch, env, program):
    """Starts a program and waits for its first window on screen; gives the process, the seconds
    it took and the processor time it used meanwhile."""
    watch.forget()
    begin = time.monotonic()
    process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    mapped = watch.next_map(WINDOW_WAIT)
    cpu = processor_seconds(process.pid) if process.poll() is None else None
    if mapped is None or cpu is None:
        end(process)
        raise RuntimeError(f"{program} showed no window within {WINDOW_WAIT} s")
    # Nothing else draws on this display: the window is the program's own.
    if mapped[1] not in x.windows(pid=str(process.pid)):
        end(process)
        raise RuntimeError(f"the first window mapped was not {program}'s")
    return process, mapped[0] - begin, cpu


def end(process):
    """Only the figures matter here: the program is ended without ceremony."""
    process.kill()
    process.wait()


def measure_empty(x, watch, env, bin_dir, maps):
    process, seconds, cpu = launch(x, watch, env, os.path.join(bin_dir, "empty_window"))
    time.sleep(AT_INTRO)
    rss = resident_mib(process.pid)
    if maps is not None:
        maps += memory_map.describe("empty window", process.pid)
    end(process)
    return seconds, cpu, rss


def measure_game(x, watch, sound, env, bin_dir, wav, maps):
    """maps, when it is a list, gets the memory by mapping at the intro and with the music."""
    sound.record(wav)
    process, seconds, cpu = launch(x, watch, env, os.path.join(bin_dir, "tavoliere"))
    try:
        time.sleep(AT_INTRO)
        rss_intro = resident_mib(process.pid)
        if maps is not None:
            maps += memory_map.describe("tavoliere at the intro", process.pid)
        intro = next(iter(x.windows(pid=str(process.pid))))
        x.click(intro, MARQUEE)
        poll("the main window",
             lambda: any(g[2:] == MAIN_WINDOW_SIZE for g in x.windows(pid=str(process.pid)).values()),
             WINDOW_WAIT, interval=0.02)
        main_shown = time.monotonic()
        time.sleep(WITH_MUSIC)
        rss_music = resident_mib(process.pid)
        if maps is not None:
            maps += memory_map.describe("tavoliere with the music", process.pid)
    finally:
        end(process)
        sound.stop_recording()
    start = main_shown - sound.recording_started
    loudness = Recording(wav).loudest(start + WITH_MUSIC - 1.0, start + WITH_MUSIC)
    return seconds, cpu, rss_intro, rss_music, loudness


def main():
    args = sys.argv[1:]
    by_mapping = "--by-mapping" in args
    if by_mapping:
        args.remove("--by-mapping")
    if len(args) not in (1, 2):
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    bin_dir = os.path.abspath(args[0])
    runs = int(args[1]) if len(args) == 2 else 7
    maps = [] if by_mapping else None
    missing = [tool for tool in NEEDED_TOOLS if shutil.which(tool) is None]
    if missing:
        print("skipped: missing " + ", ".join(missing))
        return SKIPPED

    with tempfile.TemporaryDirectory(prefix="tavoliere-startup-") as folder:
        x = XServer(os.path.join(folder, "xvfb.log"))
        sound = None
        watch = None
        try:
            sound = SoundServer(folder, os.path.join(folder, "pulseaudio.log"))
            env = dict(sound.env(), DISPLAY=x.display)
            watch = MapWatch(env)
            figures = {"game": [], "empty": [], "game_cpu": [], "empty_cpu": [], "intro": [], "music": [],
                       "empty_rss": [], "ratio": [], "cpu_ratio": []}
            for run in range(runs):
                first = maps if run == 0 else None
                game, game_cpu, intro, music, loudness = measure_game(
                    x, watch, sound, env, bin_dir, os.path.join(folder, f"run{run}.wav"), first)
                empty, empty_cpu, empty_rss = measure_empty(x, watch, env, bin_dir, first)
                heard = "heard" if loudness >= HEARD else "NOT HEARD"
                print(f"run {run}: to first window tavoliere {game * 1000:.0f} ms, empty window "
                      f"{empty * 1000:.0f} ms, ratio {game / empty:.2f} (processor {game_cpu * 1000:.0f} and "
                      f"{empty_cpu * 1000:.0f} ms); resident tavoliere at the intro {intro:.1f} MiB, "
                      f"with music {music:.1f} MiB (music {heard}, RMS {loudness:.3f}), "
                      f"empty window {empty_rss:.1f} MiB", flush=True)
                if loudness < HEARD:
                    raise RuntimeError("the music did not play: the memory figure would not count")
                for key, value in zip(figures, (game, empty, game_cpu, empty_cpu, intro, music, empty_rss,
                                                game / empty, game_cpu / empty_cpu)):
                    figures[key].append(value)
        finally:
            if watch is not None:
                watch.stop()
            if sound is not None:
                sound.stop()
            x.stop()

    if maps:
        print("\n".join(maps))
    m = {key: statistics.median(values) for key, values in figures.items()}
    print("start ratios of the pairs: " + ", ".join(f"{r:.2f}" for r in figures["ratio"]))
    print(f"median start to first window: tavoliere {m['game'] * 1000:.0f} ms, empty window "
          f"{m['empty'] * 1000:.0f} ms; median ratio of the pairs {m['ratio']:.2f} (goal at most "
          f"{GOAL_START_RATIO})")
    print(f"median processor time to first window: tavoliere {m['game_cpu'] * 1000:.0f} ms, empty window "
          f"{m['empty_cpu'] * 1000:.0f} ms; median ratio of the pairs {m['cpu_ratio']:.2f}")
    print(f"median resident memory at the intro: {m['intro']:.1f} MiB (goal at most {GOAL_RSS_INTRO:.0f})")
    print(f"median resident memory with music: {m['music']:.1f} MiB (goal at most {GOAL_RSS_MUSIC:.0f})")
    print(f"median resident memory of the empty window: {m['empty_rss']:.1f} MiB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
