#pragma once

#include "board.h"

namespace engine {

// Column 1 is the rightmost on the screen and the keys 1 to 8 press the arrows from left to right,
// so key k lies over column 9 - k. The keys, the focus order and the spoken texts all go through
// these two.

// The key (1..8) over a column (1..8).
[[nodiscard]] constexpr int KeyOfColumn(int column) {
    assert(column >= 1 && column <= kColumns);
    return kColumns + 1 - column;
}

// The column (1..8) under a key (1..8).
[[nodiscard]] constexpr int ColumnOfKey(int key) {
    assert(key >= 1 && key <= kColumns);
    return kColumns + 1 - key;
}

}  // namespace engine
