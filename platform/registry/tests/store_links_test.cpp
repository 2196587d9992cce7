/*
 * Checks how the file-backed registry treats symbolic links found at its own paths. The tests
 * plant links in a fresh folder, write through a FileRegistry and then inspect the disk directly,
 * so a misplaced write shows even when the returned status looks right. A link at the temporary or
 * lock name must not lead a write to its target, while a link at the store's own path must be
 * followed and kept. A loop of links leads to no file, so there the call has to fail with both
 * links still in place.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "file_registry.h"
#include "temp_store.h"
#include "value_calls.h"

namespace registry {
namespace {

using testing::readValue;
using testing::TempStore;
using testing::writeValue;

struct PlantedLinkCase {
    const char* name;
    std::string linkSuffix;  // added to the store file's name
    bool targetExists;
    Status writeStatus;
};

void PrintTo(const PlantedLinkCase& row, std::ostream* out) { *out << row.name; }

class PlantedLink : public TempStore, public ::testing::WithParamInterface<PlantedLinkCase> {};

// A link where the store puts its temporary or its lock, pointing at a file of someone else's.
TEST_P(PlantedLink, NeverHasItsTargetTouched) {
    const PlantedLinkCase& row = GetParam();
    FileRegistry store = reopen();
    // This first write makes the store's folder, without which create_symlink below would throw,
    // and it runs before the link is in the way.
    writeValue(store, Root::kCurrentUser, "Software", "Old", ValueType::kNumber, numberBytes(1));
    const std::filesystem::path victim = folder_ / "victim";
    if (row.targetExists) {
        writeFile(victim, "not the registry's\n");
    }
    std::filesystem::path link = location_.currentUserFile;
    // Appends without a separator, so registry.txt becomes registry.txt.lock; /= would name a
    // child of the file instead.
    link += row.linkSuffix;
    // The first write may have left a file at this name, and create_symlink throws when the name
    // is taken. With nothing there, remove just returns false.
    std::filesystem::remove(link);
    std::filesystem::create_symlink(victim, link);

    KeyHandle key = kNoKey;
    ASSERT_EQ(store.openKey(Root::kCurrentUser, "Software", Access::kReadWrite, key), Status::kSuccess);
    EXPECT_EQ(store.setValue(key, "New", ValueType::kNumber, numberBytes(2)), row.writeStatus)
        << store.lastError();
    if (row.writeStatus != Status::kSuccess) {
        EXPECT_NE(store.lastError().find(link.string()), std::string::npos) << store.lastError();
    }
    EXPECT_EQ(store.closeKey(key), Status::kSuccess);

    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // In the dangling case the victim must still be missing: creating a file through the link
    // would have made it.
    EXPECT_EQ(std::filesystem::exists(victim), row.targetExists);
    if (row.targetExists) {
        EXPECT_EQ(readFile(victim), "not the registry's\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    TemporaryAndLock, PlantedLink,
    ::testing::Values(PlantedLinkCase{"TemporaryAtThePidName", ".tmp-" + std::to_string(::getpid()), true,
                                      Status::kSuccess},
                      PlantedLinkCase{"DanglingLock", ".lock", false, Status::kStoreIoError}),
    [](const ::testing::TestParamInfo<PlantedLinkCase>& row) { return std::string(row.param.name); });

struct StoreLinkCase {
    const char* name;
    // Empty stands for the target's absolute path, which is not known until SetUp has made the
    // folder.
    std::filesystem::path linkTarget;  // relative ones are read from the store's folder
    bool targetExists;
};

void PrintTo(const StoreLinkCase& row, std::ostream* out) { *out << row.name; }

class StoreKeptAsLink : public TempStore, public ::testing::WithParamInterface<StoreLinkCase> {};

// As a dotfile manager keeps it: the store's path is a link into another folder.
TEST_P(StoreKeptAsLink, IsWrittenThroughAndStaysALink) {
    const StoreLinkCase& row = GetParam();
    const std::filesystem::path dotfiles = folder_ / "dotfiles";
    const std::filesystem::path target = dotfiles / "registry.txt";
    std::filesystem::create_directories(dotfiles);
    std::filesystem::create_directories(location_.currentUserFile.parent_path());
    if (row.targetExists) {
        writeFile(target, "tavoliere registry 1\n[Software]\nOld=number:01000000\n");
    }
    // A relative target such as ../dotfiles/registry.txt is resolved from the link's own folder,
    // user, and so reaches the same file as the absolute form.
    const std::filesystem::path linkTarget = row.linkTarget.empty() ? target : row.linkTarget;
    std::filesystem::create_symlink(target, dotfiles / "current");  // for a chain of two links
    std::filesystem::create_symlink(linkTarget, location_.currentUserFile);

    FileRegistry store = reopen();
    writeValue(store, Root::kCurrentUser, "Software", "New", ValueType::kNumber, numberBytes(2));

    EXPECT_TRUE(std::filesystem::is_symlink(location_.currentUserFile));
    EXPECT_EQ(std::filesystem::read_symlink(location_.currentUserFile), linkTarget);
    // The number 2 is stored low byte first, as 02000000.
    EXPECT_NE(readFile(target).find("New=number:02000000\n"), std::string::npos) << readFile(target);
    FileRegistry reader = reopen();
    EXPECT_EQ(readValue(reader, Root::kCurrentUser, "Software", "New").bytes, numberBytes(2));
    // Old survives only if the existing target was read through the link before the new value was
    // saved.
    EXPECT_EQ(readValue(reader, Root::kCurrentUser, "Software", "Old").status,
              row.targetExists ? Status::kSuccess : Status::kValueNotFound);
    EXPECT_TRUE(std::filesystem::is_symlink(dotfiles / "current"));
    // A temporary could be left beside the link or beside its target, so both folders are
    // searched.
    for (const auto& folder : {dotfiles, location_.currentUserFile.parent_path()}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos)
                << "left behind: " << entry.path();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    LinkForms, StoreKeptAsLink,
    ::testing::Values(StoreLinkCase{"Absolute", {}, true},
                      StoreLinkCase{"Relative", "../dotfiles/registry.txt", true},
                      StoreLinkCase{"ChainOfTwo", "../dotfiles/current", true},
                      StoreLinkCase{"TargetNotWrittenYet", "../dotfiles/registry.txt", false}),
    [](const ::testing::TestParamInfo<StoreLinkCase>& row) { return std::string(row.param.name); });

// registry.txt and other.txt point at each other, so following either never ends at a file. The
// exact failure status is left open. is_symlink does not follow links, so it still works on the
// loop.
TEST_F(TempStore, StoreLinkThatLoopsIsAnErrorNotAReplacedLink) {
    std::filesystem::create_directories(location_.currentUserFile.parent_path());
    const std::filesystem::path other = location_.currentUserFile.parent_path() / "other.txt";
    std::filesystem::create_symlink(other, location_.currentUserFile);
    std::filesystem::create_symlink(location_.currentUserFile, other);

    FileRegistry store = reopen();
    KeyHandle key = kNoKey;
    EXPECT_NE(store.createKey(Root::kCurrentUser, "Software", key), Status::kSuccess);
    EXPECT_FALSE(store.lastError().empty());
    EXPECT_TRUE(std::filesystem::is_symlink(location_.currentUserFile));
    EXPECT_TRUE(std::filesystem::is_symlink(other));
}

}  // namespace
}  // namespace registry
