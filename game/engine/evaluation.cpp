/*
 * Scores a board by adding up its windows of four cells, and reads the state of the game from that
 * sum. The cell indexes of the windows and the score of every code pattern are worked out at
 * compile time, so EvaluateBoard only does table lookups. ScoreWindow counts a single window cell
 * by cell instead; both ways end in ScoreCounts, which keeps their scores equal.
 */
#include "evaluation.h"

namespace engine {
namespace {

constexpr std::array<std::int32_t, 5> kComputerScores{0, 1, 10, 100, 100000};
constexpr std::array<std::int32_t, 5> kPlayerScores{0, -2, -21, -201, -300001};

// Each count must lie in 0..4. An empty window reaches kPlayerScores[0], which is 0.
constexpr std::int32_t ScoreCounts(int red, int yellow) {
    if (red > 0 && yellow > 0) {
        return 0;
    }
    return yellow > 0 ? kComputerScores[yellow] : kPlayerScores[red];
}

// The evaluation runs thousands of times per move, so the windows are flattened into cell indexes
// and the four codes of a window into one base-3 number that indexes its score.
using WindowCells = std::array<std::uint8_t, 4>;

constexpr std::array<WindowCells, kWindowCount> MakeWindowTable() {
    std::array<WindowCells, kWindowCount> windows{};
    int next = 0;
    for (const WindowFamily& family : kWindowFamilies) {
        for (int row = family.firstRow; row <= family.lastRow; ++row) {
            for (int column = family.firstColumn; column <= family.lastColumn; ++column) {
                for (int k = 0; k < 4; ++k) {
                    windows[next][k] = static_cast<std::uint8_t>(
                        Board::index(column + k * family.columnStep, row + k * family.rowStep));
                }
                // The families advance next by 30 + 24 + 15 + 15 = 84 in all. A changed family
                // needs a matching kWindowCount: with too few windows the entries left over would
                // stay zeroed and score cell index 0 four times.
                ++next;
            }
        }
    }
    return windows;
}

constexpr std::array<std::int32_t, 81> MakeScoreByCodes() {
    std::array<std::int32_t, 81> scores{};
    for (int codes = 0; codes < 81; ++codes) {
        int red = 0;
        int yellow = 0;
        // Takes off base-3 digits from the lowest. Stopping at 0 loses nothing, since the digits
        // left are zeros and count for neither side.
        for (int rest = codes; rest > 0; rest /= 3) {
            red += rest % 3 == kPlayer;
            yellow += rest % 3 == kComputer;
        }
        scores[codes] = ScoreCounts(red, yellow);
    }
    return scores;
}

constexpr auto kWindowCells = MakeWindowTable();
constexpr auto kScoreByCodes = MakeScoreByCodes();

}  // namespace

// The row comes before the column here, while Board::cell takes the column first.
std::int32_t ScoreWindow(const Board& board, std::int16_t startRow, std::int16_t startColumn,
                         std::int16_t rowStep, std::int16_t columnStep) {
    int red = 0;
    int yellow = 0;
    int row = startRow;
    int column = startColumn;
    for (int k = 0; k < 4; ++k) {
        const std::int32_t code = board.cell(column, row);
        red += code == kPlayer;
        yellow += code == kComputer;
        row += rowStep;
        column += columnStep;
    }
    return ScoreCounts(red, yellow);
}

std::int32_t EvaluateBoard(const Board& board) {
    const std::int8_t* cells = board.data();
    std::int32_t sum = 0;
    for (const WindowCells& w : kWindowCells) {
        // The largest index is 2 + 6 + 18 + 54 = 80, the last entry, so the cells may hold only
        // the codes 0 to 2.
        sum += kScoreByCodes[cells[w[0]] + 3 * cells[w[1]] + 9 * cells[w[2]] + 27 * cells[w[3]]];
    }
    return sum;
}

Outcome BoardOutcome(const Board& board) {
    // Wins are tested before room, so a full board with a four is not a draw. One four each gives
    // about 100000 - 300001, which is below the player's threshold.
    const std::int32_t sum = EvaluateBoard(board);
    if (sum >= kComputerWinThreshold) {
        return Outcome::ComputerWon;
    }
    if (sum <= kPlayerWinThreshold) {
        return Outcome::PlayerWon;
    }
    for (int column = 1; column <= kColumns; ++column) {
        if (HasRoom(board, column)) {
            return Outcome::PlayOn;
        }
    }
    return Outcome::Draw;
}

const char* OutcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::PlayOn:
            return "PlayOn";
        case Outcome::ComputerWon:
            return "ComputerWon";
        case Outcome::PlayerWon:
            return "PlayerWon";
        case Outcome::Draw:
            return "Draw";
    }
    return "PlayOn";
}

}  // namespace engine
