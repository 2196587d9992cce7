"""Plays the installed tavoliere like a person would and checks what is seen and heard.

Installs the build into a temporary prefix, starts a private Xvfb and PulseAudio (null sink,
recorded), runs bin/tavoliere and drives it with xdotool: the intro and its buttons, the name, a
whole game at "Facile" whose course the installed tavoliere-engine foretells, the counter, the
credits with the score lines and the program's own end. Screenshots, the recording and the logs
stay in the artefacts folder. Exit status 77 (skipped) when the X or sound tools are missing.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

import game_model as game
from sound_server import Recording, SoundServer
from x_display import Timeout, XServer, mean_difference, picture_pixels, poll, save_failure_shot

SKIPPED = 77
NEEDED_TOOLS = ("Xvfb", "xdotool", "xwd", "import", "convert", "identify",
                "pulseaudio", "pactl", "parec", "cmake")

PLAYER_NAME = "Anna"
# Generous: the machine may be busy with a build.
WINDOW_WAIT = 30
TURN_WAIT = 15

# Loudness, as full-scale RMS over 100 ms windows.
HEARD = 0.01     # -40 dBFS: a cue or the music is plainly there
SILENT = 0.001   # -60 dBFS: nothing plays


def is_red(rgb):
    r, g, b = rgb
    return r > 190 and g < 80 and b < 80


def is_yellow(rgb):
    r, g, b = rgb
    return r > 190 and g > 190 and b < 80


def is_black(rgb):
    return max(rgb) < 60


def is_highlight(rgb):
    """The yellow ring that marks the arrow the keys press."""
    r, g, b = rgb
    return r > 220 and g > 220 and b < 60


def is_navy(rgb):
    r, g, b = rgb
    return r < 40 and g < 40 and 90 < b < 170


CELL_LOOKS = {game.PLAYER: ("red", is_red), game.COMPUTER: ("yellow", is_yellow),
              game.EMPTY: ("black", is_black)}


def red_extent(pixels):
    """Width in pixels between the leftmost and the rightmost red pixel, 0 when there is none."""
    columns = [x for row in pixels for x, rgb in enumerate(row) if is_red(rgb)]
    return max(columns) - min(columns) + 1 if columns else 0


def picture_centre(path, width, height):
    """The middle width x height pixels of a picture file, as rows of (r, g, b)."""
    size = subprocess.run(["identify", "-format", "%w %h", path + "[0]"], check=True,
                          stdout=subprocess.PIPE).stdout.decode().split()
    return picture_pixels(path, ((int(size[0]) - width) // 2, (int(size[1]) - height) // 2, width, height))


class Failure(Exception):
    """A check of the run failed."""


def check(condition, message):
    if not condition:
        raise Failure(message)


class Player:
    """One run of the installed game on a private display and sound server."""

    def __init__(self, x, sound, prefix, artifacts, assets_dir, by_keys=False):
        self.by_keys = by_keys
        self.x = x
        self.sound = sound
        self.prefix = prefix
        self.artifacts = artifacts
        self.assets_dir = assets_dir
        self.events = {}
        self.program = None
        self.shot_number = 0

    # Bookkeeping.

    def note(self, event):
        """Remembers when something happened, in seconds from the start of the recording."""
        self.events[event] = time.monotonic() - self.sound.recording_started
        print(f"[{self.events[event]:6.2f} s] {event}", flush=True)

    def screenshot(self, name, window="root"):
        self.shot_number += 1
        path = os.path.join(self.artifacts, f"{self.shot_number:02d}-{name}.png")
        self.x.save(path, window)
        return path

    def window_of_size(self, size, what):
        """Waits for a visible window of the program with that client size; returns its id."""
        def found():
            for window, (_, _, width, height) in self.x.windows(**{"class": "^tavoliere$"}).items():
                if (width, height) == size:
                    return window
            check(self.program.poll() is None, f"the program ended (status {self.program.returncode}) "
                  f"while {what} was awaited")
            return None
        return poll(what, found, WINDOW_WAIT)

    def region(self, window, rect, screen=None):
        screen = screen or self.x.grab(window)
        return screen.region(*rect)

    def pixel(self, window, point):
        return self.x.grab(window).pixel(*point)

    # The scenario.

    def start(self, env):
        log = open(os.path.join(self.artifacts, "tavoliere.log"), "wb")
        self.program = subprocess.Popen([installed_game_program(self.prefix, "tavoliere")], env=env,
                                        stdout=log, stderr=subprocess.STDOUT)
        self.note("program started")

    def intro(self):
        intro = self.window_of_size(game.INTRO_SIZE, "the intro window")
        self.note("intro window shown")
        seen = time.monotonic()
        # The middle of the enter button's picture, as the button shows it once it is visible.
        bx, by, bw, bh = game.ENTER_BUTTON
        inner = (bx + 6, by + 6, bw - 12, bh - 12)
        picture = picture_centre(os.path.join(self.assets_dir, "game", "entra.gif"), inner[2], inner[3])

        def button_shown():
            return mean_difference(self.region(intro, inner), picture) < 25

        first_look = button_shown()
        if time.monotonic() - seen < 1.0:
            check(not first_look, "the intro's buttons were visible at once, not after two seconds")
        self.screenshot("intro", intro)
        poll("the intro's buttons", button_shown, WINDOW_WAIT)
        self.note("intro buttons shown")
        self.screenshot("intro-buttons", intro)
        if self.by_keys:
            self.x.key(intro, "Return")
            self.note("pressed Return on the intro")
        else:
            self.x.click(intro, game.centre(game.ENTER_BUTTON))
            self.note("clicked the enter button")

    def name(self):
        main = self.window_of_size(game.MAIN_SIZE, "the main window")
        self.note("main window shown")
        dialog = poll("the name input box",
                      lambda: next(iter(self.x.windows(name="^Nome Giocatore$")), None), WINDOW_WAIT)
        self.note("name input box shown")
        default_width = poll("the default name in the main window",
                             lambda: red_extent(self.region(main, game.PLAYER_NAME)), WINDOW_WAIT)
        self.screenshot("name-asked")
        # The music alone plays while the name is asked.
        time.sleep(1.5)
        self.note("typing the name")
        self.x.type_text(dialog, PLAYER_NAME)
        self.x.key(dialog, "Return")
        poll("the name input box to close", lambda: not self.x.windows(name="^Nome Giocatore$"), WINDOW_WAIT)
        self.note("name entered")

        def name_shown():
            width = red_extent(self.region(main, game.PLAYER_NAME))
            return 0 < width < default_width * 0.75
        poll(f"the name {PLAYER_NAME!r} in the main window (narrower than 'Giocatore')", name_shown,
             WINDOW_WAIT)
        return main

    def play(self, main, moves, outcome):
        screen = self.x.grab(main)
        counters = {"player": self.region(main, game.PLAYER_WINS, screen),
                    "computer": self.region(main, game.COMPUTER_WINS, screen)}
        empty_board = self.region(main, game.BOARD, screen)
        self.screenshot("main-window", main)
        self.x.click(main, game.centre(game.CMDSTART))
        self.note("clicked new game")
        # The countdown ends with "VIA!!" at 1.5 s and the banner goes at 2.5 s; the board is then
        # as empty as before the game.
        time.sleep(1.0)
        poll("the opening banner to go", lambda: self.region(main, game.BOARD) == empty_board, WINDOW_WAIT)
        self.note("game under way")

        def cell_looks(column, row, code):
            return CELL_LOOKS[code][1](self.pixel(main, game.cell_centre(column, row)))

        for who, column, row in moves:
            if who == game.PLAYER:
                # One click per drop: a click the game drops must fail the run, not be made again.
                self.x.click(main, game.column_button(column))
                try:
                    poll(f"a red piece at column {column}, row {row}", lambda: cell_looks(column, row, who),
                         TURN_WAIT)
                except Timeout:
                    raise Failure(f"one click on the arrow of column {column} brought no red piece to "
                                  f"row {row} within {TURN_WAIT} s") from None
                self.note(f"red piece in column {column}")
            else:
                poll(f"the computer's yellow piece at column {column}, row {row}",
                     lambda: cell_looks(column, row, who), TURN_WAIT)
                self.note(f"yellow piece in column {column}")
                # The column buttons are enabled as the screen shows the computer's piece.
                time.sleep(0.2)
        self.note(f"game over: {outcome}")
        poll("the result banner", lambda: is_navy(self.pixel(main, game.BANNER_CORNER)), WINDOW_WAIT)
        self.screenshot("result", main)

        winner = {"PlayerWon": "player", "ComputerWon": "computer"}.get(outcome)
        if winner:
            rect = game.PLAYER_WINS if winner == "player" else game.COMPUTER_WINS
            poll(f"the {winner}'s counter to change", lambda: self.region(main, rect) != counters[winner],
                 WINDOW_WAIT)
            self.note(f"{winner}'s counter changed")
            loser = "computer" if winner == "player" else "player"
            loser_rect = game.COMPUTER_WINS if winner == "player" else game.PLAYER_WINS
            check(self.region(main, loser_rect) == counters[loser], f"the {loser}'s counter changed too")
        else:
            time.sleep(3.0)
            check(self.region(main, game.PLAYER_WINS) == counters["player"], "a draw changed a counter")
        self.check_board(main, moves)
        self.screenshot("after-game", main)

    def play_by_keys(self, main, engine):
        """A game from the keyboard: Ctrl+N, key 1 into the leftmost column (column 8), the
        computer's foretold answer; then Right puts the highlight on the leftmost arrow and Return
        drops there again; the computer answers again."""
        empty_board = self.region(main, game.BOARD)
        self.x.key(main, "ctrl+n")
        self.note("pressed Ctrl+N")
        time.sleep(1.0)
        poll("the opening banner to go", lambda: self.region(main, game.BOARD) == empty_board, WINDOW_WAIT)
        self.note("game under way")
        board = game.Board()
        moves = []
        for key in ("1", "Right Return"):
            board, row = board.dropped(8, game.PLAYER)
            moves.append((game.PLAYER, 8, row))
            if key == "1":
                self.x.key(main, "1")
            else:
                self.x.key(main, "Right")
                ring = game.column_button_edge(8)
                poll("the highlight on the leftmost arrow", lambda: is_highlight(self.pixel(main, ring)),
                     TURN_WAIT)
                self.note("highlight on column 8")
                self.screenshot("highlight", main)
                self.x.key(main, "Return")
            poll(f"a red piece at column 8, row {row}",
                 lambda: CELL_LOOKS[game.PLAYER][1](self.pixel(main, game.cell_centre(8, row))), TURN_WAIT)
            self.note(f"red piece in column 8 by key {key!r}")
            answer = engine.move(board, 1)
            board, answer_row = board.dropped(answer, game.COMPUTER)
            moves.append((game.COMPUTER, answer, answer_row))
            poll(f"the computer's yellow piece at column {answer}, row {answer_row}",
                 lambda: CELL_LOOKS[game.COMPUTER][1](self.pixel(main, game.cell_centre(answer, answer_row))),
                 TURN_WAIT)
            self.note(f"yellow piece in column {answer}")
            time.sleep(0.2)
        self.check_board(main, moves)
        self.screenshot("keyboard-game", main)

    def leave_by_keys(self, main):
        """Ctrl+Q shows the credits; a key there ends the program at once."""
        self.x.key(main, "ctrl+q")
        credits = self.window_of_size(game.CREDITS_SIZE, "the credits window")
        self.note("credits window shown")
        self.screenshot("credits", credits)
        self.x.key(credits, "space")
        self.note("pressed Space on the credits")

    def check_board(self, main, moves):
        board = game.Board()
        for who, column, _ in moves:
            board, _ = board.dropped(column, who)
        screen = self.x.grab(main)
        wrong = []
        for column in range(1, game.COLUMNS + 1):
            for row in range(1, game.ROWS + 1):
                name, looks = CELL_LOOKS[board.at(column, row)]
                rgb = screen.pixel(*game.cell_centre(column, row))
                if not looks(rgb):
                    wrong.append(f"({column}, {row}) is {rgb}, not {name}")
        check(not wrong, "the board differs from the foretold game: " + "; ".join(wrong))

    def leave(self, main):
        # A stretch with the music alone, after the result's cue has ended.
        time.sleep(1.5)
        self.note("leaving")
        self.x.click(main, game.centre(game.EXIT_BUTTON))
        credits = self.window_of_size(game.CREDITS_SIZE, "the credits window")
        self.note("credits window shown")

        def score_lines():
            screen = self.x.grab(credits)
            widths = (red_extent(self.region(credits, game.PLAYER_SCORE_LINE, screen)),
                      red_extent(self.region(credits, game.COMPUTER_SCORE_LINE, screen)))
            return widths if min(widths) > 0 else None
        player_line, computer_line = poll("the score lines in the credits", score_lines, WINDOW_WAIT)
        self.screenshot("credits", credits)
        # "Anna  1" is narrower than "Computer  0".
        check(player_line < computer_line,
              f"the player's score line ({player_line} px) is not narrower than the computer's "
              f"({computer_line} px)")
        time.sleep(0.5)
        try:
            self.screenshot("credits-scrolling", credits)
        except subprocess.CalledProcessError:
            print("note: the credits ended before their scrolling could be kept")

    def wait_for_end(self):
        try:
            status = self.program.wait(timeout=90)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end by itself after the credits")
        self.note("program ended")
        check(status == 0, f"the program ended with status {status}")


def check_sound(recording, events):
    """The intro cue, the music and the closing cue were heard; all is quiet once the program ended."""
    def loudest(start, end):
        return recording.loudest(events[start] + 0.1, events[end] - 0.1)

    figures = {
        "intro cue (intro window, before the buttons)": loudest("intro window shown", "intro buttons shown"),
        "music (name asked)": loudest("name input box shown", "typing the name"),
        "music (after the game)": recording.loudest(events["leaving"] - 1.2, events["leaving"] - 0.1),
        "closing cue (credits)": recording.loudest(events["credits window shown"],
                                                   events["credits window shown"] + 1.5),
    }
    ended = events["program ended"]
    after_end = recording.loudest(ended + 0.3, min(recording.duration, ended + 1.2))
    for what, rms in figures.items():
        print(f"loudest 100 ms RMS, {what}: {rms:.4f}")
    print(f"loudest 100 ms RMS, after the program ended: {after_end:.5f}")
    quiet = [what for what, rms in figures.items() if rms < HEARD]
    check(not quiet, "not heard: " + ", ".join(quiet))
    check(after_end < SILENT, f"sound went on after the program ended (RMS {after_end:.4f})")


def installed_game_program(prefix, name):
    """The game and its tool sit in games/ in Debian's layout, in bin/ in others."""
    for folder in ("games", "bin"):
        path = os.path.join(prefix, folder, name)
        if os.path.exists(path):
            return path
    raise FileNotFoundError(f"{name} is in neither {prefix}/games nor {prefix}/bin")


