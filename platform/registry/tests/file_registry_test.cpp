/*
 * Exercises FileRegistry through real files: values are written by one store object and read back
 * by the same one, by a second one or by another process. The TempStore fixture supplies the file
 * locations and reopen(), which gives a store object on them, while writeValue and readValue wrap
 * the open, access and close steps where a test is not about handles. Later tests work on the
 * files themselves, corrupting, replacing, removing or size-limiting them, and check both the
 * status returned and what is left on disk.
 */
#include "file_registry.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "temp_store.h"
#include "value_calls.h"

namespace registry {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ReadBack;
using testing::readValue;
using testing::TempStore;
using testing::writeValue;

constexpr std::string_view kMsInfoKey = "Software\\Microsoft\\Shared Tools\\MSINFO";

struct RoundTripCase {
    const char* name;
    ValueType type;
    Bytes bytes;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in messages instead
// of a dump of the struct's bytes.
void PrintTo(const RoundTripCase& row, std::ostream* out) { *out << row.name; }

// TempStore is already a fixture, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class RegistryRoundTrip : public TempStore, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RegistryRoundTrip, ValueComesBackWithItsExactTypeAndBytesAfterReopening) {
    const RoundTripCase& row = GetParam();
    {
        // The writer is gone before the reader exists, so the value can come back only by way of
        // the file.
        FileRegistry writer = reopen();
        writeValue(writer, Root::kLocalMachine, kMsInfoKey, "PATH", row.type, row.bytes);
    }
    FileRegistry reader = reopen();
    KeyHandle key = kNoKey;
    ASSERT_EQ(reader.openKey(Root::kLocalMachine, kMsInfoKey, Access::kRead, key), Status::kSuccess);

    ValueType type = ValueType::kBinary;
    // No row has this size, so the check below fails if the query leaves the count alone. The type
    // starts as kBinary, so only the rows of other types prove that it is set.
    std::uint32_t byteCount = 12345;
    // An empty buffer asks for type and size only and succeeds. A buffer that is merely too short
    // gets kMoreData instead.
    ASSERT_EQ(reader.queryValue(key, "PATH", type, {}, byteCount), Status::kSuccess) << "size query";
    EXPECT_EQ(type, row.type);
    EXPECT_EQ(byteCount, row.bytes.size());

    // Four marker bytes follow the space for the value. For the 15 characters of /usr/bin/msinfo
    // plus NUL the buffer has 20 bytes: 16 are compared with the row and the last 4 must still be
    // 0xAA.
    Bytes buffer(row.bytes.size() + 4, 0xAA);
    ASSERT_EQ(reader.queryValue(key, "PATH", type, buffer, byteCount), Status::kSuccess);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + byteCount), row.bytes);
    EXPECT_EQ(Bytes(buffer.end() - 4, buffer.end()), Bytes(4, 0xAA)) << "bytes past the value untouched";
    EXPECT_EQ(reader.closeKey(key), Status::kSuccess);
}

// The rows with and without NUL show that the store neither adds nor drops a terminator, and the
// zero-length rows that an empty value still exists and keeps its type. The awkward bytes would
// break lines or fields if they were written raw. The lambda names each test after its row, so row
// names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryType, RegistryRoundTrip,
    ::testing::Values(
        RoundTripCase{"StringWithNul", ValueType::kString, stringBytes("/usr/bin/msinfo", true)},
        RoundTripCase{"StringWithoutNul", ValueType::kString, stringBytes("/usr/bin/msinfo", false)},
        RoundTripCase{"ExpandString", ValueType::kExpandString, stringBytes("$HOME/bin", true)},
        RoundTripCase{"Number261", ValueType::kNumber, Bytes{0x05, 0x01, 0x00, 0x00}},
        RoundTripCase{"NumberMinusOne", ValueType::kNumber, numberBytes(0xFFFFFFFFU)},
        RoundTripCase{"BinaryWithEveryAwkwardByte", ValueType::kBinary,
                      Bytes{0x00, 0xFF, '\n', '\r', '%', '=', '[', ']', '#', 0x7F, 0x80}},
        RoundTripCase{"ZeroLengthBinary", ValueType::kBinary, Bytes{}},
        RoundTripCase{"ZeroLengthString", ValueType::kString, Bytes{}}),
    [](const ::testing::TestParamInfo<RoundTripCase>& row) { return std::string(row.param.name); });

