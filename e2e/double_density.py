"""Runs the built tavoliere on a private X server at a device pixel ratio of 2 (QT_SCALE_FACTOR=2)
and checks that it is drawn from the pictures made for that density.

Seen on the screen: the intro and the main window at twice their size; the intro's title picture
and the main window's background show the pixels of their double-size variants, not the standard
pictures' pixels doubled; the X server's pointer over a button is the 64 x 64 variant with its tip
as the hot spot; the windows offer the desktop their icons at twice the size. No sound server is
started: the game runs on without sound. Exit status 77 (skipped) when the X tools are missing.
"""

import argparse
import ctypes
import ctypes.util
import os
import shutil
import subprocess
import sys
import tempfile

import game_model as game
from x_display import Timeout, XServer, mean_difference, picture_pixels, poll, save_failure_shot

SKIPPED = 77
NEEDED_TOOLS = ("Xvfb", "xdotool", "xwd", "xprop", "convert")
RATIO = 2
WINDOW_WAIT = 30

# The intro's title picture Image3: its box at (45, 360) twips, the 500 x 250 picture inside the
# box's one-pixel border and, at its top, the presenter line. The middle of the picture is compared.
TITLE_BOX = game.box(45, 360, 7530, 3780)
TITLE_INNER = (10, 60, 480, 180)   # x, y, width, height within the picture, standard pixels
# The main window's background Image1 lies 120 twips (8 pixels) above the window; its title band
# (picture rows 8 to 57, left of the score panel) has no control over it.
BACKGROUND_TOP = -8
BACKGROUND_INNER = (20, 10, 440, 44)


class Failure(Exception):
    """A check of the run failed."""


def check(condition, message):
    if not condition:
        raise Failure(message)


def scaled(rect, factor=RATIO):
    return tuple(value * factor for value in rect)


def double_of(path):
    stem, extension = os.path.splitext(path)
    return f"{stem}@2x{extension}"


class XFixesCursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


