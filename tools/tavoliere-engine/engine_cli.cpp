/*
 * Turns command-line arguments or lines of standard input into calls to the board engine and
 * prints the answers as short text lines. Run picks the form by the first word and the number of
 * arguments. A single command stops at the first bad value with the usage status, while RunBatch
 * reports a bad line and goes on. Both routes end in MoveLine and EvaluateLine, so they write the
 * same text for the same board. Answers go to out and explanations of failures to err.
 */
#include "engine_cli.h"

#include <charconv>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <variant>

#include "board_text.h"
#include "evaluation.h"
#include "search.h"

namespace engine_cli {
namespace {

constexpr const char* kHelp =
    "Usage:\n"
    "  tavoliere-engine move --level L BOARD   prints COLUMN SCORE: the computer's move at depth limit L "
    "(1-4)\n"
    "  tavoliere-engine evaluate BOARD         prints SUM OUTCOME: the evaluation and PlayOn, ComputerWon,\n"
    "                                          PlayerWon or Draw\n"
    "  tavoliere-engine --batch                reads lines 'LEVEL BOARD' from standard input and writes\n"
    "                                          'COLUMN SCORE SUM OUTCOME' for each; a bad line writes "
    "'error'\n"
    "  tavoliere-engine --help                 this text\n"
    "\n"
    "BOARD is 48 characters, 0 (empty), 1 (player, red) or 2 (computer, yellow), row 1 (bottom) first\n"
    "and, within a row, column 1 first. COLUMN 0 means the computer has no move.\n"
    "Exit status: 0 success, 1 a batch line failed, 2 bad arguments.\n";

// The help text spells out this limit by hand, so the two must be changed together.
constexpr int kMaxLevel = 4;

// Why a value could not be had.
struct Problem {
    // Holds no program name or line end; Usage and RunBatch add those around it.
    std::string message;
};
// Problem is a type of its own so that Checked<std::string> can tell an answer from a failure
// message. Callers look for Problem before they take the value.
template <typename T>
using Checked = std::variant<T, Problem>;

Checked<std::int16_t> ParseLevel(const std::string& text) {
    int level = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), level);
    // The whole text must be used up: "2x" reads as 2 but stops before the x and is refused.
    // Numbers too large for int set ec, and a leading blank or plus sign is not accepted.
    if (ec != std::errc{} || end != text.data() + text.size() || level < 1 || level > kMaxLevel) {
        return Problem{"level '" + text + "' is not a whole number from 1 to " + std::to_string(kMaxLevel)};
    }
    return static_cast<std::int16_t>(level);
}

std::string MoveLine(const engine::Board& board, std::int16_t level) {
    const engine::SearchResult result = engine::SearchMove(board, 1, level);
    return std::to_string(result.column) + " " + std::to_string(result.score);
}

std::string EvaluateLine(const engine::Board& board) {
    return std::to_string(engine::EvaluateBoard(board)) + " " +
           engine::OutcomeName(engine::BoardOutcome(board));
}

// Reports just the first problem found, in the order word count, level, board. A blank line counts
// as a bad one.
Checked<std::string> BatchLine(const std::string& line) {
    std::istringstream words(line);
    std::string levelText;
    std::string boardText;
    std::string extra;
    // The last read is meant to fail; if it succeeds, there is a third word.
    if (!(words >> levelText >> boardText) || (words >> extra)) {
        return Problem{"expected 'LEVEL BOARD'"};
    }
    const auto level = ParseLevel(levelText);
    if (const auto* problem = std::get_if<Problem>(&level)) {
        return *problem;
    }
    const auto board = engine::ParseBoard(boardText);
    if (const auto* error = std::get_if<std::string>(&board)) {
        return Problem{"bad board: " + *error};
    }
    const auto& b = std::get<engine::Board>(board);
    return MoveLine(b, std::get<std::int16_t>(level)) + " " + EvaluateLine(b);
}

// Writes one line for each line read, so answers can be matched to input by position. Empty input
// writes nothing and succeeds.
int RunBatch(std::istream& in, std::ostream& out, std::ostream& err) {
    int status = kExitOk;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const auto result = BatchLine(line);
        if (const auto* problem = std::get_if<Problem>(&result)) {
            out << "error\n";
            err << "tavoliere-engine: line " << number << ": " << problem->message << "\n";
            // Never reset, so one bad line decides the exit status even if later lines succeed.
            status = kExitBatchLineFailed;
        } else {
            out << std::get<std::string>(result) << "\n";
        }
    }
    return status;
}

// Returns the status so that callers can report and leave in one statement.
int Usage(std::ostream& err, const std::string& message) {
    err << "tavoliere-engine: " << message << "\n(try --help)\n";
    return kExitUsage;
}

// Has already printed the reason when it returns nothing, so the caller should just return
// kExitUsage.
std::optional<engine::Board> BoardArgument(const std::string& text, std::ostream& err) {
    auto board = engine::ParseBoard(text);
    if (const auto* error = std::get_if<std::string>(&board)) {
        Usage(err, "bad board: " + *error);
        return std::nullopt;
    }
    return std::get<engine::Board>(board);
}

}  // namespace

int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    // Must come before args[0] is read.
    if (args.empty()) {
        return Usage(err, "a command is needed");
    }
    const std::string& command = args[0];
    if (command == "--help" || command == "-h") {
        out << kHelp;
        return kExitOk;
    }
    // The argument count is part of the test here and below, so a known command with the wrong
    // number of arguments falls through to the last error.
    if (command == "--batch" && args.size() == 1) {
        return RunBatch(in, out, err);
    }
    if (command == "evaluate" && args.size() == 2) {
        const auto board = BoardArgument(args[1], err);
        if (!board) {
            return kExitUsage;
        }
        out << EvaluateLine(*board) << "\n";
        return kExitOk;
    }
    if (command == "move" && args.size() == 4 && args[1] == "--level") {
        const auto level = ParseLevel(args[2]);
        if (const auto* problem = std::get_if<Problem>(&level)) {
            return Usage(err, problem->message);
        }
        const auto board = BoardArgument(args[3], err);
        if (!board) {
            return kExitUsage;
        }
        out << MoveLine(*board, std::get<std::int16_t>(level)) << "\n";
        return kExitOk;
    }
    return Usage(err, "unknown command or wrong arguments: '" + command + "'");
}

}  // namespace engine_cli