// The other tests build their expected bytes with these helpers, so they are checked against
// literal bytes here. 261 is 1 * 256 + 5, hence 05 01 00 00.
TEST(RegistryHelpers, NumberBytesAreLeastSignificantFirst) {
    EXPECT_EQ(numberBytes(261), (Bytes{0x05, 0x01, 0x00, 0x00}));
    EXPECT_EQ(numberBytes(static_cast<std::uint32_t>(-1)), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(stringBytes("ab", true), (Bytes{'a', 'b', 0}));
    EXPECT_EQ(stringBytes("ab", false), (Bytes{'a', 'b'}));
}

using Registry_ = TempStore;

TEST_F(Registry_, MissingKeyAndMissingValueAreDistinctFailures) {
    FileRegistry store = reopen();
    // Any number other than kNoKey will do: it shows that a failed open resets the handle instead
    // of leaving it as it was.
    KeyHandle key = 77;
    EXPECT_EQ(store.openKey(Root::kLocalMachine, kMsInfoKey, Access::kRead, key), Status::kKeyNotFound);
    EXPECT_EQ(key, kNoKey);
    EXPECT_NE(store.lastError().find("MSINFO"), std::string::npos) << store.lastError();

    writeValue(store, Root::kLocalMachine, kMsInfoKey, "PATH", ValueType::kString, stringBytes("x"));
    ASSERT_EQ(store.openKey(Root::kLocalMachine, kMsInfoKey, Access::kRead, key), Status::kSuccess);
    // Neither the stored type nor a plausible count, so a query that fills them in before it finds
    // the value missing is noticed.
    ValueType type = ValueType::kExpandString;
    std::uint32_t byteCount = 99;
    std::array<std::uint8_t, 8> buffer{};
    // MSINFO is the last part of the key's path but not the name of a value in it.
    EXPECT_EQ(store.queryValue(key, "MSINFO", type, buffer, byteCount), Status::kValueNotFound);
    EXPECT_EQ(type, ValueType::kExpandString) << "type left as it was";
    EXPECT_EQ(byteCount, 99U) << "count left as it was";
    EXPECT_EQ(store.closeKey(key), Status::kSuccess);
}

TEST_F(Registry_, ValueLongerThanTheBufferIsRefusedWithTheNeededSize) {
    FileRegistry store = reopen();
    const Bytes value = stringBytes(std::string(1024, 'p'), true);  // 1025 bytes
    writeValue(store, Root::kLocalMachine, kMsInfoKey, "PATH", ValueType::kString, value);

    KeyHandle key = kNoKey;
    ASSERT_EQ(store.openKey(Root::kLocalMachine, kMsInfoKey, Access::kRead, key), Status::kSuccess);
    // One byte short: 1024 letters and the NUL make 1025. A store that forgot the terminator in
    // its size check would pass a shorter value but not this one.
    Bytes buffer(1024, 0);
    ValueType type = ValueType::kBinary;
    std::uint32_t byteCount = 0;
    // Unlike a missing value, a short buffer does set type and count, so the caller can allocate
    // and ask again. No partial copy is made.
    EXPECT_EQ(store.queryValue(key, "PATH", type, buffer, byteCount), Status::kMoreData);
    EXPECT_EQ(byteCount, 1025U);
    EXPECT_EQ(type, ValueType::kString);
    EXPECT_EQ(buffer, Bytes(1024, 0)) << "buffer untouched";

    // A buffer of exactly the needed size must be enough.
    buffer.resize(1025);
    EXPECT_EQ(store.queryValue(key, "PATH", type, buffer, byteCount), Status::kSuccess);
    EXPECT_EQ(buffer, value);
    EXPECT_EQ(store.closeKey(key), Status::kSuccess);
}

TEST_F(Registry_, ReadOnlyHandleRefusesEveryWrite) {
    FileRegistry store = reopen();
    writeValue(store, Root::kCurrentUser, "Software\\Tavoliere", "Kept", ValueType::kNumber, numberBytes(7));

    KeyHandle key = kNoKey;
    ASSERT_EQ(store.openKey(Root::kCurrentUser, "Software\\Tavoliere", Access::kRead, key), Status::kSuccess);
    // The helper has just written to this same root, so the refusal comes from the handle's access
    // and not from the file.
    EXPECT_EQ(store.setValue(key, "Kept", ValueType::kNumber, numberBytes(8)), Status::kAccessDenied);
    EXPECT_EQ(store.setValue(key, "New", ValueType::kString, stringBytes("n")), Status::kAccessDenied);
    EXPECT_EQ(store.deleteValue(key, "Kept"), Status::kAccessDenied);
    EXPECT_EQ(store.closeKey(key), Status::kSuccess);

    // Reads the store again, since a refused call could still have changed something before it
    // returned its status.
    const ReadBack kept = readValue(store, Root::kCurrentUser, "Software\\Tavoliere", "Kept");
    EXPECT_EQ(kept.bytes, numberBytes(7));
    EXPECT_EQ(readValue(store, Root::kCurrentUser, "Software\\Tavoliere", "New").status,
              Status::kValueNotFound);
}

TEST_F(Registry_, ReadWriteHandleSetsReplacesAndDeletesValues) {
    FileRegistry store = reopen();
    writeValue(store, Root::kCurrentUser, "Software\\Tavoliere", "Kept", ValueType::kNumber, numberBytes(7));
    KeyHandle key = kNoKey;
    ASSERT_EQ(store.openKey(Root::kCurrentUser, "Software\\Tavoliere", Access::kReadWrite, key),
              Status::kSuccess);
    // Replaces the type as well as the bytes, from a number to a string.
    EXPECT_EQ(store.setValue(key, "Kept", ValueType::kString, stringBytes("eight")), Status::kSuccess);
    EXPECT_EQ(store.deleteValue(key, "Kept"), Status::kSuccess);
    // Also proves that the replacement above left one entry: had setValue added a second Kept,
    // this delete would still find it.
    EXPECT_EQ(store.deleteValue(key, "Kept"), Status::kValueNotFound);
    EXPECT_EQ(store.closeKey(key), Status::kSuccess);
}

TEST_F(Registry_, KeyAndValueNamesMatchWithoutRegardToCase) {
    FileRegistry store = reopen();
    writeValue(store, Root::kLocalMachine, "SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO",
               ValueType::kString, stringBytes("/opt/msinfo"));
    // Path and value name both differ from the written ones in case alone.
    const ReadBack read =
        readValue(store, Root::kLocalMachine, "software\\microsoft\\shared tools location", "MsInfo");
    EXPECT_EQ(read.status, Status::kSuccess);
    EXPECT_EQ(read.bytes, stringBytes("/opt/msinfo"));
}

TEST_F(Registry_, TheTwoRootsAreIndependent) {
    FileRegistry store = reopen();
    writeValue(store, Root::kCurrentUser, kMsInfoKey, "PATH", ValueType::kString, stringBytes("user"));
    writeValue(store, Root::kLocalMachine, kMsInfoKey, "PATH", ValueType::kString, stringBytes("machine"));
    EXPECT_EQ(readValue(store, Root::kCurrentUser, kMsInfoKey, "PATH").bytes, stringBytes("user"));
    EXPECT_EQ(readValue(store, Root::kLocalMachine, kMsInfoKey, "PATH").bytes, stringBytes("machine"));

    // Removing Software takes the deeper MSINFO key with it, so the next read reports a missing
    // key and not a missing value. The same path under the other root must survive.
    ASSERT_EQ(store.deleteKey(Root::kCurrentUser, "Software"), Status::kSuccess);
    EXPECT_EQ(readValue(store, Root::kCurrentUser, kMsInfoKey, "PATH").status, Status::kKeyNotFound);
    EXPECT_EQ(readValue(store, Root::kLocalMachine, kMsInfoKey, "PATH").bytes, stringBytes("machine"));
}

TEST_F(Registry_, DeleteKeyRemovesItsWholeTreeAndNothingElse) {
    FileRegistry store = reopen();
    writeValue(store, Root::kCurrentUser, "Software\\Classes\\CLSID\\{A}\\InprocServer32", "",
               ValueType::kString, stringBytes("/usr/lib/libsonarello.so"));
    // A sibling with a similar name, to show that the deletion goes by whole path parts.
    writeValue(store, Root::kCurrentUser, "Software\\Classes\\CLSID\\{AB}", "", ValueType::kString,
               stringBytes("neighbour"));
    // Opened before the deletion and below the deleted key, so it ends up naming a key that no
    // longer exists.
    KeyHandle deep = kNoKey;
    ASSERT_EQ(store.openKey(Root::kCurrentUser, "Software\\Classes\\CLSID\\{A}\\InprocServer32",
                            Access::kRead, deep),
              Status::kSuccess);

    ASSERT_EQ(store.deleteKey(Root::kCurrentUser, "Software\\Classes\\CLSID\\{A}"), Status::kSuccess);

    ValueType type = ValueType::kBinary;
    std::uint32_t byteCount = 0;
    // The handle itself remains open: using it reports the missing key, not kInvalidHandle, and it
    // still has to be closed.
    EXPECT_EQ(store.queryValue(deep, "", type, {}, byteCount), Status::kKeyNotFound)
        << "handle on a deleted key";
    EXPECT_EQ(store.closeKey(deep), Status::kSuccess);
    EXPECT_EQ(readValue(store, Root::kCurrentUser, "Software\\Classes\\CLSID\\{AB}", "").bytes,
              stringBytes("neighbour"));

    KeyHandle parent = kNoKey;
    ASSERT_EQ(store.openKey(Root::kCurrentUser, "Software\\Classes\\CLSID", Access::kRead, parent),
              Status::kSuccess);
    std::vector<std::string> names;
    EXPECT_EQ(store.subKeyNames(parent, names), Status::kSuccess);
    // Names are those of direct children without the parent's path, and {A} is gone from the list.
    EXPECT_EQ(names, std::vector<std::string>{"{AB}"});
    EXPECT_EQ(store.closeKey(parent), Status::kSuccess);

    EXPECT_EQ(store.deleteKey(Root::kCurrentUser, "Software\\Classes\\CLSID\\{A}"), Status::kKeyNotFound);
    // The empty path means the root key, which can be opened but not deleted.
    EXPECT_EQ(store.deleteKey(Root::kCurrentUser, ""), Status::kInvalidParameter) << "the root key stays";
}

TEST_F(Registry_, HandlesThatAreNotOpenAreRefused) {
    FileRegistry store = reopen();
    KeyHandle key = kNoKey;
    ASSERT_EQ(store.createKey(Root::kCurrentUser, "Software", key), Status::kSuccess);
    ASSERT_EQ(store.closeKey(key), Status::kSuccess);

    ValueType type = ValueType::kBinary;
    std::uint32_t byteCount = 0;
    std::vector<std::string> names;
    // A handle already closed, the null handle and a number this store never gave out. Nothing is
    // opened inside the loop, so the closed number cannot come back into use meanwhile.
    for (const KeyHandle bad : {key, kNoKey, KeyHandle{0x80000002}}) {
        EXPECT_EQ(store.closeKey(bad), Status::kInvalidHandle);
        EXPECT_EQ(store.queryValue(bad, "x", type, {}, byteCount), Status::kInvalidHandle);
        EXPECT_EQ(store.setValue(bad, "x", ValueType::kBinary, {}), Status::kInvalidHandle);
        EXPECT_EQ(store.deleteValue(bad, "x"), Status::kInvalidHandle);
        EXPECT_EQ(store.subKeyNames(bad, names), Status::kInvalidHandle);
    }
    // An unknown root is reported like a bad handle, not as an invalid parameter.
    EXPECT_EQ(store.openKey(static_cast<Root>(0x80000003), "", Access::kRead, key), Status::kInvalidHandle);
}

TEST_F(Registry_, MalformedPathsNamesAndNumbersAreInvalidParameters) {
    FileRegistry store = reopen();
    KeyHandle key = kNoKey;
    // Empty parts at the start, at the end and in the middle, a part of 256 characters, and an
    // embedded NUL. The last needs its length of 9 given, or the string would end at Soft, which
    // is a valid path.
    for (const std::string& path :
         {std::string("\\Software"), std::string("Software\\"), std::string("Software\\\\Classes"),
          std::string(256, 'k'), std::string("Soft\0ware", 9)}) {
        EXPECT_EQ(store.createKey(Root::kCurrentUser, path, key), Status::kInvalidParameter) << path;
        EXPECT_EQ(store.openKey(Root::kCurrentUser, path, Access::kRead, key), Status::kInvalidParameter)
            << path;
    }
    ASSERT_EQ(store.createKey(Root::kCurrentUser, "Software", key), Status::kSuccess);
    // setValue has to hold the limits that the parser holds. If a number of 3 bytes or a value of
    // kMaxValueBytes + 1 were saved, the next load would reject the whole file as corrupt.
    EXPECT_EQ(store.setValue(key, "n", ValueType::kNumber, Bytes{1, 2, 3}), Status::kInvalidParameter);
    EXPECT_EQ(store.setValue(key, "n", static_cast<ValueType>(9), Bytes{1}), Status::kInvalidParameter);
    EXPECT_EQ(store.setValue(key, std::string(256, 'n'), ValueType::kBinary, Bytes{1}),
              Status::kInvalidParameter);
    EXPECT_EQ(store.setValue(key, "big", ValueType::kBinary, Bytes(kMaxValueBytes + 1)),
              Status::kInvalidParameter);
    EXPECT_EQ(store.closeKey(key), Status::kSuccess);
}

TEST_F(Registry_, EmptyKeysAndAwkwardNamesSurviveReopening) {
    {
        FileRegistry writer = reopen();
        KeyHandle key = kNoKey;
        // Neither key has a value, so they last only if keys are written for their own sake.
        ASSERT_EQ(writer.createKey(Root::kCurrentUser, "Empty\\Leaf", key), Status::kSuccess);
        ASSERT_EQ(writer.closeKey(key), Status::kSuccess);
        // Holds the characters that give a line its structure, a newline and a two-byte UTF-8
        // letter. In the file the path reads %5bodd%5d%3dkey %231 %25, and the name starts with
        // a%3db%0a.
        writeValue(writer, Root::kCurrentUser, "[odd]=key #1 %", "a=b\n[c]#%\xC3\xA8", ValueType::kBinary,
                   Bytes{1});
    }
    FileRegistry reader = reopen();
    KeyHandle key = kNoKey;
    EXPECT_EQ(reader.openKey(Root::kCurrentUser, "Empty\\Leaf", Access::kRead, key), Status::kSuccess);
    EXPECT_EQ(reader.closeKey(key), Status::kSuccess);
    EXPECT_EQ(readValue(reader, Root::kCurrentUser, "[odd]=key #1 %", "a=b\n[c]#%\xC3\xA8").bytes, Bytes{1});
}

TEST_F(Registry_, ChangesFromAnotherStoreObjectAreSeenAndKept) {
    FileRegistry first = reopen();
    FileRegistry second = reopen();
    writeValue(first, Root::kCurrentUser, "Software\\Tavoliere", "One", ValueType::kNumber, numberBytes(1));
    // A save writes the whole hive, so the second object must take in One from the file before it
    // adds Two, or One would be lost.
    writeValue(second, Root::kCurrentUser, "Software\\Tavoliere", "Two", ValueType::kNumber, numberBytes(2));
    EXPECT_EQ(readValue(first, Root::kCurrentUser, "Software\\Tavoliere", "Two").bytes, numberBytes(2));
    EXPECT_EQ(readValue(second, Root::kCurrentUser, "Software\\Tavoliere", "One").bytes, numberBytes(1));
}

TEST_F(Registry_, WhatAStoreObjectHasReadGivesWayToEveryLaterChangeOfTheFile) {
    FileRegistry reader = reopen();
    FileRegistry other = reopen();
    const std::string path = "Software\\Tavoliere";
    writeValue(reader, Root::kCurrentUser, path, "Volume", ValueType::kNumber, numberBytes(1));
    ASSERT_EQ(readValue(reader, Root::kCurrentUser, path, "Volume").bytes, numberBytes(1));

    // A file of the very same size and time, as another store writing within one clock tick makes.
    const auto writtenAt = std::filesystem::last_write_time(location_.currentUserFile);
    // Only one digit of the text differs, 01000000 against 02000000, so the size stays the same.
    // With the time put back below, the inode and the change time are what still give the new file
    // away.
    writeValue(other, Root::kCurrentUser, path, "Volume", ValueType::kNumber, numberBytes(2));
    std::filesystem::last_write_time(location_.currentUserFile, writtenAt);
    EXPECT_EQ(readValue(reader, Root::kCurrentUser, path, "Volume").bytes, numberBytes(2));

    // Edited in place by hand.
    std::ofstream(location_.currentUserFile, std::ios::app) << "Added=number:03000000\n";
    // The appended line belongs to the last key in the file, so this relies on Software\Tavoliere
    // being written last. The inode is unchanged here; size and times tell.
    EXPECT_EQ(readValue(reader, Root::kCurrentUser, path, "Added").bytes, numberBytes(3));

    // Removed.
    std::filesystem::remove(location_.currentUserFile);
    // A removed file counts as an empty store, so the key itself is missing and the remembered
    // hive must not be used.
    EXPECT_EQ(readValue(reader, Root::kCurrentUser, path, "Volume").status, Status::kKeyNotFound);
    writeValue(reader, Root::kCurrentUser, path, "After", ValueType::kNumber, numberBytes(4));
    // The key exists again because the write created it, so only the value is missing. Volume
    // would be back if the writer had saved its old hive.
    EXPECT_EQ(readValue(other, Root::kCurrentUser, path, "Volume").status, Status::kValueNotFound)
        << "a write after the removal starts from the empty store";
}

TEST_F(Registry_, TwoProcessesWritingAtOnceLoseNothing) {
    constexpr int kValuesEach = 40;
    // Runs once in each process and opens its store there, after the fork, so the two share no
    // store object and meet only in the files. Both create the same key, which must succeed for
    // whichever comes second.
    auto writeMany = [this](const std::string& prefix) {
        FileRegistry store = reopen();
        KeyHandle key = kNoKey;
        bool ok = store.createKey(Root::kCurrentUser, "Software\\Shared", key) == Status::kSuccess;
        for (int i = 0; ok && i < kValuesEach; ++i) {
            ok = store.setValue(key, prefix + std::to_string(i), ValueType::kNumber,
                                numberBytes(static_cast<std::uint32_t>(i))) == Status::kSuccess;
        }
        return ok && store.closeKey(key) == Status::kSuccess;
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit ends the child at once. A normal return would run the rest of the test and the
    // fixture's cleanup a second time, on folders the parent still uses.
    if (child == 0) {
        ::_exit(writeMany("child") ? 0 : 1);
    }
    // Not an ASSERT, which would return before waitpid and leave the child unreaped.
    EXPECT_TRUE(writeMany("parent"));
    int childStatus = -1;
    ASSERT_EQ(::waitpid(child, &childStatus, 0), child);
    // The exit code means something only after a normal exit, so WIFEXITED is tested first; a
    // child killed by a signal fails here.
    EXPECT_TRUE(WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 0);

    FileRegistry store = reopen();
    for (const std::string prefix : {"child", "parent"}) {
        // All 80 values must be there. A read-modify-write without the lock could save a hive read
        // before the other process's latest change.
        for (int i = 0; i < kValuesEach; ++i) {
            EXPECT_EQ(
                readValue(store, Root::kCurrentUser, "Software\\Shared", prefix + std::to_string(i)).bytes,
                numberBytes(static_cast<std::uint32_t>(i)))
                << prefix << i;
        }
    }
}

TEST_F(Registry_, CorruptFileIsReportedLeftUntouchedAndDoesNotAffectTheOtherRoot) {
    const std::string corrupt = "tavoliere registry 1\n[Software]\nPATH=string:zz\n";
    writeFile(location_.localMachineFile, corrupt);
    FileRegistry store = reopen();

    KeyHandle key = kNoKey;
    EXPECT_EQ(store.openKey(Root::kLocalMachine, "Software", Access::kRead, key), Status::kStoreCorrupt);
    const std::string error = store.lastError();
    EXPECT_NE(error.find(location_.localMachineFile.string()), std::string::npos) << error;
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;

    // Changing this root would mean replacing text that could not be read, so both calls must fail
    // and leave the file as it is for mending by hand.
    EXPECT_EQ(store.createKey(Root::kLocalMachine, "Other", key), Status::kStoreCorrupt);
    EXPECT_EQ(store.deleteKey(Root::kLocalMachine, "Software"), Status::kStoreCorrupt);
    EXPECT_EQ(readFile(location_.localMachineFile), corrupt) << "nothing overwritten";

    // The roots live in separate files, so the damaged one must not block the other.
    writeValue(store, Root::kCurrentUser, "Software", "Fine", ValueType::kNumber, numberBytes(3));
    EXPECT_EQ(readValue(store, Root::kCurrentUser, "Software", "Fine").bytes, numberBytes(3));
}

TEST_F(Registry_, WriteReplacesTheFileSoAnEarlierReaderSeesTheWholeOldText) {
    FileRegistry store = reopen();
    writeValue(store, Root::kCurrentUser, "Software", "Old", ValueType::kNumber, numberBytes(1));
    const std::string oldText = readFile(location_.currentUserFile);

    // Opened before the second write, so it stays on the old inode after the rename gives the path
    // a new one. Writing in place would show up here as changed text.
    std::ifstream earlierReader(location_.currentUserFile, std::ios::binary);
    writeValue(store, Root::kCurrentUser, "Software", "New", ValueType::kBinary, Bytes(4096, 0x5A));
    std::ostringstream seen;
    seen << earlierReader.rdbuf();
    EXPECT_EQ(seen.str(), oldText);
    EXPECT_EQ(readValue(store, Root::kCurrentUser, "Software", "New").bytes, Bytes(4096, 0x5A));

    // The temporary file sits beside the store while it is written; after a successful rename no
    // such name may remain.
    for (const auto& entry : std::filesystem::directory_iterator(location_.currentUserFile.parent_path())) {
        EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << "left behind: " << entry.path();
    }
}

// Keeps this process from writing files past `bytes` (SIGXFSZ ignored, so writes fail with EFBIG).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) : oldSignal_(std::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limited = old_;
        // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without privileges.
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        // Last, after the limit is lifted: in the other order a large write in between could raise
        // the signal with its default action, which ends the process.
        std::signal(SIGXFSZ, oldSignal_);
    }
    // A copy would restore the limit when it is destroyed, while the original is still meant to
    // hold it.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit old_{};
    void (*oldSignal_)(int);
};

