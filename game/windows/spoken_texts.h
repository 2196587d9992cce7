#pragma once

#include <QString>

#include "board.h"
#include "column_keys.h"

// What the game says to screen readers, composed from what the windows show. Columns are named
// with the key over them, as the engine maps them.
namespace windows::spoken {

using engine::ColumnOfKey;
using engine::KeyOfColumn;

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
