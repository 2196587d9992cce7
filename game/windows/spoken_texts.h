#pragma once

#include <QString>

#include "board.h"

// What the game says to screen readers, composed from what the windows show. The arrow keys 1 to 8
// press the arrows from left to right, and column 1 is the rightmost: key k lies over column 9 - k.
namespace windows::spoken {

// The key that presses the arrow over a column (1 to 8), and back.
[[nodiscard]] int KeyOfColumn(int column);
[[nodiscard]] int ColumnOfKey(int key);

// The arrow over a column: its key first, then the column the message line names.
[[nodiscard]] QString ArrowName(int column, bool full);
[[nodiscard]] QString ArrowDescription(int column);

// The computer's move into a column, as the message line tells it, with the key over it.
[[nodiscard]] QString ComputerMove(int column);
[[nodiscard]] QString FullColumn(int column);

// One column, bottom first, named by its key: "1: rossa, gialla, 4 libere".
[[nodiscard]] QString Column(const engine::Board& board, int column);
// Every column in key order.
[[nodiscard]] QString WholeBoard(const engine::Board& board);

[[nodiscard]] QString Score(const QString& player, const QString& playerWins, const QString& computer,
                            const QString& computerWins);
[[nodiscard]] QString Difficulty(const QString& option);
[[nodiscard]] QString Music(bool on);
// The menu item that switches the music, with the state the music is in.
[[nodiscard]] QString MusicItem(const QString& caption, bool on);
// The credits' two score lines, as they show, and how the credits end.
[[nodiscard]] QString Credits(const QString& playerLine, const QString& computerLine);

}  // namespace windows::spoken