TEST_F(Registry_, FailedWriteKeepsTheOldFileAndReportsTheError) {
    FileRegistry store = reopen();
    writeValue(store, Root::kCurrentUser, "Software", "Old", ValueType::kNumber, numberBytes(1));
    const std::string oldText = readFile(location_.currentUserFile);

    KeyHandle key = kNoKey;
    ASSERT_EQ(store.openKey(Root::kCurrentUser, "Software", Access::kReadWrite, key), Status::kSuccess);
    {
        // Leaves room for 16 bytes more than the old text, while the new value alone needs 8192
        // hex digits. The temporary file is therefore opened and begun, and the write fails
        // partway. The limit covers the whole process, so the block ends it before the remaining
        // checks.
        const FileSizeLimit limit(oldText.size() + 16);
        EXPECT_EQ(store.setValue(key, "New", ValueType::kBinary, Bytes(4096, 0x5A)), Status::kStoreIoError);
    }
    EXPECT_NE(store.lastError().find("registry store"), std::string::npos) << store.lastError();
    EXPECT_EQ(store.closeKey(key), Status::kSuccess);
    // The failure comes before the rename, so the store's path still names the old file.
    EXPECT_EQ(readFile(location_.currentUserFile), oldText);
    EXPECT_EQ(readValue(store, Root::kCurrentUser, "Software", "New").status, Status::kValueNotFound)
        << "the failed value is not kept in memory either";
    // The failed save must also remove its half-written temporary file.
    for (const auto& entry : std::filesystem::directory_iterator(location_.currentUserFile.parent_path())) {
        EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << "left behind: " << entry.path();
    }
}

