/*
 * Checks parseOptions on argument lists passed in directly, without starting the program. One test
 * follows accepted values into their fields, the other pins the exact text of each refusal, so
 * rewording a message means changing it here too.
 */
#include "options.h"

#include <gtest/gtest.h>

namespace sonarello_play {
namespace {

TEST(PlayOptions, TakesTheFileAndEveryValue) {
    // The file name stands between options on purpose: it must be found wherever it comes.
    const Parsed parsed = parseOptions({"--from", "1500", "song.mid", "--to", "9000", "--loops", "2",
                                        "--tempo", "150", "--volume", "80", "--render", "out.wav"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    const Options& o = *parsed.options;
    EXPECT_EQ(o.file, "song.mid");
    EXPECT_EQ(o.from, 1500);
    EXPECT_EQ(o.to, 9000);
    EXPECT_EQ(o.loops, 2);
    EXPECT_EQ(o.tempo, 150);
    EXPECT_EQ(o.volume, 80);
    EXPECT_EQ(o.renderTo, std::optional<std::string>("out.wav"));
    // With only a file named, these four must stay unset instead of picking up a value.
    const Parsed plain = parseOptions({"song.mid"});
    ASSERT_TRUE(plain.options);
    EXPECT_FALSE(plain.options->from || plain.options->to || plain.options->loops || plain.options->renderTo);
}

TEST(PlayOptions, RefusesWhatItCannotRead) {
    // A number has to be read to its end, so 1.5 is refused and not cut to 1. The last case is
    // refused for its combination: --loops 0 passes on its own, as the final check shows.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{}, "no MIDI file named"},
        {{"a.mid", "b.mid"}, "one MIDI file only, not also b.mid"},
        {{"a.mid", "--tempo"}, "--tempo needs a whole number"},
        {{"a.mid", "--from", "1.5"}, "--from needs a whole number"},
        {{"a.mid", "--loops", "many"}, "--loops needs a whole number"},
        {{"a.mid", "--render"}, "--render needs a WAV file name"},
        {{"a.mid", "--speed", "2"}, "unknown option --speed"},
        {{"a.mid", "--render", "a.wav", "--loops", "0"},
         "--loops 0 plays without end, so it cannot --render"},
    };
    for (const auto& c : cases) {
        const Parsed parsed = parseOptions(c.args);
        EXPECT_FALSE(parsed.options);
        EXPECT_EQ(parsed.error, c.error);
    }
    EXPECT_TRUE(parseOptions({"--help"}).help);
    EXPECT_TRUE(parseOptions({"a.mid", "--loops", "0"}).options) << "without end is for playing";
}

}  // namespace
}  // namespace sonarello_play
