/*
 * Drives engine_cli::Run in memory and checks its exit status, output and error text. RunCli puts
 * string streams in place of the standard ones and returns all three results together, so each
 * test compares plain values. The scores are exact, so a change in the engine's search or
 * evaluation shows up here as well.
 */
#include "engine_cli.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct CliOutcome {
    int status;
    std::string out;
    std::string err;
};

CliOutcome RunCli(const std::vector<std::string>& args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int status = engine_cli::Run(args, in, out, err);
    return {status, out.str(), err.str()};
}

// The parentheses matter: braces would make a text of two characters, not 48.
const std::string kEmpty(48, '0');
// A red piece in row 1, column 1, then 47 empty cells to make up the 48.
const std::string kRedInCorner = "1" + std::string(47, '0');

TEST(EngineCliTest, MoveAndEvaluatePrintOneLine) {
    // In the last row, 2222 fills columns 1 to 4 of row 1 with yellow, which is a win for the
    // computer.
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"move", "--level", "1", kEmpty}, "4 7\n"},
        {{"move", "--level", "4", kRedInCorner}, "6 -41\n"},
        {{"evaluate", kRedInCorner}, "-6 PlayOn\n"},
        {{"evaluate", "2222" + std::string(44, '0')}, "100120 ComputerWon\n"},
    };
    for (const auto& c : cases) {
        const CliOutcome result = RunCli(c.args);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
    }
}

TEST(EngineCliTest, BadArgumentsExitWithTwoAndSayWhatIsWrong) {
    // Each message is a fragment to be found in the error text. The board ending in 7 has the
    // right length, so its last character, number 48, is what gets reported.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{}, "a command is needed"},
        {{"move", "--level", "5", kEmpty}, "level '5'"},
        {{"move", "--level", "0", kEmpty}, "level '0'"},
        {{"move", "--level", "2x", kEmpty}, "level '2x'"},
        {{"move", "--level", "2", "123"}, "bad board"},
        {{"evaluate", std::string(47, '0') + "7"}, "character 48"},
        {{"evaluate"}, "wrong arguments"},
        {{"play", kEmpty}, "unknown command"},
    };
    for (const auto& c : cases) {
        const CliOutcome result = RunCli(c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

TEST(EngineCliTest, BatchAnswersEveryLineAndReportsBadOnesByNumber) {
    const CliOutcome result =
        RunCli({"--batch"}, "1 " + kEmpty + "\n9 " + kEmpty + "\nnonsense\n4 " + kRedInCorner + "\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "4 7 0 PlayOn\nerror\nerror\n6 -41 -6 PlayOn\n");
    EXPECT_NE(result.err.find("line 2: level '9'"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("line 3: expected 'LEVEL BOARD'"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("line 1"), std::string::npos);
}

TEST(EngineCliTest, CleanBatchExitsWithZero) {
    const CliOutcome result = RunCli({"--batch"}, "2 " + kRedInCorner + "\n");
    EXPECT_EQ(result.status, 0);
    // The same board scores -41 at level 4, but its evaluation stays -6, as that does not depend
    // on the level.
    EXPECT_EQ(result.out, "4 -23 -6 PlayOn\n");
}

TEST(EngineCliTest, HelpDescribesEveryForm) {
    const CliOutcome result = RunCli({"--help"});
    EXPECT_EQ(result.status, 0);
    for (const char* form : {"move --level L BOARD", "evaluate BOARD", "--batch", "row 1 (bottom) first"}) {
        EXPECT_NE(result.out.find(form), std::string::npos) << form;
    }
}

}  // namespace
