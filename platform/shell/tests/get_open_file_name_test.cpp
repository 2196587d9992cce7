/*
 * Runs getOpenFileName from the record to the written buffer with a scripted chooser in place of
 * the dialog. The chooser gives prepared answers and keeps the requests it received, so a test can
 * check both the record and whether a dialog would have been shown.
 */
#include <gtest/gtest.h>

#include "file_chooser.h"
#include "record_fixtures.h"
#include "scripted_file_chooser.h"

namespace shell {
namespace {

using testing::componentRecord;

TEST(GetOpenFileName, ConfirmedFileIsWrittenIntoTheBufferAndGivesNonzero) {
    ScriptedFileChooser chooser({"/music/picked.mid"});
    OpenFileName record = componentRecord("/music/song.mid", "/music/");
    EXPECT_NE(getOpenFileName(chooser, record), 0);
    EXPECT_EQ(record.file.substr(0, record.file.find('\0')), "/music/picked.mid");
    ASSERT_EQ(chooser.requests().size(), 1U);
    EXPECT_EQ(chooser.requests()[0].initialFile, "/music/song.mid");
}

TEST(GetOpenFileName, CancelGivesZeroAndKeepsTheWholeRecord) {
    ScriptedFileChooser chooser({std::nullopt});
    OpenFileName record = componentRecord("/music/song.mid", "/music/");
    const OpenFileName before = record;
    EXPECT_EQ(getOpenFileName(chooser, record), 0);
    EXPECT_EQ(record.file, before.file);
    EXPECT_EQ(record.fileTitle, before.fileTitle);
    EXPECT_EQ(chooser.requests().size(), 1U);
}

TEST(GetOpenFileName, RefusedRecordNeverShowsTheDialog) {
    // An answer is ready, so a zero result must come from the refused record and not from a
    // cancel.
    ScriptedFileChooser chooser({"/music/picked.mid"});
    OpenFileName record = componentRecord("/music/song.mid", "/music/");
    record.structSize = 0;
    const std::string before = record.file;
    EXPECT_EQ(getOpenFileName(chooser, record), 0);
    EXPECT_EQ(record.file, before);
    EXPECT_TRUE(chooser.requests().empty());
}

TEST(GetOpenFileName, AnswerTooLongForTheBufferGivesZeroAndKeepsTheBuffer) {
    // The path has 2001 bytes and the buffer 1024: the choice was confirmed, yet the caller gets
    // zero as for a cancel.
    ScriptedFileChooser chooser({"/" + std::string(2000, 'x')});
    OpenFileName record = componentRecord("/music/song.mid", "/music/");
    const std::string before = record.file;
    EXPECT_EQ(getOpenFileName(chooser, record), 0);
    EXPECT_EQ(record.file, before);
}

}  // namespace
}  // namespace shell
