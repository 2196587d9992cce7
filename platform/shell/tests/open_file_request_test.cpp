/*
 * Checks both directions of the record conversion: parseOpenFileName reading a record and
 * writeChosenPath filling one. The tests start from componentRecord, a valid record with a
 * space-padded file buffer of 1024 bytes, and change the field they are about. Filters with inner
 * NULs are written as string_view literals, because a C string would end at the first NUL.
 */
#include "open_file_request.h"

#include <gtest/gtest.h>

#include <string>

#include "record_fixtures.h"

namespace shell {
namespace {

using testing::componentRecord;
using namespace std::string_view_literals;
using namespace std::string_literals;

TEST(ParseOpenFileName, ReadsEveryFieldTheComponentWrites) {
    const ParsedRequest parsed = parseOpenFileName(componentRecord("/music/song.mid", "/music/"));
    ASSERT_TRUE(parsed.request) << parsed.error;
    const OpenFileRequest& request = *parsed.request;
    ASSERT_EQ(request.filters.size(), 2U);
    EXPECT_EQ(request.filters[0].label, "Midi Files");
    EXPECT_EQ(request.filters[0].patterns, std::vector<std::string>{"*.mid"});
    EXPECT_EQ(request.filters[1].label, "All Files");
    // The pattern stays as written here; the Qt chooser is what turns it into "*".
    EXPECT_EQ(request.filters[1].patterns, std::vector<std::string>{"*.*"});
    EXPECT_EQ(request.selectedFilter, 0U);
    EXPECT_EQ(request.initialFile, "/music/song.mid") << "padding spaces are not part of the name";
    EXPECT_EQ(request.initialFolder, "/music/");
    EXPECT_EQ(request.title, "Open Midi File");
    EXPECT_EQ(request.defaultExtension, "mid");
    EXPECT_TRUE(request.createPrompt);
    EXPECT_TRUE(request.pathMustExist) << "a create prompt needs an existing folder";
    EXPECT_FALSE(request.fileMustExist);
    // False because the record carries kOfnNoDereferenceLinks; without that flag links are
    // followed.
    EXPECT_FALSE(request.dereferenceLinks);
}

TEST(ParseOpenFileName, EmptyCurrentTextGivesNoInitialName) {
    const ParsedRequest parsed = parseOpenFileName(componentRecord("", "/opt/sonarello"));
    ASSERT_TRUE(parsed.request) << parsed.error;
    EXPECT_EQ(parsed.request->initialFile, "");
    EXPECT_EQ(parsed.request->initialFolder, "/opt/sonarello");
}

// The record has two pairs and counts them from 1. Index 2 selects entry 1; 0, 3 and 0xFFFFFFFF
// lie outside the range and select entry 0 without an error.
TEST(ParseOpenFileName, FilterIndexCountsFromOneAndFallsBackToTheFirstPair) {
    const struct {
        std::uint32_t filterIndex;
        std::size_t selected;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 0}, {0xFFFFFFFF, 0}};
    for (const auto& row : cases) {
        OpenFileName record = componentRecord("", "/");
        record.filterIndex = row.filterIndex;
        const ParsedRequest parsed = parseOpenFileName(record);
        ASSERT_TRUE(parsed.request) << parsed.error;
        EXPECT_EQ(parsed.request->selectedFilter, row.selected) << "index " << row.filterIndex;
    }
}

TEST(ParseOpenFileName, SeveralPatternsInOnePairAreSplitAtSemicolons) {
    OpenFileName record = componentRecord("", "/");
    // There is an empty piece between the two semicolons and a space before "*.midi"; three clean
    // patterns must remain.
    record.filter = std::string("Music\0*.mid; *.midi;;*.kar\0\0"sv);
    const ParsedRequest parsed = parseOpenFileName(record);
    ASSERT_TRUE(parsed.request) << parsed.error;
    ASSERT_EQ(parsed.request->filters.size(), 1U);
    EXPECT_EQ(parsed.request->filters[0].patterns, (std::vector<std::string>{"*.mid", "*.midi", "*.kar"}));
}

// An empty string is not the same as a list that lacks its end: it is accepted and gives no pairs.
TEST(ParseOpenFileName, EmptyFilterMeansNoFilters) {
    OpenFileName record = componentRecord("", "/");
    record.filter.clear();
    const ParsedRequest parsed = parseOpenFileName(record);
    ASSERT_TRUE(parsed.request) << parsed.error;
    EXPECT_TRUE(parsed.request->filters.empty());
}

// Each row spoils one field of a valid record; 1025, for one, is just past the 1024-byte buffer.
// The filter rows fail at different points: after a whole pair with no closing empty text, inside
// the first label, at an empty pattern text, and at " ; ", which splits into blanks.
TEST(ParseOpenFileName, MalformedRecordsAreRefusedWithAReason) {
    const struct {
        const char* name;
        void (*spoil)(OpenFileName&);
    } cases[] = {
        {"wrong record size", [](OpenFileName& r) { r.structSize = 88; }},
        {"zero buffer length", [](OpenFileName& r) { r.maxFile = 0; }},
        {"buffer length past the buffer", [](OpenFileName& r) { r.maxFile = 1025; }},
        {"title length past its buffer", [](OpenFileName& r) { r.maxFileTitle = 513; }},
        {"filter without the final NUL",
         [](OpenFileName& r) { r.filter = std::string("Midi Files\0*.mid\0"sv); }},
        {"filter without any NUL", [](OpenFileName& r) { r.filter = "Midi Files"; }},
        {"filter label without patterns",
         [](OpenFileName& r) { r.filter = std::string("Midi Files\0\0"sv); }},
        {"filter pattern of separators only",
         [](OpenFileName& r) { r.filter = std::string("Midi\0 ; \0\0"sv); }},
    };
    for (const auto& row : cases) {
        OpenFileName record = componentRecord("/music/song.mid", "/music/");
        row.spoil(record);
        const ParsedRequest parsed = parseOpenFileName(record);
        EXPECT_FALSE(parsed.request) << row.name;
        EXPECT_FALSE(parsed.error.empty()) << row.name;
    }
}

TEST(WriteChosenPath, PutsThePathAndANulAtTheStartAndKeepsTheRest) {
    OpenFileName record = componentRecord("/old/one.mid", "/old/");
    std::string expected = record.file;
    const std::string chosen = "/music/new song.mid";
    // Just the path and its NUL are replaced in the expected text, so the comparison also shows
    // that the old bytes after them are still there.
    expected.replace(0, chosen.size() + 1, chosen + '\0');

    ASSERT_TRUE(writeChosenPath(record, chosen));
    EXPECT_EQ(record.file, expected);
    EXPECT_EQ(record.file.substr(0, record.file.find('\0')), chosen);
    // The name begins after the 7 bytes of "/music/"; its dot is at 8, so the extension starts at
    // 7 + 8 + 1 = 16.
    EXPECT_EQ(record.fileOffset, 7U);
    EXPECT_EQ(record.fileExtension, 16U);
    // The 12 characters of the name, the NUL and one space of the old padding make 14.
    EXPECT_EQ(record.fileTitle.substr(0, 14), "new song.mid"s + '\0' + ' ');
}

// The dot in "b.c" belongs to a folder, so "/a/b.c/tune" gives 11, its length. "/a/tune." gives 0,
// "/a/.mid" gives 3 + 0 + 1 = 4, and "/a/t.x.mid" uses the last dot: 3 + 3 + 1 = 7.
TEST(WriteChosenPath, ExtensionOffsetMarksTheNulOrATrailingDot) {
    const struct {
        const char* path;
        std::uint16_t extension;
    } cases[] = {{"/a/b.c/tune", 11}, {"/a/tune.", 0}, {"/a/.mid", 4}, {"/a/t.x.mid", 7}};
    for (const auto& row : cases) {
        OpenFileName record = componentRecord("", "/");
        ASSERT_TRUE(writeChosenPath(record, row.path));
        EXPECT_EQ(record.fileExtension, row.extension) << row.path;
    }
}

TEST(WriteChosenPath, PathThatDoesNotFitLeavesTheRecordAsItWas) {
    OpenFileName record = componentRecord("/old/one.mid", "/old/");
    const OpenFileName before = record;
    // With the NUL this path needs 1025 bytes, one more than maxFile.
    EXPECT_FALSE(writeChosenPath(record, "/" + std::string(1023, 'x'))) << "1024 bytes and the NUL";
    EXPECT_EQ(record.file, before.file);
    EXPECT_EQ(record.fileTitle, before.fileTitle);
    EXPECT_EQ(record.fileOffset, before.fileOffset);

    EXPECT_TRUE(writeChosenPath(record, "/" + std::string(1022, 'x'))) << "exactly fills the buffer";
    EXPECT_EQ(record.file[1023], '\0');
    EXPECT_EQ(record.fileTitle, before.fileTitle) << "a name longer than the title buffer is not written";
}

}  // namespace
}  // namespace shell
