"""What the player expects to see: where the controls are, and how a game will go.

Positions come from the windows' layouts in twips (15 to a pixel) from a window's top-left
corner. The game's course is foretold by the installed tavoliere-engine, which makes the same
moves as the game at the same level: the test then checks that the screen follows it.
"""

import subprocess

TWIPS_PER_PIXEL = 15

COLUMNS = 8
ROWS = 6
EMPTY, PLAYER, COMPUTER = "0", "1", "2"

# Window client sizes in pixels.
INTRO_SIZE = (509, 410)
MAIN_SIZE = (702, 490)
CREDITS_SIZE = (376, 284)

# Left of the column buttons Com(0) .. Com(7), listed rather than computed in the layout.
COLUMN_BUTTON_LEFTS = (6550, 5700, 4870, 4000, 3200, 2350, 1500, 650)


def box(left, top, width, height):
    """A control's box in twips as (x, y, width, height) in pixels."""
    return (round(left / TWIPS_PER_PIXEL), round(top / TWIPS_PER_PIXEL),
            round(width / TWIPS_PER_PIXEL), round(height / TWIPS_PER_PIXEL))


def centre(rect):
    x, y, width, height = rect
    return x + width // 2, y + height // 2


# Main window Form1.
CMDSTART = box(8040, 4920, 2055, 615)
EXIT_BUTTON = box(8040, 5760, 2055, 495)
PLAYER_NAME = box(7800, 2520, 1095, 255)
PLAYER_WINS = box(8040, 2760, 615, 255)
COMPUTER_WINS = box(9480, 2760, 615, 255)
BOARD = box(480, 1800, 6855, 4335)
# A point just inside the top-left corner of the banner, which keeps that corner as it sizes.
BANNER_CORNER = (round(3840 / TWIPS_PER_PIXEL) + 5, round(3480 / TWIPS_PER_PIXEL) + 5)

# Intro window Form4.
ENTER_BUTTON = box(2880, 4200, 1935, 615)
QUIT_BUTTON = box(2880, 5160, 1935, 615)

# Credits window frmchiusura: the player's and the computer's score lines.
PLAYER_SCORE_LINE = box(1560, 3120, 2325, 420)
COMPUTER_SCORE_LINE = box(1560, 3600, 2325, 420)


def column_button(column):
    """Centre of the button above a column (1 to 8; column 1 is the rightmost)."""
    return centre(box(COLUMN_BUTTON_LEFTS[column - 1], 960, 615, 555))


def column_button_edge(column):
    """A point on the left edge of the button above a column, where the keys' highlight shows."""
    x, y, _, height = box(COLUMN_BUTTON_LEFTS[column - 1], 960, 615, 555)
    return x + 1, y + height // 2


def cell_centre(column, row):
    """Centre of the circle of a cell (row 1 at the bottom)."""
    return centre(box(6360 - 840 * (column - 1), 5400 - 720 * (row - 1), 975, 735))


class Board:
    """48 cell codes, row 1 first and column 1 first within a row, as tavoliere-engine reads them."""

    def __init__(self, cells=EMPTY * COLUMNS * ROWS):
        self.cells = cells

    def text(self):
        return self.cells

    def at(self, column, row):
        return self.cells[(row - 1) * COLUMNS + (column - 1)]

    def free_row(self, column):
        """The row a piece dropped into the column lands in, or None when the column is full."""
        for row in range(1, ROWS + 1):
            if self.at(column, row) == EMPTY:
                return row
        return None

    def dropped(self, column, code):
        row = self.free_row(column)
        index = (row - 1) * COLUMNS + (column - 1)
        return Board(self.cells[:index] + code + self.cells[index + 1:]), row

    def swapped(self):
        """The same position with the colours exchanged."""
        return Board(self.cells.translate(str.maketrans({PLAYER: COMPUTER, COMPUTER: PLAYER})))


class Engine:
    """The installed tavoliere-engine."""

    def __init__(self, program):
        self._program = program

    def _run(self, *args):
        done = subprocess.run([self._program, *args], check=True, stdout=subprocess.PIPE, timeout=60)
        return done.stdout.decode().split()

    def move(self, board, level):
        """The column (0 for none) the computer chooses at that level."""
        return int(self._run("move", "--level", str(level), board.text())[0])

    def outcome(self, board):
        return self._run("evaluate", board.text())[1]


def foretell(engine, player_level, computer_level=1, max_turns=COLUMNS * ROWS):
    """Plays a whole game the way the game's flow does, the player choosing with the engine's search
    on the colour-swapped board. Returns (moves, outcome): moves is a list of (who, column, row)."""
    board = Board()
    moves = []
    for _ in range(max_turns):
        if engine.outcome(board) != "PlayOn":
            break
        column = engine.move(board.swapped(), player_level)
        if column == 0:
            break
        board, row = board.dropped(column, PLAYER)
        moves.append((PLAYER, column, row))
        if engine.outcome(board) != "PlayOn":
            break
        column = engine.move(board, computer_level)
        if column != 0:
            board, row = board.dropped(column, COMPUTER)
            moves.append((COMPUTER, column, row))
    return moves, engine.outcome(board)


def winning_game(engine, player_levels=(3, 1, 4, 2)):
    """The first foretold game, trying the player's search depths in turn, that the player wins at
    "Facile"; when none is won, the shortest of them."""
    games = []
    for level in player_levels:
        games.append(foretell(engine, level))
        if games[-1][1] == "PlayerWon":
            return games[-1]
    return min(games, key=lambda game: len(game[0]))
