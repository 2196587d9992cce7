"""Runs a program as a screen reader would meet it: on a private X server, inside a private
session bus with the accessibility bus started, so that Qt's accessibility bridge is active and
tells of every change. Passes the program's arguments and exit status through.
Exit status 77 (skipped) when Xvfb, dbus-run-session or the accessibility bus launcher is missing.
"""

import os
import shutil
import subprocess
import sys
import tempfile

from x_display import XServer

SKIPPED = 77
BUS_LAUNCHERS = ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher")

# The launcher lives as long as the program; the session bus ends with both.
SCRIPT = ('"$0" --launch-immediately & launcher=$!; "$@"; status=$?; '
          'kill "$launcher"; wait "$launcher"; exit "$status"')


def main():
    program = sys.argv[1:]
    if not program:
        print("usage: accessibility_bus.py PROGRAM [ARGUMENT...]", file=sys.stderr)
        return 2
    launcher = next((path for path in BUS_LAUNCHERS if os.access(path, os.X_OK)), None)
    missing = [tool for tool in ("Xvfb", "dbus-run-session") if shutil.which(tool) is None]
    if launcher is None:
        missing.append("at-spi-bus-launcher")
    if missing:
        print("SKIP: not installed: " + ", ".join(missing))
        return SKIPPED

    work = tempfile.mkdtemp(prefix="tavoliere-a11y-")
    x = None
    try:
        x = XServer(os.path.join(work, "xvfb.log"))
        runtime = os.path.join(work, "runtime")
        os.makedirs(runtime, mode=0o700)
        env = dict(os.environ, DISPLAY=x.display, HOME=work, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        done = subprocess.run(["dbus-run-session", "--", "sh", "-c", SCRIPT, launcher, *program], env=env,
                              timeout=100)
        return done.returncode
    except subprocess.TimeoutExpired:
        print(f"FAIL: {program[0]} did not end within 100 s")
        return 1
    finally:
        if x is not None:
            x.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
