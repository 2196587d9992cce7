"""Debian's screen reader, Orca, as a blind player runs it, in a private session: its own session
bus and accessibility bus, a window manager, speech-dispatcher speaking through espeak-ng to no
audio device, and Orca's debug log, whose "SPEECH OUTPUT" lines hold what it says.

Everything here runs inside `dbus-run-session`, so the buses are this session's alone. Only the
processes started here are ended, each by its own id.
"""

import os
import re
import shutil
import signal
import subprocess
import time

BUS_LAUNCHERS = ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher")
SYSTEM_PYTHON = "/usr/bin/python3"
ORCA = "/usr/bin/orca"
# The utterance, then the voice that says it (after a space for an echoed key); Orca adds a full
# stop after a notification's text.
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)' ?(?: voice=\S+)?(?:\{|None)")

# Runs Orca's own launcher with three changes for a private session: the debug log is written line
# by line, so that a test reads it while Orca runs; the process keeps its interpreter's name, so
# that no other Orca on the machine takes it for one of its own; and the check for other Orcas is
# left out, as they run on other buses and displays.
ORCA_WRAPPER = """
import functools, importlib.machinery, importlib.util, sys
loader = importlib.machinery.SourceFileLoader("orca_launcher", sys.argv[1])
launcher = importlib.util.module_from_spec(importlib.util.spec_from_loader("orca_launcher", loader))
loader.exec_module(launcher)
launcher.open = functools.partial(open, buffering=1)
launcher.otherOrcas = lambda: []
launcher.setProcessName = lambda name: False
sys.argv = ["orca"] + sys.argv[2:]
sys.exit(launcher.main())
"""


def missing_tools():
    """What this session needs and the machine lacks."""
    missing = [tool for tool in ("orca", "speech-dispatcher", "espeak-ng", "dbus-run-session", "Xvfb")
               if shutil.which(tool) is None]
    if not any(os.access(path, os.X_OK) for path in BUS_LAUNCHERS):
        missing.append("at-spi-bus-launcher")
    if not os.access(SYSTEM_PYTHON, os.X_OK):
        missing.append(SYSTEM_PYTHON)
    return missing


def private_home(root):
    """A home, runtime and configuration folder of this session's own, with speech-dispatcher set
    to speak Italian through espeak-ng into libao's null driver (no audio device)."""
    home = os.path.join(root, "home")
    runtime = os.path.join(root, "runtime")
    config = os.path.join(home, ".config")
    os.makedirs(runtime, mode=0o700)
    speechd = os.path.join(config, "speech-dispatcher")
    shutil.copytree("/etc/speech-dispatcher", speechd)
    with open(os.path.join(speechd, "speechd.conf"), "a") as conf:
        conf.write('\nAudioOutputMethod "libao"\nDefaultModule espeak-ng\nDefaultLanguage "it"\n'
                   'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n')
    with open(os.path.join(home, ".libao"), "w") as libao:
        libao.write("default_driver=null\n")
    os.makedirs(os.path.join(root, "orca-prefs"))
    return {"HOME": home, "XDG_RUNTIME_DIR": runtime, "XDG_CONFIG_HOME": config}


class Session:
    """The accessibility bus, a window manager, speech-dispatcher and Orca, started in this order
    inside the current (private) session bus."""

    def __init__(self, root, env, logs):
        self.env = env
        self.log_path = os.path.join(logs, "orca-debug.log")
        self._root = root
        self._logs = logs
        self._processes = []

    def _start(self, name, command, **kwargs):
        log = open(os.path.join(self._logs, name + ".log"), "wb")
        process = subprocess.Popen(command, env=self.env, stdout=log, stderr=subprocess.STDOUT, **kwargs)
        self._processes.append((name, process, log))
        return process

    def start(self):
        launcher = next(path for path in BUS_LAUNCHERS if os.access(path, os.X_OK))
        self._start("at-spi-bus-launcher", [launcher, "--launch-immediately"])
        time.sleep(1.0)
        if shutil.which("openbox"):
            self._start("openbox", ["openbox"])
        # Single, in the foreground, never ending by itself: its id is the one to end.
        self._start("speech-dispatcher", ["speech-dispatcher", "--run-single", "--timeout", "0"])
        time.sleep(1.0)
        self._start("orca", [SYSTEM_PYTHON, "-c", ORCA_WRAPPER, ORCA, "--debug-file", self.log_path,
                             "--user-prefs", os.path.join(self._root, "orca-prefs")])
        self.wait_for_log(lambda text: "ORCA: Startup complete" in text,
                          "Orca to start", 60)
        # Registration for the desktop's events ends a moment after the notice.
        time.sleep(1.0)

    def log_text(self):
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as log:
                return log.read()
        except FileNotFoundError:
            return ""

    def spoken(self):
        """Everything Orca has said so far, one utterance per entry, in order."""
        return [match.group(1).strip().removesuffix(".")
                for match in map(SPOKEN.search, self.log_text().splitlines()) if match]

    def wait_for_log(self, condition, what, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if condition(self.log_text()):
                return
            for name, process, _ in self._processes:
                if process.poll() is not None and name in ("orca", "speech-dispatcher"):
                    raise RuntimeError(f"{name} ended (status {process.returncode}) while waiting for {what}")
            time.sleep(0.2)
        raise TimeoutError(f"{what} did not happen within {timeout} s")

    def wait_for_speech(self, text, timeout=20, count=1):
        """Waits until Orca has said an utterance containing text at least count times."""
        def heard(_):
            return sum(text in utterance for utterance in self.spoken()) >= count
        self.wait_for_log(heard, f"Orca saying {text!r}", timeout)

    def stop(self):
        for _, process, log in reversed(self._processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
            log.close()
        self._processes.clear()
