"""A blind player's whole game with Debian's screen reader: Orca runs on a private session bus and
accessibility bus under a private Xvfb, speaking through speech-dispatcher to no audio device;
the game is played by keys from the intro to the credits, and what Orca says is read from its debug
log ("SPEECH OUTPUT" lines). Each thing the game tells the player must be said exactly once, and
the game's events in the order they happened.

Exit status 77 (skipped) only when Orca is not installed.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

import game_model as game
import screen_reader
from x_display import XServer, save_failure_shot

SKIPPED = 77
PLAYER_NAME = "Anna"
# The last utterance of each step must come within this many seconds.
SPEECH_WAIT = 30


class Failure(Exception):
    """What Orca said is not what the player must hear."""


def foretell_quick_game(engine):
    """A short game by keys: key 1 (column 8, the leftmost) while that column has room, then the
    engine's own choice for the player; the computer plays "Facile". Returns the moves as
    (who, column) and the outcome."""
    board = game.Board()
    moves = []
    while engine.outcome(board) == "PlayOn":
        column = 8 if board.free_row(8) else engine.move(board.swapped(), 3)
        board, _ = board.dropped(column, game.PLAYER)
        moves.append((game.PLAYER, column))
        if engine.outcome(board) != "PlayOn":
            break
        column = engine.move(board, 1)
        if column:
            board, _ = board.dropped(column, game.COMPUTER)
            moves.append((game.COMPUTER, column))
    return moves, engine.outcome(board), board


def column_said(board, column):
    """A column as the game says it: its key, the pieces from the bottom, the room left."""
    pieces = {game.PLAYER: "rossa", game.COMPUTER: "gialla"}
    said = [pieces[board.at(column, row)] for row in range(1, game.ROWS + 1) if board.at(column, row) != game.EMPTY]
    free = game.ROWS - len(said)
    said.append("piena" if free == 0 else ("1 libera" if free == 1 else f"{free} libere"))
    return f"{game.COLUMNS + 1 - column}: " + ", ".join(said)


class Player:
    """Keys into the game and Orca's words out of it, step by step."""

    def __init__(self, session, display, program):
        self.session = session
        self.display = display
        self.program = program
        self.steps = []

    def key(self, name):
        subprocess.run(["xdotool", "key", "--clearmodifiers", name], env=dict(os.environ, DISPLAY=self.display),
                       check=True, timeout=30)
        print(f"key {name}", flush=True)

    def type_text(self, text):
        subprocess.run(["xdotool", "type", "--delay", "80", text], env=dict(os.environ, DISPLAY=self.display),
                       check=True, timeout=30)
        print(f"typed {text!r}", flush=True)

    def step(self, what, keys, expected, settle=0.8):
        """Presses keys, then waits until Orca has said every expected utterance; within the step
        each must be said exactly once."""
        start = len(self.session.spoken())
        for name in keys:
            self.key(name)
            time.sleep(0.4 if len(keys) > 1 else 0)
        for text in expected:
            self.session.wait_for_log(lambda _: text in self.session.spoken()[start:], f"{what}: {text!r}",
                                      SPEECH_WAIT)
        # What a reader says after the awaited words, such as a control's description.
        time.sleep(settle)
        said = self.session.spoken()[start:]
        self.steps.append((what, keys, said))
        wrong = [f"{text!r} said {said.count(text)} times" for text in expected if said.count(text) != 1]
        if wrong:
            raise Failure(f"{what}: " + "; ".join(wrong) + f"; Orca said {said}")


