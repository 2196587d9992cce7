"""Window icons, the intro's pointer-over indicator, the game's mouse pointer and the desktop icon.

Each is drawn on a 128 x 128 canvas and reduced to its size, then packed by iconfile. The desktop
icon is the main window's icon as PNG files for the hicolor theme, drawn four times larger so the
biggest size stays sharp. Each window picture also gets a variant of twice the size for screens of
twice the density, reduced from the same 128 x 128 drawing.
"""

import os

from density import DENSITIES
from magick import PNG_STABLE, SERIF_BOLD, convert, rgba_pixels
from iconfile import write_cursor, write_icon
from pictures import BOARD_TOP, GOLD, GOLD_DARK, GOLD_LIGHT, NAVY

RED = "#e8231c"
YELLOW = "#ffd21a"

# The pointer's tip; the windows read it back from the cursor file.
POINTER_HOTSPOT = (1, 1)

# Sizes of the game's icon in the desktop's hicolor theme; the file name is the name menus ask for.
THEME_ICON_SIZES = (32, 48, 64, 128, 256)
THEME_ICON_NAME = "tavoliere.png"


def _reduce(scratch, name, source_args, size):
    """Draws on a 128 x 128 transparent canvas and returns the reduced RGBA pixels."""
    path = os.path.join(scratch, f"{name}-{size}.png")
    convert("-size", "128x128", "xc:none", *source_args, "-resize", f"{size}x{size}", *PNG_STABLE,
            "PNG32:" + path)
    return {"width": size, "height": size, "rgba": rgba_pixels(path, size, size)}


def _theme_png(path, source_args, size):
    """Draws the 128 x 128 picture scaled up four times, then reduces it to a size x size PNG."""
    convert("-size", "512x512", "xc:none", "-affine", "4,0,0,4,0,0", *source_args,
            "-resize", f"{size}x{size}", *PNG_STABLE, "PNG32:" + path)


def _board(pieces, holes_per_side):
    """A blue board with gold rim; pieces maps (column, row) to a colour, others stay empty holes."""
    step = 112 / holes_per_side
    radius = step * 0.36
    args = ["-fill", BOARD_TOP, "-stroke", GOLD, "-strokewidth", "6",
            "-draw", "roundrectangle 6,6 121,121 18,18", "-stroke", "none"]
    for row in range(holes_per_side):
        for col in range(holes_per_side):
            cx = 8 + step * (col + 0.5)
            cy = 8 + step * (row + 0.5)
            colour = pieces.get((col, row), "#06102e")
            args += ["-fill", colour, "-stroke", NAVY, "-strokewidth", "3",
                     "-draw", f"circle {cx:.1f},{cy:.1f} {cx + radius:.1f},{cy:.1f}"]
    return args


def game_icon():
    """The main window's icon: a small board with a red diagonal on its way to four."""
    pieces = {(0, 2): RED, (1, 2): YELLOW, (2, 2): RED, (1, 1): RED, (2, 1): YELLOW, (2, 0): RED}
    return _board(pieces, 3)


def intro_icon():
    """The intro window's 16 x 16 icon: the same board reduced to two by two pieces."""
    return _board({(0, 0): RED, (1, 0): YELLOW, (0, 1): YELLOW, (1, 1): RED}, 2)


def indicator_icon():
    """A gold arrow pointing right, shown beside the button under the mouse."""
    outline = "polygon 10,44 62,44 62,14 118,64 62,114 62,84 10,84"
    return ["-fill", GOLD_LIGHT, "-stroke", GOLD_DARK, "-strokewidth", "8", "-draw", outline,
            "-stroke", "none", "-fill", "#ffffffb0", "-draw", "polygon 18,50 66,50 66,28 76,38 70,56 18,56"]


def curtain_icon():
    """The closing window's icon: red stage curtains drawn together under a gold valance."""
    return ["-fill", NAVY, "-stroke", GOLD, "-strokewidth", "5", "-draw", "roundrectangle 6,6 121,121 14,14",
            "-stroke", "#7a0c10", "-strokewidth", "3", "-fill", "#c81e24",
            "-draw", "path 'M 12,22 L 62,22 C 52,60 40,92 20,116 L 12,116 Z'",
            "-draw", "path 'M 116,22 L 66,22 C 76,60 88,92 108,116 L 116,116 Z'",
            "-stroke", "none", "-fill", "#ff6a6a80",
            "-draw", "path 'M 30,24 C 30,60 26,90 18,112 L 24,112 C 34,90 38,60 38,24 Z'",
            "-draw", "path 'M 90,24 C 90,60 94,90 104,112 L 110,112 C 100,90 96,60 98,24 Z'",
            "-fill", GOLD_LIGHT, "-stroke", GOLD_DARK, "-strokewidth", "3",
            "-draw", "roundrectangle 8,8 119,30 6,6"]


def info_icon():
    """The About window's icon: a white serif "i" on a blue disc with a gold ring."""
    return ["-fill", BOARD_TOP, "-stroke", GOLD, "-strokewidth", "8", "-draw", "circle 64,64 64,8",
            "-stroke", "none", "-fill", "#ffffff40", "-draw", "ellipse 52,36 30,16 0,360",
            "-fill", "white", "-font", SERIF_BOLD, "-pointsize", "96", "-gravity", "center",
            "-annotate", "+0+6", "i"]


def pointer():
    """An arrow pointer in gold with a navy edge; its tip is the hotspot."""
    outline = "polygon 4,4 4,92 26,72 42,108 58,101 42,66 72,66"
    return ["-fill", GOLD_LIGHT, "-stroke", NAVY, "-strokewidth", "6", "-draw", outline,
            "-stroke", "none", "-fill", GOLD, "-draw", "polygon 14,30 14,76 26,64 46,64"]


def make_all(assets_dir, scratch):
    game = os.path.join(assets_dir, "game")
    for d in DENSITIES:
        def at(name):
            return os.path.join(game, d.file_name(name))
        f = d.factor
        write_icon(at("tavoliere.ico"), [_reduce(scratch, "game", game_icon(), 32 * f)])
        write_icon(at("intro.ico"), [_reduce(scratch, "intro", intro_icon(), 16 * f)])
        write_icon(at("indicatore.ico"), [_reduce(scratch, "indicator", indicator_icon(), 32 * f)])
        write_icon(at("chiusura.ico"), [_reduce(scratch, "curtain", curtain_icon(), 32 * f)])
        write_icon(at("informazioni.ico"),
                   [_reduce(scratch, "info", info_icon(), 32 * f), _reduce(scratch, "info", info_icon(), 16 * f)])
        cursor = _reduce(scratch, "pointer", pointer(), 32 * f)
        hotspot = (POINTER_HOTSPOT[0] * f, POINTER_HOTSPOT[1] * f)
        write_cursor(at("puntatore.cur"), 32 * f, 32 * f, cursor["rgba"], hotspot)
    for size in THEME_ICON_SIZES:
        folder = os.path.join(assets_dir, "hicolor", f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        _theme_png(os.path.join(folder, THEME_ICON_NAME), game_icon(), size)
