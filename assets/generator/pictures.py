"""The game's and the component's pictures: backgrounds, panel, button faces and title pictures.

One look throughout: a walnut game table, a deep-blue board and gold trim, with the Italian
green, white and red for the main buttons. Pictures that are drawn small are drawn four times
larger and reduced, which gives clean anti-aliased edges. Each picture is drawn at every density
(density.py): the standard one and a variant of twice the size with twice the detail.
"""

import os

from density import DENSITIES
from magick import (PNG_STABLE, SANS_BOLD, SERIF_BOLD, SERIF_BOLD_ITALIC, convert,
                    fitting_pointsize)

GOLD_LIGHT = "#ffe08a"
GOLD = "#d4a537"
GOLD_DARK = "#8a6414"
NAVY = "#0f2459"
BOARD_TOP = "#2a56b8"
BOARD_BOTTOM = "#12307a"
WOOD_DARK = "#6b3c1c"
WOOD_LIGHT = "#a96f3e"
PARCHMENT_LIGHT = "#fbf3dc"
PARCHMENT_DARK = "#ecd9ab"
ITALIAN_GREEN = "#119246"
ITALIAN_RED = "#ce2b37"

# Button face colours: light top, dark bottom of the pill, and the plate around it.
BUTTON_THEMES = {
    "green": ("#4cc46a", "#15702f", "#0d4a1f"),
    "red": ("#f0625a", "#a81c1c", "#6a1010"),
    "blue": ("#5f8ef0", "#1c3f9e", "#102660"),
}


def wood(scratch, name, width, height, seed, d):
    """A walnut plank texture: warped rings stretched along the grain, with fine streaks.

    The noise behind the grain keeps its standard size at every density, so a denser variant
    shows the same planks."""
    path = os.path.join(scratch, name)
    size = d.size(width, height)
    convert("-size", size, "gradient:white-black",
            "(", "-seed", seed, "-size", f"{max(width // 90, 4)}x{max(height // 8, 4)}", "xc:",
            "+noise", "Random", "-colorspace", "gray", "-resize", f"{size}!",
            "-blur", f"0x{d(10)}", "-auto-level", ")",
            "-fx", "0.5+0.5*sin(6.2832*(u*14 + v*1.1))",
            "(", "-seed", seed + 1, "-size", f"{max(width // 60, 4)}x{height}", "xc:",
            "+noise", "Random", "-colorspace", "gray", "-resize", f"{size}!",
            "-blur", f"0x{d(0.7)}", ")",
            "-compose", "softlight", "-composite",
            "+level-colors", f"{WOOD_DARK},{WOOD_LIGHT}", *PNG_STABLE, path)
    return path


def parchment(scratch, name, width, height, seed, d):
    """Warm paper with a soft mottled grain (its noise, like the wood's, keeps its standard size)."""
    path = os.path.join(scratch, name)
    size = d.size(width, height)
    convert("-size", size, f"gradient:{PARCHMENT_LIGHT}-{PARCHMENT_DARK}",
            "(", "-seed", seed, "-size", f"{width // 6}x{height // 6}", "xc:", "+noise", "Random",
            "-colorspace", "gray", "-resize", f"{size}!", "-blur", f"0x{d(6)}", "-auto-level",
            "+level", "42%,58%", ")",
            "-compose", "softlight", "-composite", *PNG_STABLE, path)
    return path


def _rounded_panel(scratch, name, width, height, box, radius, fill_top, fill_bottom, d):
    """A gradient-filled rounded rectangle on a transparent canvas."""
    x0, y0, x1, y1 = box
    mask = os.path.join(scratch, name + "-mask.png")
    convert("-size", d.size(width, height), "xc:black", "-fill", "white",
            "-draw", d.points(f"roundrectangle {x0},{y0} {x1},{y1} {radius},{radius}"), *PNG_STABLE, mask)
    path = os.path.join(scratch, name + ".png")
    convert("-size", d.size(width, height), f"gradient:{fill_top}-{fill_bottom}", mask,
            "-alpha", "off", "-compose", "copyopacity", "-composite", *PNG_STABLE, path)
    return path


def _shadow(scratch, name, width, height, box, radius, offset, blur, d):
    """A soft dark shape under a rounded rectangle, offset down and to the right."""
    x0, y0, x1, y1 = box
    dx, dy = offset
    path = os.path.join(scratch, name + "-shadow.png")
    convert("-size", d.size(width, height), "xc:none", "-fill", "#000000a0",
            "-draw", d.points(f"roundrectangle {x0 + dx},{y0 + dy} {x1 + dx},{y1 + dy} {radius},{radius}"),
            "-channel", "A", "-blur", f"0x{d(blur)}", "+channel", *PNG_STABLE, path)
    return path


