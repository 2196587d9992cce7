/*
 * Checks which paths defaultStoreLocation gives for the two root files, with ScopedEnv setting the
 * environment for one test or one pass of a loop.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <string>

#include "registry.h"
#include "scoped_env.h"

namespace registry {
namespace {

using test_support::ScopedEnv;

TEST(DefaultStoreLocation, PerUserFileFollowsXdgConfigHome) {
    const ScopedEnv xdg("XDG_CONFIG_HOME", "/tmp/cfg-home");
    EXPECT_EQ(defaultStoreLocation().currentUserFile, "/tmp/cfg-home/tavoliere/registry.txt");
}

TEST(DefaultStoreLocation, UnsetOrRelativeXdgConfigHomeFallsBackToDotConfig) {
    const ScopedEnv home("HOME", "/home/giocatore");
    // Unset, relative and empty must all be ignored in favour of .config under HOME.
    for (const char* xdg : {static_cast<const char*>(nullptr), "relative/cfg", ""}) {
        const ScopedEnv config("XDG_CONFIG_HOME", xdg);
        EXPECT_EQ(defaultStoreLocation().currentUserFile, "/home/giocatore/.config/tavoliere/registry.txt")
            << (xdg == nullptr ? "unset" : xdg);
    }
}

TEST(DefaultStoreLocation, WithoutHomeTheAccountsOwnHomeIsUsed) {
    const ScopedEnv home("HOME", nullptr);
    const ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    // With both variables unset the expected path comes from the password database, so the test
    // holds for whichever account runs it.
    const passwd* account = ::getpwuid(::getuid());
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(defaultStoreLocation().currentUserFile,
              std::filesystem::path(account->pw_dir) / ".config" / "tavoliere" / "registry.txt");
}

TEST(DefaultStoreLocation, SystemFileIsInTheBuiltInFolder) {
    EXPECT_EQ(defaultStoreLocation().localMachineFile,
              std::filesystem::path(TAVOLIERE_SYSTEM_REGISTRY_DIR) / "registry.txt");
}

}  // namespace
}  // namespace registry
