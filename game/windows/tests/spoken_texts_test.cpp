/*
 * Compares the Italian sentences meant for speech with exact strings, punctuation included. Boards
 * are parsed from short texts, and columns are spoken under their key number, which runs the other
 * way: in the pairs checked, column and key add up to 9.
 */
#include "spoken_texts.h"

#include <gtest/gtest.h>

#include "board_text.h"

namespace windows::spoken {
namespace {

// A text that does not parse makes std::get throw, which fails the test at once.
engine::Board Parse(const char* text) { return std::get<engine::Board>(engine::ParseBoard(text)); }

TEST(SpokenTexts, KeysRunOppositeToTheColumns) {
    const struct {
        int column;
        int key;
    } rows[] = {{1, 8}, {4, 5}, {5, 4}, {8, 1}};
    for (const auto& row : rows) {
        EXPECT_EQ(KeyOfColumn(row.column), row.key);
        EXPECT_EQ(ColumnOfKey(row.key), row.column);
    }
    EXPECT_EQ(ComputerMove(4), "Il computer gioca: Colonna 4, tasto 5");
    EXPECT_EQ(FullColumn(8), "Colonna 8 piena, tasto 1");
    EXPECT_EQ(ArrowName(8, false), "Tasto 1, colonna 8");
    EXPECT_EQ(ArrowName(1, true), "Tasto 8, colonna 1, piena");
}

TEST(SpokenTexts, AColumnFromTheBottomWithTheRoomLeft) {
    // Column 8: red, yellow; column 1: full; column 2: five pieces.
    const engine::Board board = Parse("120000012200000211000000210000001100000020000000");
    const struct {
        int column;
        const char* said;
    } rows[] = {
        {8, "1: rossa, gialla, 4 libere"},
        {1, "8: rossa, gialla, rossa, gialla, rossa, gialla, piena"},
        {2, "7: gialla, gialla, rossa, rossa, rossa, 1 libera"},
        {5, "4: 6 libere"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Column(board, row.column), row.said) << row.column;
    }
}

TEST(SpokenTexts, TheWholeBoardInKeyOrder) {
    // The leading 1 is column 1, so it is spoken last, under key 8; the 2 in column 8 comes first.
    EXPECT_EQ(WholeBoard(Parse("100000020000000000000000000000000000000000000000")),
              "Tavoliere, dal basso. 1: gialla, 5 libere. 2: 6 libere. 3: 6 libere. 4: 6 libere. "
              "5: 6 libere. 6: 6 libere. 7: 6 libere. 8: rossa, 5 libere");
}

TEST(SpokenTexts, ScoreStateAndCredits) {
    EXPECT_EQ(Score("Anna", "1", "Computer", "0"), "Punteggio: Anna 1, Computer 0");
    EXPECT_EQ(Difficulty("Medio"), "Difficoltà: Medio");
    EXPECT_EQ(Music(false), "Musica spenta");
    EXPECT_EQ(MusicItem("Musica OFF", true), "Musica OFF, musica accesa");
    EXPECT_EQ(Credits("Anna  3", "Computer  1"), "Anna  3. Computer  1. Un tasto o un clic chiude il gioco");
}

}  // namespace
}  // namespace windows::spoken