def main_background(out_path, scratch, d):
    """The main window's 700 x 500 table: title, a button rail and the board plate on the left."""
    table = wood(scratch, "table.png", 700, 500, 4, d)
    # The picture sits 8 pixels above the window, so board cells span y 128..417 and x 32..489 here.
    plate = _rounded_panel(scratch, "plate", 700, 500, (16, 62, 506, 432), 16, BOARD_TOP, BOARD_BOTTOM, d)
    title_size = fitting_pointsize(SERIF_BOLD_ITALIC, "Il Gioco del Vortello", 440, 40)
    convert(table,
            "(", "-size", d.size(700, 500), "radial-gradient:white-#b4b4b4", ")",
            "-compose", "multiply", "-composite",
            # Plate shadow, then the plate itself.
            _shadow(scratch, "plate", 700, 500, (16, 62, 506, 432), 16, (5, 6), 6, d),
            "-compose", "over", "-composite", plate, "-composite",
            # Gold rim, the groove under the button rail and a darker rail behind the column buttons.
            "-fill", "none", "-stroke", GOLD, "-strokewidth", d(3),
            "-draw", d.points("roundrectangle 16,62 506,432 16,16"),
            "-stroke", GOLD_DARK, "-strokewidth", d(1),
            "-draw", d.points("roundrectangle 21,67 501,427 12,12"),
            "-stroke", "none", "-fill", "#0a1c4a80",
            "-draw", d.points("roundrectangle 24,70 498,113 8,8"),
            "-stroke", GOLD_DARK, "-strokewidth", d(2), "-draw", d.points("line 24,119 498,119"),
            "-stroke", GOLD_LIGHT, "-strokewidth", d(1), "-draw", d.points("line 24,121 498,121"),
            # Title with a dark drop shadow, gold face and a thin tricolour ribbon under it.
            "-stroke", "none", "-font", SERIF_BOLD_ITALIC, "-pointsize", d(title_size),
            "-fill", "#2a1405", "-annotate", d.offset(25, 49), "Il Gioco del Vortello",
            "-fill", GOLD_LIGHT, "-stroke", GOLD_DARK, "-strokewidth", d(1),
            "-annotate", d.offset(22, 46), "Il Gioco del Vortello",
            "-stroke", "none",
            "-fill", ITALIAN_GREEN, "-draw", _band(d, 22, 54, 168, 57),
            "-fill", "white", "-draw", _band(d, 169, 54, 314, 57),
            "-fill", ITALIAN_RED, "-draw", _band(d, 315, 54, 460, 57),
            "-strip", "-sampling-factor", "1x1", "-quality", "92", "JPEG:" + out_path)


def _band(d, x0, y0, x1, y1):
    """A filled rectangle over the standard picture's pixels x0..x1, y0..y1 (both ends included)."""
    f = d.factor
    return f"rectangle {x0 * f},{y0 * f} {(x1 + 1) * f - 1},{(y1 + 1) * f - 1}"


def score_panel(out_path, scratch, d):
    """The 250 x 250 score panel, stretched by the window to 250 x 353; only its left 190 columns show.

    A parchment card with a navy and gold frame; everything outside the card is the GIF's
    transparent colour, so the table shows around it.
    """
    card = _rounded_panel(scratch, "card", 250, 250, (1, 1, 187, 248), 12, PARCHMENT_LIGHT, PARCHMENT_DARK, d)
    convert(card,
            "-fill", "none", "-stroke", NAVY, "-strokewidth", d(3),
            "-draw", d.points("roundrectangle 2,2 186,247 11,11"),
            "-stroke", GOLD, "-strokewidth", d(1),
            "-draw", d.points("roundrectangle 6,6 182,243 8,8"),
            # Edge pixels are blended over the table's colour, then made fully opaque or transparent.
            "-background", "#7a4a26", "-alpha", "background",
            "-channel", "A", "-threshold", "50%", "+channel",
            "-dither", "None", "-colors", "64", "GIF:" + out_path)


def column_arrow(out_path, d):
    """A red arrow pointing down into the column, on a transparent ground (32 x 32)."""
    outline = "polygon 44,10 84,10 84,62 114,62 64,118 14,62 44,62"
    convert("-size", "128x128", "gradient:#ff6b5e-#a3100c",
            "(", "-size", "128x128", "xc:black", "-fill", "white", "-draw", outline, ")",
            "-alpha", "off", "-compose", "copyopacity", "-composite", "-compose", "over",
            "-fill", "none", "-stroke", "#5a0806", "-strokewidth", "7", "-draw", outline,
            "-stroke", "#ffd0c8", "-strokewidth", "5", "-draw", "line 54,22 54,66",
            "-resize", d.size(32, 32),
            # Edge pixels are blended over a button-grey, then made fully opaque or transparent.
            "-background", "#e0e0e0", "-alpha", "background",
            "-channel", "A", "-threshold", "50%", "+channel",
            "-dither", "None", "-colors", "64", "GIF:" + out_path)