def play(player, engine):
    moves, outcome, final = foretell_quick_game(engine)
    print("foretold: " + " ".join(("R" if who == game.PLAYER else "Y") + str(c) for who, c in moves)
          + f" -> {outcome}", flush=True)
    if outcome != "ComputerWon":
        raise Failure(f"the foretold quick game ends {outcome}, not with the computer's win")

    player.step("the intro's buttons show", [],
                ["Il Gioco Del VORTELLO frame", "Entra nel gioco push button",
                 "Pulsante: entra nel gioco e chiede il tuo nome (Invio)"])
    player.step("entering the game", ["Return"], ["Nome Giocatore dialog"])
    time.sleep(0.5)
    player.type_text(PLAYER_NAME)
    player.step("the main window, after the name", ["Return"],
                ["Nuova partita push button", "Pulsante: inizia una partita (Ctrl+N o F2)"])
    player.step("difficulty by keys", ["F6", "F5"], ["Difficoltà: Medio", "Difficoltà: Facile"])
    player.step("the music switch", ["m"], ["Musica spenta"])
    player.step("the music switch again", ["m"], ["Musica accesa"])
    player.step("the menu by F10", ["F10"], ["Nuova"])
    player.step("the menu's music item", ["Down"], ["Musica OFF, musica accesa"])
    player.step("leaving the menu", ["Escape"], [])

    player.step("a new game", ["ctrl+n"], ["SEI PRONTO ?", "VIA!!"])
    board = game.Board()
    events = ["SEI PRONTO ?", "VIA!!"]
    first = True
    score = f"Punteggio: {PLAYER_NAME} 0, Computer 1"
    for number, (who, column) in enumerate(moves, 1):
        if who == game.PLAYER:
            board, _ = board.dropped(column, game.PLAYER)
            pending_keys = ["Right", "Return"] if first else [str(game.COLUMNS + 1 - column)]
            expected = ["Tasto 1, colonna 8 push button"] if first else []
            if board.free_row(column) is None:
                expected.append(f"Colonna {column} piena, tasto {game.COLUMNS + 1 - column}")
                events.append(expected[-1])
            first = False
            continue
        board, _ = board.dropped(column, game.COMPUTER)
        said = f"Il computer gioca: Colonna {column}, tasto {game.COLUMNS + 1 - column}"
        expected.append(said)
        events.append(said)
        if board.free_row(column) is None:
            expected.append(f"Colonna {column} piena, tasto {game.COLUMNS + 1 - column}")
            events.append(expected[-1])
        if number == len(moves):
            # The winning move: the result, and two seconds later the new score.
            expected += ["HAI PERSO", score]
            events += ["HAI PERSO", score]
        player.step(f"the player's move and the computer's answer in column {column}", pending_keys, expected)

    whole = "Tavoliere, dal basso. " + ". ".join(column_said(final, 9 - key) for key in range(1, 9))
    player.step("the whole board", ["b"], [whole])
    ringed = column_said(final, 8)
    player.step("the column under the ring", ["c"], [ringed])
    player.step("the last announcement again", ["r"], [ringed])

    player.step("Tab from the ringed arrow", ["Tab"], ["Nuova partita push button"])
    for name in ("Facile", "Medio", "Difficile"):
        player.step(f"Tab to {name}", ["Tab"], [name])
    player.step("Tab to the menu button", ["Tab"], ["Menu push button"])
    player.step("Tab to the exit button", ["Tab"], ["Esci dal gioco push button"])
    player.step("Shift+Tab back", ["shift+Tab"], ["Menu push button"])

    credits_line = f"{PLAYER_NAME}  0. Computer  1. Un tasto o un clic chiude il gioco"
    # The credits end the program by themselves a few seconds after they show: the modifiers go in
    # at once.
    player.step("leaving for the credits", ["ctrl+q"], [credits_line, "Titoli di coda frame"], settle=0)
    events.append(credits_line)
    start = len(player.session.spoken())
    modifiers = ("Control_L", "Shift_L", "Alt_L", "Super_L", "Caps_Lock", "Caps_Lock", "Insert")
    for modifier in modifiers:
        player.key(modifier)
        if player.program.poll() is not None:
            raise Failure(f"{modifier} alone ended the credits")
    player.key("space")
    try:
        status = player.program.wait(timeout=30)
    except subprocess.TimeoutExpired:
        raise Failure("Space did not end the credits")
    player.steps.append(("modifiers alone on the credits, then Space", [*modifiers, "space"],
                         player.session.spoken()[start:]))
    if status != 0:
        raise Failure(f"the program ended with status {status}")
    return events


