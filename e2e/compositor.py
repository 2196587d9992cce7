"""A private Wayland desktop: weston's X11 back end inside a private Xvfb, so that xdotool's keys
and clicks reach Wayland clients as real compositor input, and a way to find windows on its screen."""

import os
import re
import subprocess

from x_display import Screen, XServer, end_process, poll

# The desktop's colour, which no window of the game draws.
DESKTOP = "#3C1450"
# Qt's own dialogs and the title bars it draws on Wayland.
DIALOG_FACE = "#EFEFEF"

WESTON_INI = f"""[core]
idle-time=0

[shell]
background-color=0xff{DESKTOP[1:]}
panel-position=none
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none
"""


class Weston:
    """weston, desktop shell, on its own socket and runtime folder, as one X window filling Xvfb."""

    def __init__(self, work, artifacts, size=(1024, 768)):
        self.size = size
        self.x = XServer(os.path.join(artifacts, "xvfb.log"), size=f"{size[0]}x{size[1]}x24")
        self.runtime = os.path.join(work, "wayland-runtime")
        os.makedirs(self.runtime, mode=0o700)
        self.socket = "tavoliere-e2e"
        config = os.path.join(work, "weston.ini")
        with open(config, "w") as ini:
            ini.write(WESTON_INI)
        self._log = open(os.path.join(artifacts, "weston.log"), "wb")
        env = dict(os.environ, DISPLAY=self.x.display, XDG_RUNTIME_DIR=self.runtime)
        env.pop("WAYLAND_DISPLAY", None)
        self._process = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", f"--socket={self.socket}", f"--config={config}",
             f"--width={size[0]}", f"--height={size[1]}"],
            env=env, stdout=self._log, stderr=subprocess.STDOUT)
        try:
            self.window = poll("weston's window", self._weston_window, 30)
            # weston draws its pointer at the origin until the pointer first moves: the desktop's
            # colour is read in the opposite corner.
            poll("weston's desktop", lambda: self.colour_at(size[0] - 10, 10) == DESKTOP, 30)
            # Keys reach weston once its window has the X focus and the pointer.
            self.x.xdotool("windowfocus", "--sync", self.window)
            self.park_pointer()
        except BaseException:
            self.stop()
            raise

    def _weston_window(self):
        if self._process.poll() is not None:
            raise RuntimeError(f"weston ended with status {self._process.returncode}; see weston.log")
        # weston names its window by _NET_WM_NAME alone, which xdotool's name search does not read.
        tree = subprocess.run(["xwininfo", "-root", "-children"], env=dict(os.environ, DISPLAY=self.x.display),
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=30).stdout.decode()
        found = re.search(r"(0x[0-9a-f]+) \"Weston Compositor", tree)
        return int(found.group(1), 16) if found else None

    def env(self):
        """What a client needs to reach this compositor and nothing else."""
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=self.socket,
                   QT_QPA_PLATFORM="wayland")
        env.pop("DISPLAY", None)
        return env

    def stop(self):
        end_process(self._process)
        self._log.close()
        self.x.stop()

    def move_pointer(self, x, y):
        """weston's X11 back end moves its pointer by each motion of the X pointer, from where its
        own last was and kept within its screen: a motion to the far corner, then one to the
        origin, leave it at the origin, from where it follows the X pointer."""
        self.x.xdotool("mousemove", "--sync", self.size[0] - 1, self.size[1] - 1)
        self.x.xdotool("mousemove", "--sync", 0, 0)
        self.x.xdotool("mousemove", "--sync", x, y)

    def park_pointer(self):
        """The pointer in the bottom-right corner, where no window of the game opens."""
        self.move_pointer(self.size[0] - 4, self.size[1] - 4)

    def key(self, *names):
        self.x.xdotool("key", "--clearmodifiers", *names)

    def type_text(self, text):
        self.x.xdotool("type", "--delay", 60, text)

    def click(self, point):
        self.move_pointer(*point)
        self.x.xdotool("click", 1)
        self.park_pointer()

    def maximize_active(self):
        """weston's own binding that maximizes the active window."""
        self.key("super+shift+m")

    def grab(self):
        """The desktop's pixels; weston's window lies at the X screen's origin."""
        return self.x.grab(self.window)

    def save(self, path):
        self.x.save(path, self.window)

    def colour_at(self, x, y):
        return "#%02X%02X%02X" % self.grab().pixel(x, y)


def _magick(*args):
    return subprocess.run(["convert", *args], check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          timeout=60).stdout.decode()


def areas(png, colour, outside=False, least=400):
    """Connected areas of one colour (or, with outside, of every other colour) in a screenshot, as
    (x, y, width, height, pixels), the largest first."""
    # The colour made transparent, then the transparency as the mask: right for any colour.
    mask = ["-transparent", colour, "-alpha", "extract"] + ([] if outside else ["-negate"])
    report = _magick(png, "-alpha", "off", *mask, "-define", "connected-components:verbose=true",
                     "-define", f"connected-components:area-threshold={least}",
                     "-connected-components", "8", "null:")
    found = []
    for line in report.splitlines()[1:]:
        fields = line.split()
        if len(fields) < 5 or fields[-1] not in ("gray(255)", "srgb(255,255,255)"):
            continue
        width, height, x, y = (int(v) for v in re.split("[x+]", fields[1]))
        found.append((x, y, width, height, int(fields[3])))
    return sorted(found, key=lambda a: -a[4])


def changed_box(before_png, after_png):
    """The box (x, y, width, height) around every pixel that differs between two screenshots, or
    None when they are the same."""
    box = _magick(before_png, after_png, "-compose", "difference", "-composite", "-threshold", "0",
                  "-bordercolor", "black", "-border", "1", "-format", "%@", "info:").strip()
    size, x, y = box.split("+")
    width, height = (int(v) for v in size.split("x"))
    if width == 0 or height == 0:
        return None
    return int(x) - 1, int(y) - 1, width, height


def png_screen(png):
    """A screenshot file as a Screen of packed 24-bit pixels, in which black is all zero bytes."""
    return Screen(subprocess.run(["convert", png, "-alpha", "off", "-depth", "8", "xwd:-"], check=True,
                                 stdout=subprocess.PIPE, timeout=60).stdout)


def black_box(screen, width, height):
    """The first box of width x height black pixels on a screen grab whose right edge ends every row's
    black run, or None."""
    # Black is every byte zero, whatever the pixel format.
    line = bytes(screen._pixel_bytes * width)
    start_x, run = None, 0
    for y in range(screen.height):
        row = bytes(screen._pixels[y * screen._stride:y * screen._stride + screen._pixel_bytes * screen.width])
        at = row.find(line)
        while at >= 0 and at % screen._pixel_bytes != 0:
            at = row.find(line, at + 1)
        x = None
        if at >= 0:
            # To the run's right end: a black neighbour on the left may lengthen it.
            end, zero = at + len(line), bytes(screen._pixel_bytes)
            while row[end:end + screen._pixel_bytes] == zero:
                end += screen._pixel_bytes
            x = end // screen._pixel_bytes - width
        run = run + 1 if x is not None and x == start_x else (1 if x is not None else 0)
        start_x = x
        if run == height:
            return x, y - height + 1, width, height
    return None