TEST_F(Registry_, StoreThatCannotBeCreatedDeniesWriting) {
    writeFile(folder_ / "plain-file", "not a folder");
    // The store's folder is a plain file, so nothing can be created below it, whatever rights the
    // account has; permission bits would not stop a test run as root.
    FileRegistry store(StoreLocation{folder_ / "plain-file" / "registry.txt", location_.localMachineFile});
    KeyHandle key = kNoKey;
    EXPECT_EQ(store.createKey(Root::kCurrentUser, "Software", key), Status::kAccessDenied);
    // Opening a path below a plain file fails with ENOTDIR. Only ENOENT means an empty store, so
    // this is an error and not a root key without content.
    EXPECT_EQ(store.openKey(Root::kCurrentUser, "", Access::kReadWrite, key), Status::kStoreIoError)
        << "the file cannot even be read";
}

TEST_F(Registry_, MissingFileIsAnEmptyStoreWhoseRootKeyOpens) {
    FileRegistry store = reopen();
    KeyHandle key = kNoKey;
    ASSERT_EQ(store.openKey(Root::kLocalMachine, "", Access::kRead, key), Status::kSuccess);
    // The old entry shows that subKeyNames replaces the list instead of adding to it.
    std::vector<std::string> names{"stale"};
    EXPECT_EQ(store.subKeyNames(key, names), Status::kSuccess);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(store.closeKey(key), Status::kSuccess);
    // Opening for reading must not save the empty store it starts from.
    EXPECT_FALSE(std::filesystem::exists(location_.localMachineFile)) << "reading creates nothing";
}

}  // namespace
}  // namespace registry
