"""A private X server and what a person does with it: find windows, click, type, look at pixels."""

import os
import struct
import subprocess
import time


class Timeout(Exception):
    """Something awaited on the screen did not happen in time."""


class Screen:
    """One full-screen grab in 8-bit RGB, read from xwd's output."""

    def __init__(self, xwd_bytes):
        fields = struct.unpack(">25I", xwd_bytes[:100])
        header_size, width, height = fields[0], fields[4], fields[5]
        byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
        masks, colours = fields[14:17], fields[19]
        self.width, self.height = width, height
        # Depending on the visual it reads, xwd writes 32-bit or packed 24-bit pixels.
        self._pixel_bytes = bits_per_pixel // 8
        if self._pixel_bytes not in (3, 4) or bytes_per_line < self._pixel_bytes * width:
            raise ValueError(f"xwd gave {bits_per_pixel}-bit pixels in lines of {bytes_per_line} bytes")
        self._order = "little" if byte_order == 0 else "big"
        self._shifts = [(mask & -mask).bit_length() - 1 for mask in masks]
        self._stride = bytes_per_line
        self._pixels = memoryview(xwd_bytes)[header_size + 12 * colours:]

    def pixel(self, x, y):
        """(r, g, b) at screen position x, y."""
        offset = y * self._stride + self._pixel_bytes * x
        value = int.from_bytes(self._pixels[offset:offset + self._pixel_bytes], self._order)
        return tuple((value >> shift) & 0xFF for shift in self._shifts)

    def region(self, x, y, width, height):
        """The pixels of a rectangle as a tuple of rows, for comparing two grabs."""
        return tuple(tuple(self.pixel(x + i, y + j) for i in range(width)) for j in range(height))


class XServer:
    """Xvfb on a display number it picks itself, with xdotool and ImageMagick pointed at it."""

    def __init__(self, log_path, size="1024x768x24"):
        read_end, write_end = os.pipe()
        self._log = open(log_path, "wb")
        self._process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", size, "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=self._log, stderr=subprocess.STDOUT)
        os.close(write_end)
        with os.fdopen(read_end) as announced:
            number = announced.readline().strip()
        if not number:
            self.stop()
            raise RuntimeError(f"Xvfb did not start; see {log_path}")
        self.display = ":" + number

    def stop(self):
        end_process(self._process)
        self._log.close()

    def _env(self):
        return dict(os.environ, DISPLAY=self.display)

    def _run(self, *args):
        done = subprocess.run(list(args), env=self._env(), check=True, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=30)
        return done.stdout

    def xdotool(self, *args):
        return self._run("xdotool", *[str(a) for a in args]).decode()

    def grab(self, window="root"):
        """The pixels of one window (coordinates from its top-left corner) or of the whole screen.
        A window is read by itself, as the root's image leaves out windows of another visual."""
        target = ["-root"] if window == "root" else ["-id", str(window)]
        return Screen(self._run("xwd", *target, "-silent"))

    def save(self, path, window="root"):
        """Keeps a picture of one window (or the whole screen) as an artefact."""
        self._run("import", "-silent", "-window", str(window), path)

    def windows(self, **search):
        """Visible windows matching xdotool search options, e.g. name="^Nome Giocatore$", as a
        dict of window id to (x, y, width, height)."""
        args = ["search", "--onlyvisible"]
        for option, value in search.items():
            args += ["--" + option, value]
        done = subprocess.run(["xdotool", *args], env=self._env(), stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, timeout=30)
        found = {}
        for window in done.stdout.decode().split():
            try:
                found[int(window)] = self.geometry(window)
            except subprocess.CalledProcessError:
                pass  # gone between the search and the question
        return found

    def geometry(self, window):
        shell = self.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in shell.split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def click(self, window, point):
        """A left click at a point given from the window's top-left corner."""
        self.xdotool("mousemove", "--window", window, "--sync", point[0], point[1], "click", 1)

    def type_text(self, window, text):
        """Focuses the window (there is no window manager to do it) and types like a person."""
        self.xdotool("windowfocus", "--sync", window)
        self.xdotool("key", "--clearmodifiers", "ctrl+a")
        self.xdotool("type", "--delay", 60, text)

    def key(self, window, name):
        self.xdotool("windowfocus", "--sync", window)
        self.xdotool("key", name)


def end_process(process):
    """Asks a process (if any) to end, and kills it when it has not within ten seconds."""
    if process is not None and process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def poll(what, condition, timeout, interval=0.2):
    """Calls condition until it returns something other than None or False; raises Timeout."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result not in (None, False):
            return result
        if time.monotonic() > deadline:
            raise Timeout(f"{what} did not happen within {timeout:.0f} s")
        time.sleep(interval)


def picture_pixels(path, rect, pixel_doubled=False):
    """Pixels of a rectangle of a picture file as rows of (r, g, b); pixel_doubled first doubles
    the picture's own pixels, the way a screen of ratio 2 shows a standard picture."""
    x, y, width, height = rect
    doubling = ["-scale", "200%"] if pixel_doubled else []
    raw = subprocess.run(["convert", path + "[0]", *doubling, "-crop", f"{width}x{height}+{x}+{y}", "+repage",
                          "-depth", "8", "rgb:-"], check=True, stdout=subprocess.PIPE).stdout
    return tuple(tuple(tuple(raw[(j * width + i) * 3:(j * width + i) * 3 + 3]) for i in range(width))
                 for j in range(height))


def mean_difference(a, b):
    total = count = 0
    for row_a, row_b in zip(a, b):
        for pa, pb in zip(row_a, row_b):
            total += sum(abs(p - q) for p, q in zip(pa, pb))
            count += 3
    return total / count


def save_failure_shot(x, folder):
    """The screen as a failed check left it, when there is a screen to read."""
    if x is None:
        return
    try:
        x.save(os.path.join(folder, "failure.png"))
    except subprocess.SubprocessError:
        pass
