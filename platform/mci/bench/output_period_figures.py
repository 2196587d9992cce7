#!/usr/bin/env python3
"""What the real output's period costs, as a table: for each period size and count, the processor
time of a process that plays a sustained chord through FluidSynth's PulseAudio driver, the latency
the sound server reports for its stream, and the dropouts heard in a recording of the sink, idle and
on a loaded 2-core machine (the server, the recorder and the player on cores 0 and 1 beside a busy
loop on each). Starts a private PulseAudio server with a null sink; ends what it starts by its id.

usage: output_period_figures.py PATH/TO/mci_output_period_probe BANK.sf2
"""
import array
import os
import re
import subprocess
import sys
import tempfile
import time
import wave

PERIODS = [(64, 2), (128, 2), (256, 2), (256, 3), (512, 2), (1024, 2), (2048, 2)]
SECONDS = 4
RATE = 44100
WINDOW = RATE // 500  # 2 ms


def dropouts(path):
    """2 ms windows of near silence while the chord sounds, its first and last 300 ms left out."""
    with wave.open(path) as recording:
        samples = array.array("h", recording.readframes(recording.getnframes()))
    loud = [i for i, s in enumerate(samples) if abs(s) > 300]
    if not loud:
        return None
    begin, end = loud[0] + RATE * 3 // 10, loud[-1] - RATE * 3 // 10
    quiet = 0
    for at in range(begin, end - WINDOW, WINDOW):
        if max(abs(s) for s in samples[at:at + WINDOW]) < 100:
            quiet += 1
    return quiet


def stream_latency(env):
    """The most of the player's stream latency the server reports in a few looks a second apart
    (it moves within a period): its buffer and the sink's, in ms."""
    most = None
    for _ in range(SECONDS - 1):
        time.sleep(1)
        text = subprocess.run(["pactl", "list", "sink-inputs"], env=env, capture_output=True, text=True).stdout
        buffer = re.search(r"Buffer Latency: (\d+) usec", text)
        sink = re.search(r"Sink Latency: (\d+) usec", text)
        if buffer and sink:
            seen = (int(buffer.group(1)) / 1000, int(sink.group(1)) / 1000)
            most = seen if most is None else (max(most[0], seen[0]), max(most[1], seen[1]))
    return most


def run(probe, bank, env, folder, period, count, pin):
    """One play: processor %, (buffer, sink) latency, dropouts."""
    cores = ["taskset", "-c", "0,1"] if pin else []
    recording = os.path.join(folder, f"rec-{period}-{count}-{int(pin)}.wav")
    recorder = subprocess.Popen(cores + ["parec", "--latency-msec=20", "-d", "testsink.monitor",
                                         "--file-format=wav", "--channels=1", f"--rate={RATE}",
                                         "--format=s16le", recording], env=env)
    time.sleep(0.5)
    player = subprocess.Popen(cores + [probe, bank, str(period), str(count), str(SECONDS)], env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    latency = stream_latency(env)
    out, _ = player.communicate()
    time.sleep(0.5)
    recorder.terminate()
    recorder.wait()
    cpu = float(out.split()[1]) if out.startswith("cpu_percent") else float("nan")
    return cpu, latency, dropouts(recording)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    probe, bank = sys.argv[1], sys.argv[2]
    folder = tempfile.mkdtemp(prefix="output-period-")
    socket = os.path.join(folder, "pa", "native")
    os.makedirs(os.path.dirname(socket))
    env = dict(os.environ, HOME=folder, PULSE_RUNTIME_PATH=os.path.dirname(socket), PULSE_SERVER="unix:" + socket)
    env.pop("PULSE_COOKIE", None)
    processes = []
    try:
        for pin in (False, True):
            cores = ["taskset", "-c", "0,1"] if pin else []
            server = subprocess.Popen(cores + [
                "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--system=false",
                f"--load=module-native-protocol-unix socket={socket} auth-anonymous=1",
                "--load=module-null-sink sink_name=testsink norewinds=1 rate=44100"],
                env=env, stderr=subprocess.DEVNULL)
            processes.append(server)
            while subprocess.run(["pactl", "info"], env=env, capture_output=True).returncode != 0:
                time.sleep(0.1)
            busy = []
            if pin:
                busy = [subprocess.Popen(["taskset", "-c", str(core), sys.executable, "-c", "while True: pass"])
                        for core in (0, 1)]
                processes += busy
            print("loaded: cores 0 and 1, a busy loop on each" if pin else "idle machine")
            print(f"  {'period':>7}{'periods':>8}{'period ms':>10}{'cpu':>8}{'buffer':>10}{'sink':>8}{'dropouts (2 ms)':>17}")
            for period, count in PERIODS:
                cpu, latency, quiet = run(probe, bank, env, folder, period, count, pin)
                buffer, sink = latency if latency else (float("nan"), float("nan"))
                print(f"  {period:>7}{count:>8}{1000 * period / RATE:>8.1f}ms{cpu:>7.1f}%"
                      f"{buffer:>8.1f}ms{sink:>6.1f}ms{quiet if quiet is not None else 'no sound':>17}")
            for process in busy:
                process.terminate()
                process.wait()
            server.terminate()
            server.wait()
            print()
    finally:
        for process in processes:
            if process.poll() is None:
                process.terminate()
                process.wait()
        subprocess.run(["rm", "-rf", folder])


if __name__ == "__main__":
    main()
