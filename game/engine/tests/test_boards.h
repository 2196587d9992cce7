#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <variant>

#include "board.h"
#include "board_text.h"

namespace engine::testing {

struct Piece {
    int column;
    int row;
    std::int32_t code;
};

// A board holding exactly these pieces; stacking is not checked, so hand-made boards are possible.
inline Board BoardWith(std::initializer_list<Piece> pieces) {
    Board board;
    for (const Piece& p : pieces) {
        board.set(p.column, p.row, p.code);
    }
    return board;
}

inline Board BoardFromText(const std::string& text) {
    auto parsed = ParseBoard(text);
    if (auto* error = std::get_if<std::string>(&parsed)) {
        ADD_FAILURE() << "bad board text in test: " << *error;
        return Board{};
    }
    return std::get<Board>(parsed);
}

// A legal position reached by random drops, alternating from the player; may end full.
inline Board RandomBoard(std::mt19937& rng, int drops) {
    Board board;
    std::uniform_int_distribution<int> column(1, kColumns);
    std::int32_t code = kPlayer;
    for (int placed = 0, tries = 0; placed < drops && tries < 1000; ++tries) {
        if (DropPiece(board, static_cast<std::int16_t>(column(rng)), code).ok == kTrue) {
            code = code == kPlayer ? kComputer : kPlayer;
            ++placed;
        }
    }
    return board;
}

}  // namespace engine::testing
