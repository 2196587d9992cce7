"""A private PulseAudio with a null sink whose monitor is recorded, and the loudness of the recording."""

import array
import math
import os
import subprocess
import time
import wave

from x_display import end_process


RATE = 44100
WAV_HEADER_BYTES = 44


class SoundServer:
    """PulseAudio in its own runtime folder; programs reach it through env()."""

    def __init__(self, folder, log_path):
        self._runtime = os.path.join(folder, "pulse")
        os.makedirs(self._runtime, mode=0o700, exist_ok=True)
        socket = os.path.join(self._runtime, "native")
        self._env = dict(os.environ, HOME=folder, PULSE_RUNTIME_PATH=self._runtime,
                         PULSE_SERVER="unix:" + socket)
        self._env.pop("PULSE_COOKIE", None)
        self._log = open(log_path, "wb")
        self._server = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--system=false",
             f"--load=module-native-protocol-unix socket={socket} auth-anonymous=1",
             f"--load=module-null-sink sink_name=testsink norewinds=1 rate={RATE}"],
            env=self._env, stdout=self._log, stderr=subprocess.STDOUT)
        self._recorder = None
        self.recording_started = None
        deadline = time.monotonic() + 30
        while subprocess.run(["pactl", "info"], env=self._env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL).returncode != 0:
            if self._server.poll() is not None or time.monotonic() > deadline:
                self.stop()
                raise RuntimeError(f"PulseAudio did not start; see {log_path}")
            time.sleep(0.2)

    def env(self):
        return dict(self._env)

    def record(self, wav_path):
        """Starts recording the sink. recording_started becomes the monotonic time of the first
        frame, found from how far the file has grown, since parec takes a while to connect."""
        self._recorder = subprocess.Popen(
            ["parec", "--latency-msec=20", "-d", "testsink.monitor", "--file-format=wav",
             "--channels=1", f"--rate={RATE}", "--format=s16le", wav_path],
            env=self._env, stdout=subprocess.DEVNULL, stderr=self._log)
        deadline = time.monotonic() + 30
        while True:
            size = os.path.getsize(wav_path) if os.path.exists(wav_path) else 0
            now = time.monotonic()
            if size >= WAV_HEADER_BYTES + 4096:
                self.recording_started = now - (size - WAV_HEADER_BYTES) / (2 * RATE)
                return
            if self._recorder.poll() is not None or now > deadline:
                raise RuntimeError("parec did not start recording")
            time.sleep(0.02)

    def stop_recording(self):
        """Ends the recording, so that its file can be read; the server goes on."""
        _end(self._recorder)
        self._recorder = None

    def stop(self):
        for process in (self._recorder, self._server):
            end_process(process)
        self._log.close()


class Recording:
    """A mono 16-bit recording; times are in seconds from its first frame."""

    def __init__(self, wav_path):
        with wave.open(wav_path, "rb") as wav:
            if wav.getsampwidth() != 2 or wav.getnchannels() != 1:
                raise ValueError(f"{wav_path}: expected mono 16-bit samples")
            self.rate = wav.getframerate()
            self._samples = array.array("h", wav.readframes(wav.getnframes()))
        self.duration = len(self._samples) / self.rate

    def rms(self, start, end):
        """Root mean square of the samples between two times, in full-scale units (0 to 1)."""
        first = max(0, int(start * self.rate))
        last = min(len(self._samples), int(end * self.rate))
        if last <= first:
            raise ValueError(f"no samples between {start:.2f} s and {end:.2f} s")
        total = sum(s * s for s in self._samples[first:last])
        return math.sqrt(total / (last - first)) / 32768.0

    def loudest(self, start, end, window=0.1):
        """The largest RMS of consecutive windows between two times."""
        best = 0.0
        t = start
        while t + window <= end:
            best = max(best, self.rms(t, t + window))
            t += window
        return best