def install(build_dir, prefix, log_path):
    with open(log_path, "wb") as log:
        subprocess.run(["cmake", "--install", build_dir, "--prefix", prefix], check=True, stdout=log,
                       stderr=subprocess.STDOUT)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    where = parser.add_mutually_exclusive_group(required=True)
    where.add_argument("--build-dir", help="install this build into a temporary prefix and play that")
    where.add_argument("--prefix", help="play what is already installed there, e.g. /usr from the package")
    parser.add_argument("--assets-dir", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--keys", action="store_true",
                        help="play from the keyboard: Return, the name, Ctrl+N, 1, Right and Return, Ctrl+Q")
    args = parser.parse_args()

    missing = [tool for tool in NEEDED_TOOLS if shutil.which(tool) is None]
    if missing:
        print("SKIP: not installed: " + ", ".join(missing))
        return SKIPPED

    started = time.monotonic()
    shutil.rmtree(args.artifacts, ignore_errors=True)
    os.makedirs(args.artifacts)
    work = tempfile.mkdtemp(prefix="tavoliere-e2e-")
    prefix = args.prefix
    if args.build_dir:
        prefix = os.path.join(work, "prefix")
        install(args.build_dir, prefix, os.path.join(args.artifacts, "install.log"))

    engine = game.Engine(installed_game_program(prefix, "tavoliere-engine"))
    if not args.keys:
        moves, outcome = game.winning_game(engine)
        print(f"foretold game: {outcome} after {len(moves)} moves: "
              + " ".join(("R" if who == game.PLAYER else "Y") + str(column) for who, column, _ in moves))

    x = sound = player = None
    wav = os.path.join(args.artifacts, "sound.wav")
    try:
        x = XServer(os.path.join(args.artifacts, "xvfb.log"))
        home = os.path.join(work, "home")
        runtime = os.path.join(work, "runtime")
        os.makedirs(home)
        os.makedirs(runtime, mode=0o700)
        sound = SoundServer(home, os.path.join(args.artifacts, "pulseaudio.log"))
        env = dict(sound.env(), DISPLAY=x.display, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb")
        sound.record(wav)
        player = Player(x, sound, prefix, args.artifacts, args.assets_dir, by_keys=args.keys)
        player.start(env)
        player.intro()
        main_window = player.name()
        if args.keys:
            player.play_by_keys(main_window, engine)
            player.leave_by_keys(main_window)
        else:
            player.play(main_window, moves, outcome)
            player.leave(main_window)
        player.wait_for_end()
        time.sleep(1.5)
    except (Failure, Timeout) as failure:
        print(f"FAIL: {failure}")
        save_failure_shot(x, args.artifacts)
        return 1
    finally:
        if player is not None and player.program is not None and player.program.poll() is None:
            player.program.kill()
            player.program.wait()
        if sound is not None:
            sound.stop()
        if x is not None:
            x.stop()
        shutil.rmtree(work, ignore_errors=True)

    try:
        if not args.keys:
            check_sound(Recording(wav), player.events)
    except Failure as failure:
        print(f"FAIL: {failure}")
        return 1
    print(f"e2e passed in {time.monotonic() - started:.1f} s; artefacts in {args.artifacts}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