def menu_button(out_path, d):
    """Three navy bars with a light edge on the menu button's #E0E0E0 face (27 x 27, GIF87a)."""
    def bars(dx):
        return [item for top in (30, 50, 70)
                for item in ("-draw", f"roundrectangle {22 + dx},{top + dx} {86 + dx},{top + 10 + dx} 5,5")]
    convert("-size", "108x108", "xc:#e0e0e0", "-stroke", "none",
            "-fill", "#ffffff", *bars(3),
            "-fill", NAVY, *bars(0),
            "-resize", d.size(27, 27), "-dither", "None", "-colors", "32", "GIF87:" + out_path)


def command_button(out_path, label, theme, scratch, d):
    """A 182 x 62 button face: a rounded pill with the label on a darker plate (GIF87a).

    The buttons show only the middle of the picture (137 x 33 at the smallest), so the pill and
    its text stay inside x 28..153, y 16..45.
    """
    light, dark, plate = BUTTON_THEMES[theme]
    pill = _rounded_panel(scratch, "pill-" + theme, 182, 62, (28, 16, 153, 45), 11, light, dark, d)
    size = fitting_pointsize(SANS_BOLD, label, 108, 20)
    convert("-size", d.size(182, 62), f"gradient:{plate}-#05070a",
            _shadow(scratch, "pill-" + theme, 182, 62, (28, 16, 153, 45), 11, (1, 2), 2, d),
            "-compose", "over", "-composite", pill, "-composite",
            "-fill", "#ffffff38", "-stroke", "none", "-draw", d.points("roundrectangle 31,18 150,29 8,6"),
            "-fill", "none", "-stroke", GOLD, "-strokewidth", d(1.5),
            "-draw", d.points("roundrectangle 28,16 153,45 11,11"),
            "-stroke", "none", "-font", SANS_BOLD, "-pointsize", d(size), "-gravity", "center",
            "-fill", "#00000099", "-annotate", d.offset(1, 2), label,
            "-fill", "white", "-annotate", d.offset(0, 1), label,
            "-dither", "None", "-colors", "128", "GIF87:" + out_path)


def ok_button(out_path, scratch, d):
    """The About window's 100 x 50 OK face, a gold pill with navy text (GIF89a); 68 x 31 of it shows."""
    pill = _rounded_panel(scratch, "pill-ok", 100, 50, (20, 12, 79, 37), 9, GOLD_LIGHT, "#b98b22", d)
    convert("-size", d.size(100, 50), f"gradient:{BOARD_TOP}-{NAVY}",
            pill, "-compose", "over", "-composite",
            "-fill", "none", "-stroke", GOLD_DARK, "-strokewidth", d(1.5),
            "-draw", d.points("roundrectangle 20,12 79,37 9,9"),
            "-stroke", "none", "-font", SANS_BOLD, "-pointsize", d(17), "-gravity", "center",
            "-fill", "#ffffff99", "-annotate", d.offset(1, 2), "OK",
            "-fill", NAVY, "-annotate", d.offset(0, 1), "OK",
            "-dither", "None", "-colors", "96", "GIF:" + out_path)