def check_whole_log(spoken, events):
    """Each event said once in the whole game, in the order it happened; the repeat key is the
    only second saying."""
    counts = {text: spoken.count(text) for text in events}
    wrong = [f"{text!r} {n} times" for text, n in counts.items() if n != 1]
    if wrong:
        raise Failure("in the whole game: " + "; ".join(wrong))
    positions = [spoken.index(text) for text in events]
    if positions != sorted(positions):
        raise Failure(f"the game's events were said out of order: {[spoken[i] for i in sorted(positions)]}")


def transcript(player, path):
    with open(path, "w", encoding="utf-8") as out:
        for what, keys, said in player.steps:
            out.write(f"## {what}" + (f" (keys: {' '.join(keys)})" if keys else "") + "\n")
            for text in said:
                out.write(f"    {text}\n")
    print(f"transcript: {path}")


def inside(args):
    """The game and Orca, inside the private session bus."""
    root = os.environ["TAVOLIERE_ORCA_ROOT"]
    session = screen_reader.Session(root, dict(os.environ), args.artifacts)
    program = player = None
    try:
        session.start()
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
        with open(os.path.join(args.artifacts, "tavoliere.log"), "wb") as log:
            program = subprocess.Popen([os.path.join(args.bin_dir, "tavoliere")], env=env, stdout=log,
                                       stderr=subprocess.STDOUT)
        player = Player(session, os.environ["DISPLAY"], program)
        events = play(player, game.Engine(os.path.join(args.bin_dir, "tavoliere-engine")))
        check_whole_log(session.spoken(), events)
    except (Failure, TimeoutError, RuntimeError) as failure:
        print(f"FAIL: {failure}")
        return 1
    finally:
        if program is not None and program.poll() is None:
            program.kill()
            program.wait()
        session.stop()
        if player is not None:
            transcript(player, os.path.join(args.artifacts, "transcript.txt"))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--bin-dir", required=True, help="the folder of the built tavoliere")
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--inside", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.inside:
        return inside(args)

    if shutil.which("orca") is None:
        print("SKIP: Orca is not installed")
        return SKIPPED
    missing = screen_reader.missing_tools() + [tool for tool in ("xdotool",) if shutil.which(tool) is None]
    if missing:
        print("FAIL: not installed: " + ", ".join(missing))
        return 1

    started = time.monotonic()
    shutil.rmtree(args.artifacts, ignore_errors=True)
    os.makedirs(args.artifacts)
    root = tempfile.mkdtemp(prefix="tavoliere-orca-")
    x = None
    try:
        x = XServer(os.path.join(args.artifacts, "xvfb.log"))
        env = dict(os.environ, DISPLAY=x.display, LANG="C.UTF-8", LC_ALL="C.UTF-8", TAVOLIERE_ORCA_ROOT=root,
                   **screen_reader.private_home(root))
        for variable in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "SPEECHD_ADDRESS"):
            env.pop(variable, None)
        done = subprocess.run(["dbus-run-session", "--", screen_reader.SYSTEM_PYTHON, "-B", os.path.abspath(__file__),
                               "--inside", "--bin-dir", args.bin_dir, "--artifacts", args.artifacts],
                              env=env, timeout=540)
        if done.returncode != 0:
            save_failure_shot(x, args.artifacts)
            return 1
    except subprocess.TimeoutExpired:
        print("FAIL: the game with Orca did not end within 540 s")
        return 1
    finally:
        if x is not None:
            x.stop()
        shutil.rmtree(root, ignore_errors=True)
    print(f"e2e with Orca passed in {time.monotonic() - started:.1f} s; artefacts in {args.artifacts}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
