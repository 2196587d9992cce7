"""Plays the game as a native Wayland client of weston and asks the compositor to maximize each window.

weston runs on its X11 back end inside a private Xvfb; xdotool's keys and clicks reach weston's window
and from there the game, as Wayland input. By keys: Return on the intro, the name in the name box,
Ctrl+N, 1, the computer's answer, F10 and the menu's About, Return, Ctrl+Q and Space on the credits.
Each window in turn gets weston's maximize binding (Super+Shift+M); the game must keep running, and
the window must come back to its own size and place. A desktop of one colour lets the test find
windows on the screen without asking the compositor. Screenshots of the whole desktop stay in the
artefacts folder. Exit status 77 (skipped) when weston is not installed.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

import game_model as game
from compositor import DESKTOP, DIALOG_FACE, Weston, areas, black_box, changed_box, png_screen
from play_game import CELL_LOOKS, Failure, check, is_navy, picture_centre, red_extent
from x_display import Timeout, mean_difference, poll, save_failure_shot

SKIPPED = 77
NEEDED_TOOLS = ("Xvfb", "xdotool", "xwininfo", "xwd", "import", "convert", "identify")
PLAYER_NAME = "Anna"
WINDOW_WAIT = 30
TURN_WAIT = 15
# The About window's client size: 5730 x 3105 twips.
ABOUT_SIZE = (382, 207)
# How long the compositor's maximize and the game's answer to it may take to settle.
SETTLE = 2.0


class Run:
    def __init__(self, desktop, program, log_path, artifacts, assets_dir):
        self.desktop = desktop
        self.program = program
        self.log_path = log_path
        self.artifacts = artifacts
        self.assets_dir = assets_dir
        self.shots = 0
        self.report = []

    def shot(self, name):
        self.shots += 1
        path = os.path.join(self.artifacts, f"{self.shots:02d}-{name}.png")
        self.desktop.save(path)
        return path

    def note(self, line):
        print(line, flush=True)
        self.report.append(line)

    def running(self, what):
        status = self.program.poll()
        if status is not None:
            with open(self.log_path, errors="replace") as log:
                fatal = [line.strip() for line in log if "Wayland" in line or "xdg_" in line]
            raise Failure(f"the game ended (status {status}) {what}: " + " | ".join(fatal))

    def window(self, what, find):
        """Polls the screen until find(screenshot path) gives a box."""
        def found():
            self.running(f"while {what} was awaited")
            path = self.shot("looking")
            box = find(path)
            os.remove(path)
            self.shots -= 1
            return box
        return poll(what, found, WINDOW_WAIT, interval=0.5)

    def region(self, box, rect):
        """Pixels of a rectangle given from a window's top-left corner."""
        return self.desktop.grab().region(box[0] + rect[0], box[1] + rect[1], rect[2], rect[3])

    def pixel(self, box, point):
        return self.desktop.grab().pixel(box[0] + point[0], box[1] + point[1])

    def ask_maximize(self, what, box, find, ask=None):
        """weston's maximize binding on the active window, or another way to ask; the game keeps
        running and the window comes back to the same box."""
        before = self.shot(f"{what}-before-maximize")
        (ask or self.desktop.maximize_active)()
        time.sleep(SETTLE)
        self.running(f"after a maximize of {what} was asked")
        after = self.shot(f"{what}-after-maximize")
        now = find(after)
        check(now is not None and now[:4] == box[:4], f"{what} is at {now}, not back at {box} after a maximize")
        moved = changed_box(before, after)
        self.note(f"{what}: maximize asked, the game runs on; the window is back at {box[:4]}; "
                  f"pixels changed: {moved if moved else 'none'}")
        check(moved is None or inside(moved, box), f"the maximize changed the screen outside {what}: {moved}")

    # The scenario.

    def intro(self):
        def alone(path):
            found = [a for a in areas(path, DESKTOP, outside=True) if a[2:4] == game.INTRO_SIZE]
            return found[0] if found else None
        box = self.window("the intro window", alone)
        bx, by, bw, bh = game.ENTER_BUTTON
        inner = (bx + 6, by + 6, bw - 12, bh - 12)
        picture = picture_centre(os.path.join(self.assets_dir, "game", "entra.gif"), inner[2], inner[3])
        poll("the intro's buttons", lambda: mean_difference(self.region(box, inner), picture) < 25, WINDOW_WAIT)
        self.shot("intro")
        self.note(f"intro: {game.INTRO_SIZE[0]} x {game.INTRO_SIZE[1]} at {box[:2]}, the enter button drawn "
                  "as its picture")
        self.ask_maximize("the intro", box, alone)
        self.desktop.key("Return")
        return box

    def name(self):
        def name_box(path):
            found = [a for a in areas(path, DIALOG_FACE) if 100 < a[3] < 300 and a[2] > 150]
            return found[0] if found else None
        box = self.window("the name input box", name_box)
        self.shot("name-box")
        self.note(f"name box: {box[2]} x {box[3]} at {box[:2]} with the title bar Qt draws")
        self.ask_maximize("the name box", box, name_box)
        # Qt 6.4 draws minimize and maximize buttons on every title bar, whatever the window asks:
        # a click on the maximize button, the second from the right.
        maximize_button = (box[0] + box[2] - 41, box[1] + 15)
        self.ask_maximize("the name box's maximize button", box, name_box,
                          lambda: self.desktop.click(maximize_button))
        self.desktop.key("ctrl+a")
        self.desktop.type_text(PLAYER_NAME)
        self.desktop.key("Return")
        poll("the name box to close", lambda: name_box(self.shot("closing")) is None, WINDOW_WAIT)

        def main_alone(path):
            found = [a for a in areas(path, DESKTOP, outside=True) if a[2:4] == game.MAIN_SIZE]
            return found[0] if found else None
        main = self.window("the main window alone", main_alone)
        width = red_extent(self.region(main, game.PLAYER_NAME))
        check(width > 0, "the player's name is not shown in the main window")
        self.shot("main-window")
        self.note(f"main window: {game.MAIN_SIZE[0]} x {game.MAIN_SIZE[1]} at {main[:2]}, the name "
                  f"{PLAYER_NAME!r} shown {width} px wide")
        self.ask_maximize("the main window", main, main_alone)
        return main

    def play(self, main, engine):
        empty = self.region(main, game.BOARD)
        self.desktop.key("ctrl+n")
        time.sleep(1.0)
        poll("the opening banner to go", lambda: self.region(main, game.BOARD) == empty, WINDOW_WAIT)
        board, row = game.Board().dropped(8, game.PLAYER)
        self.desktop.key("1")
        poll("a red piece in column 8", lambda: CELL_LOOKS[game.PLAYER][1](self.pixel(main, game.cell_centre(8, row))),
             TURN_WAIT)
        answer = engine.move(board, 1)
        _, answer_row = board.dropped(answer, game.COMPUTER)
        poll(f"the computer's yellow piece in column {answer}",
             lambda: CELL_LOOKS[game.COMPUTER][1](self.pixel(main, game.cell_centre(answer, answer_row))),
             TURN_WAIT)
        time.sleep(0.5)
        self.shot("game")
        self.note(f"game by keys: Ctrl+N, 1 put red in column 8, the computer answered in column {answer}")

    def about(self, main):
        self.desktop.key("F10")
        menu_button = game.box(10080, 120, 405, 405)

        def menu_box(path):
            # The menu's white face, split by its highlighted item, beside the main window's panel.
            faces = [a for a in areas(path, "#FFFFFF", least=1000) if a[0] > main[0] + main[2] // 2]
            if not faces:
                return None
            left, top = min(a[0] for a in faces), min(a[1] for a in faces)
            return (left, top, max(a[0] + a[2] for a in faces) - left, max(a[1] + a[3] for a in faces) - top)
        menu = self.window("the F10 menu", menu_box)
        self.shot("menu")
        below = menu[1] - (main[1] + menu_button[1] + menu_button[3])
        self.note(f"F10 menu: {menu[2]} x {menu[3]} at {menu[:2]}, {below} px below the menu button and "
                  f"{menu[0] - main[0] - menu_button[0]} px right of its left edge")
        check(abs(below) <= 3, "the F10 menu does not open under its button")
        # During a game Nuova is disabled and Musica OFF is selected first: Down reaches About.
        self.desktop.key("Down", "Return")

        def about_box(path):
            found = [a for a in areas(path, "#0000FF") if a[2:4] == ABOUT_SIZE]
            return found[0] if found else None
        box = self.window("the About window", about_box)
        self.shot("about")
        ok = os.path.join(self.assets_dir, "game", "ok.gif")
        bx, by, bw, bh = game.box(4560, 2520, 1020, 465)
        inner = (bx + 6, by + 6, bw - 12, bh - 12)
        difference = mean_difference(self.region(box, inner), picture_centre(ok, inner[2], inner[3]))
        self.note(f"About: its blue client {ABOUT_SIZE[0]} x {ABOUT_SIZE[1]} at {box[:2]}; the OK button "
                  f"differs from its picture by {difference:.1f} on average")
        check(difference < 25, "the About window's OK button is not drawn as its picture")
        self.ask_maximize("the About window", box, about_box)
        self.desktop.key("Return")
        poll("the About window to close", lambda: about_box(self.shot("closing")) is None, WINDOW_WAIT)

    def credits(self, main):
        self.desktop.key("ctrl+q")

        def credits_box(path):
            # The credits open black, before their text scrolls in; a strip of their height is enough.
            return black_box(png_screen(path), game.CREDITS_SIZE[0], 60)
        strip = self.window("the credits window", credits_box)
        box = (strip[0], strip[1], *game.CREDITS_SIZE)
        shown = self.shot("credits")
        self.note(f"credits: {game.CREDITS_SIZE[0]} x {game.CREDITS_SIZE[1]} at {box[:2]}, "
                  f"{'over' if inside(box, main) else 'beside'} the main window")
        self.desktop.maximize_active()
        time.sleep(SETTLE)
        self.running("after a maximize of the credits was asked")
        after = self.shot("credits-after-maximize")
        moved = changed_box(shown, after)
        check(moved is None or inside(moved, box), f"the credits left their box after a maximize: {moved}")
        self.note("credits: maximize asked, the game runs on and the credits keep their box")
        self.desktop.key("space")
        try:
            status = self.program.wait(timeout=WINDOW_WAIT)
        except subprocess.TimeoutExpired:
            raise Failure("the game did not end after Space on the credits")
        check(status == 0, f"the game ended with status {status}")
        self.note("Space on the credits ended the game with status 0")


def inside(inner, outer):
    return (outer[0] <= inner[0] and outer[1] <= inner[1] and inner[0] + inner[2] <= outer[0] + outer[2]
            and inner[1] + inner[3] <= outer[1] + outer[3])


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--bin-dir", required=True, help="the build's folder of programs")
    parser.add_argument("--assets-dir", required=True)
    parser.add_argument("--artifacts", required=True)
    args = parser.parse_args()

    if shutil.which("weston") is None:
        print("SKIP: weston is not installed")
        return SKIPPED
    missing = [tool for tool in NEEDED_TOOLS if shutil.which(tool) is None]
    if missing:
        print("FAIL: not installed: " + ", ".join(missing))
        return 1

    started = time.monotonic()
    shutil.rmtree(args.artifacts, ignore_errors=True)
    os.makedirs(args.artifacts)
    work = tempfile.mkdtemp(prefix="tavoliere-wayland-")
    desktop = program = run = None
    log_path = os.path.join(args.artifacts, "tavoliere.log")
    try:
        desktop = Weston(work, args.artifacts)
        # No sound server: a socket that does not exist keeps the game from looking for one.
        env = dict(desktop.env(), HOME=work, PULSE_SERVER="unix:" + os.path.join(work, "none"))
        with open(log_path, "wb") as log:
            program = subprocess.Popen([os.path.join(args.bin_dir, "tavoliere")], env=env, stdout=log,
                                       stderr=subprocess.STDOUT)
        run = Run(desktop, program, log_path, args.artifacts, args.assets_dir)
        engine = game.Engine(os.path.join(args.bin_dir, "tavoliere-engine"))
        run.intro()
        main_window = run.name()
        run.play(main_window, engine)
        run.about(main_window)
        run.credits(main_window)
    except (Failure, Timeout) as failure:
        print(f"FAIL: {failure}")
        save_failure_shot(desktop.x if desktop else None, args.artifacts)
        return 1
    finally:
        if program is not None and program.poll() is None:
            program.kill()
            program.wait()
        if desktop is not None:
            desktop.stop()
        shutil.rmtree(work, ignore_errors=True)
    with open(log_path, errors="replace") as log:
        warnings = [line.strip() for line in log if line.startswith(("qt.", "Qt", "QWidget", "QWindow", "Warning"))]
    if warnings:
        print("FAIL: Qt warned: " + " | ".join(warnings))
        return 1
    print(f"e2e on Wayland passed in {time.monotonic() - started:.1f} s; artefacts in {args.artifacts}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