def title_picture(out_path, variant, d):
    """One of the intro's two 500 x 250 title pictures; the window alternates them every half second.

    Both show the title over a row of four pieces; the second swaps the pieces' colours and
    the title's colours, so the blink reads as the row lighting up.
    """
    red, yellow = "#e8231c", "#ffd21a"
    first, second = (red, yellow) if variant == 1 else (yellow, red)
    face, edge = (GOLD_LIGHT, GOLD_DARK) if variant == 1 else ("#ff5040", "#ffe9a0")
    holes = []
    for row in range(4):
        for col in range(9):
            cx, cy = 30 + col * 55, 30 + row * 62
            holes += ["-draw", d.points(f"circle {cx},{cy} {cx + 17},{cy}")]
    pieces = []
    for i in range(4):
        cx = 145 + i * 70
        colour = first if i % 2 == 0 else second
        pieces += ["-fill", "#00000070", "-draw", d.points(f"circle {cx + 3},{197} {cx + 29},{197}"),
                   "-fill", colour, "-stroke", NAVY, "-strokewidth", d(3),
                   "-draw", d.points(f"circle {cx},{193} {cx + 26},{193}"), "-stroke", "none",
                   "-fill", "#ffffff80", "-draw", d.points(f"ellipse {cx - 8},{183} 9,5") + " 0,360"]
    big = fitting_pointsize(SERIF_BOLD, "VORTELLO", 440, 96)
    convert("-size", d.size(500, 250), f"gradient:{BOARD_TOP}-{BOARD_BOTTOM}",
            "-fill", "#0b1d4c60", "-stroke", "none", *holes,
            "-fill", "none", "-stroke", GOLD, "-strokewidth", d(4), "-draw", d.points("rectangle 4,4 495,245"),
            "-stroke", "none",
            "-font", SERIF_BOLD_ITALIC, "-pointsize", d(28), "-gravity", "north",
            "-fill", "#00000080", "-annotate", d.offset(2, 16), "Il Gioco del",
            "-fill", "white", "-annotate", d.offset(0, 14), "Il Gioco del",
            "-font", SERIF_BOLD, "-pointsize", d(big),
            "-fill", "#00000090", "-annotate", d.offset(4, 54), "VORTELLO",
            "-fill", face, "-stroke", edge, "-strokewidth", d(2), "-annotate", d.offset(0, 50), "VORTELLO",
            "-gravity", "northwest", "-stroke", "none", *pieces,
            "-dither", "FloydSteinberg", "-colors", "255", "GIF:" + out_path)


def intro_background(out_path, scratch, d):
    """The intro's 698 x 490 paper; the window shows its top-left 509 x 410."""
    paper = parchment(scratch, "intro-paper.png", 698, 490, 21, d)
    holes = []
    for row in range(8):
        for col in range(12):
            cx, cy = 28 + col * 58, 30 + row * 60
            holes += ["-draw", d.points(f"circle {cx},{cy} {cx + 18},{cy}")]
    convert(paper, "-fill", "#c9a45a22", "-stroke", "#b08a4030", "-strokewidth", d(2), *holes,
            "-stroke", "none",
            "-fill", ITALIAN_GREEN, "-draw", _band(d, 0, 0, 232, 4),
            "-fill", "white", "-draw", _band(d, 233, 0, 465, 4),
            "-fill", ITALIAN_RED, "-draw", _band(d, 466, 0, 697, 4),
            "-fill", ITALIAN_GREEN, "-draw", _band(d, 0, 485, 232, 489),
            "-fill", "white", "-draw", _band(d, 233, 485, 465, 489),
            "-fill", ITALIAN_RED, "-draw", _band(d, 466, 485, 697, 489),
            "-strip", "-sampling-factor", "1x1", "-quality", "92", "JPEG:" + out_path)


def component_face(out_path, d):
    """Sonarello's 29 x 26 face: a gold pair of quavers on the board blue (PNG)."""
    convert("-size", "116x104", f"gradient:{BOARD_TOP}-{NAVY}",
            "-fill", GOLD_LIGHT, "-stroke", GOLD_DARK, "-strokewidth", "3",
            "-draw", "ellipse 38,74 13,10 0,360",
            "-draw", "ellipse 80,66 13,10 0,360",
            "-stroke", "none",
            "-draw", "rectangle 45,22 52,74",
            "-draw", "rectangle 87,14 94,66",
            "-draw", "polygon 45,22 94,14 94,30 45,38",
            "-resize", d.size(29, 26) + "!", *PNG_STABLE, "PNG24:" + out_path)


def make_all(assets_dir, scratch):
    game = os.path.join(assets_dir, "game")
    component = os.path.join(assets_dir, "component")
    for d in DENSITIES:
        def at(folder, name):
            return os.path.join(folder, d.file_name(name))
        main_background(at(game, "sfondo.jpg"), scratch, d)
        score_panel(at(game, "pannello.gif"), scratch, d)
        column_arrow(at(game, "freccia.gif"), d)
        menu_button(at(game, "menu.gif"), d)
        command_button(at(game, "nuova.gif"), "NUOVA PARTITA", "green", scratch, d)
        command_button(at(game, "esci.gif"), "ESCI", "red", scratch, d)
        command_button(at(game, "entra.gif"), "ENTRA", "blue", scratch, d)
        ok_button(at(game, "ok.gif"), scratch, d)
        title_picture(at(game, "titolo1.gif"), 1, d)
        title_picture(at(game, "titolo2.gif"), 2, d)
        intro_background(at(game, "intro_sfondo.jpg"), scratch, d)
        component_face(at(component, "sonarello.png"), d)