def x_pointer(display):
    """The pointer the X server shows now: (width, height, hot spot, alpha of each pixel by row)."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XFree.argtypes = [ctypes.c_void_p]
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(XFixesCursorImage)
    xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.encode())
    check(connection, f"cannot open display {display}")
    try:
        image = xfixes.XFixesGetCursorImage(connection)
        check(image, "the X server gave no pointer image")
        try:
            cursor = image.contents
            alpha = tuple(tuple((cursor.pixels[j * cursor.width + i] >> 24) & 0xFF for i in range(cursor.width))
                          for j in range(cursor.height))
            return cursor.width, cursor.height, (cursor.xhot, cursor.yhot), alpha
        finally:
            x11.XFree(image)
    finally:
        x11.XCloseDisplay(connection)


def window_icon_sizes(x, window):
    """The sizes of the icons a window offers the desktop (_NET_WM_ICON), e.g. [(32, 32), (64, 64)]."""
    done = subprocess.run(["xprop", "-id", str(window), "_NET_WM_ICON"], env=dict(os.environ, DISPLAY=x.display),
                          check=True, stdout=subprocess.PIPE, timeout=30).stdout.decode()
    sizes = []
    for line in done.splitlines():
        line = line.strip()
        if line.startswith("Icon (") and "x" in line:
            width, height = line[len("Icon ("):line.index(")")].split(" x ")
            sizes.append((int(width), int(height)))
    return sorted(sizes)


class Run:
    def __init__(self, x, program, assets_dir):
        self.x = x
        self.program = program
        self.assets_dir = assets_dir

    def window_of_size(self, size, what):
        def found():
            for window, (_, _, width, height) in self.x.windows(**{"class": "^tavoliere$"}).items():
                if (width, height) == size:
                    return window
            check(self.program.poll() is None, f"the program ended while {what} was awaited")
            return None
        return poll(what, found, WINDOW_WAIT)

    @staticmethod
    def check_drawn_from_variant(what, shown, picture, picture_rect):
        """Pixels read from the screen match the picture's double-size variant, and not the
        standard picture doubled pixel by pixel."""
        variant = picture_pixels(double_of(picture), picture_rect)
        doubled = picture_pixels(picture, picture_rect, pixel_doubled=True)
        to_variant = mean_difference(shown, variant)
        to_doubled = mean_difference(shown, doubled)
        print(f"{what}: mean difference {to_variant:.2f} to its double-size variant, "
              f"{to_doubled:.2f} to the standard picture doubled")
        check(to_variant < 2, f"{what} does not show its double-size variant ({to_variant:.2f})")
        check(to_doubled > to_variant + 4, f"{what} looks like the standard picture doubled")

    def intro(self):
        size = scaled(game.INTRO_SIZE)
        intro = self.window_of_size(size, f"the intro window at {size[0]} x {size[1]}")
        print(f"intro window: {size[0]} x {size[1]}")
        # The title blinks between two pictures; either may be showing when the screen is read.
        left, top, _, _ = TITLE_BOX
        left, top = left + 1, top + 1  # inside the border
        inner = scaled(TITLE_INNER)
        screen_rect = (left * RATIO + inner[0], top * RATIO + inner[1], inner[2], inner[3])
        titles = [os.path.join(self.assets_dir, "game", name) for name in ("titolo1.gif", "titolo2.gif")]
        looks = [picture_pixels(double_of(t), inner) for t in titles] + [picture_pixels(t, inner, True) for t in titles]

        def painted():
            # Either title picture, drawn either way: the window has painted it.
            shown = self.x.grab(intro).region(*screen_rect)
            return shown if min(mean_difference(shown, look) for look in looks) < 10 else None
        shown = poll("the intro's title picture", painted, WINDOW_WAIT)
        title = min(titles, key=lambda path: mean_difference(shown, picture_pixels(double_of(path), inner)))
        self.check_drawn_from_variant("the intro's title picture", shown, title, inner)
        icons = window_icon_sizes(self.x, intro)
        print(f"the intro's icons for the desktop: {icons}")
        check((32, 32) in icons, f"the intro offers no 32 x 32 icon for its 16 x 16 one: {icons}")
        return intro

    def enter(self, intro):
        bx, by, bw, bh = game.ENTER_BUTTON
        inner = scaled((bx + 6, by + 6, bw - 12, bh - 12))
        picture = picture_pixels(double_of(os.path.join(self.assets_dir, "game", "entra.gif")),
                                 (364 // 2 - inner[2] // 2, 124 // 2 - inner[3] // 2, inner[2], inner[3]))
        poll("the enter button", lambda: mean_difference(self.x.grab(intro).region(*inner), picture) < 25,
             WINDOW_WAIT)
        button = game.centre(game.ENTER_BUTTON)
        point = (button[0] * RATIO, button[1] * RATIO)
        self.x.xdotool("mousemove", "--window", intro, "--sync", point[0], point[1])

        def game_pointer():
            pointer = x_pointer(self.x.display)
            return pointer if pointer[:2] in ((32, 32), (64, 64)) else None
        width, height, hotspot, alpha = poll("the game's pointer over the enter button", game_pointer, WINDOW_WAIT)
        print(f"pointer over the enter button: {width} x {height}, hot spot {hotspot}")
        check((width, height) == (64, 64), f"the pointer is {width} x {height}, not the 64 x 64 variant")
        check(hotspot == (2, 2), f"the pointer's hot spot is {hotspot}, not its tip (2, 2)")
        check(alpha[hotspot[1]][hotspot[0]] > 128, "the hot spot is not on the pointer's tip")
        self.x.click(intro, point)

    def main_window(self):
        names = poll("the name box", lambda: self.x.windows(name="^Nome Giocatore$") or None, WINDOW_WAIT)
        self.x.key(next(iter(names)), "Return")
        size = scaled(game.MAIN_SIZE)
        main = self.window_of_size(size, f"the main window at {size[0]} x {size[1]}")
        print(f"main window: {size[0]} x {size[1]}")
        inner = scaled(BACKGROUND_INNER)
        screen_rect = (inner[0], inner[1] + BACKGROUND_TOP * RATIO, inner[2], inner[3])
        background = os.path.join(self.assets_dir, "game", "sfondo.jpg")
        looks = [picture_pixels(double_of(background), inner), picture_pixels(background, inner, True)]

        def painted():
            shown = self.x.grab(main).region(*screen_rect)
            return shown if min(mean_difference(shown, look) for look in looks) < 10 else None
        self.check_drawn_from_variant("the main window's background", poll("the background", painted, WINDOW_WAIT),
                                      background, inner)
        icons = window_icon_sizes(self.x, main)
        print(f"the main window's icons for the desktop: {icons}")
        check((64, 64) in icons, f"the main window offers no 64 x 64 icon for its 32 x 32 one: {icons}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--bin-dir", required=True, help="the build's folder of programs")
    parser.add_argument("--assets-dir", required=True)
    parser.add_argument("--artifacts", required=True)
    args = parser.parse_args()

    missing = [tool for tool in NEEDED_TOOLS if shutil.which(tool) is None]
    if missing or not ctypes.util.find_library("Xfixes"):
        print("SKIP: not installed: " + ", ".join(missing or ["libXfixes"]))
        return SKIPPED

    shutil.rmtree(args.artifacts, ignore_errors=True)
    os.makedirs(args.artifacts)
    work = tempfile.mkdtemp(prefix="tavoliere-hidpi-")
    x = program = None
    try:
        x = XServer(os.path.join(args.artifacts, "xvfb.log"), size="2048x1600x24")
        runtime = os.path.join(work, "runtime")
        os.makedirs(runtime, mode=0o700)
        # No sound server: a socket that does not exist keeps the game from looking for one.
        env = dict(os.environ, DISPLAY=x.display, QT_QPA_PLATFORM="xcb", QT_SCALE_FACTOR=str(RATIO),
                   HOME=work, XDG_RUNTIME_DIR=runtime, PULSE_SERVER="unix:" + os.path.join(work, "none"))
        with open(os.path.join(args.artifacts, "tavoliere.log"), "wb") as log:
            program = subprocess.Popen([os.path.join(args.bin_dir, "tavoliere")], env=env, stdout=log,
                                       stderr=subprocess.STDOUT)
        run = Run(x, program, args.assets_dir)
        intro = run.intro()
        x.save(os.path.join(args.artifacts, "01-intro.png"), intro)
        run.enter(intro)
        run.main_window()
        x.save(os.path.join(args.artifacts, "02-main.png"))
    except (Failure, Timeout) as failure:
        print(f"FAIL: {failure}")
        save_failure_shot(x, args.artifacts)
        return 1
    finally:
        if program is not None and program.poll() is None:
            program.kill()
            program.wait()
        if x is not None:
            x.stop()
        shutil.rmtree(work, ignore_errors=True)
    print("double density: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
