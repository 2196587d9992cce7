/*
 * Checks which file paths the default location yields as XDG_CONFIG_HOME and HOME are set, unset
 * or unusable. Each test that changes the environment does so through a scoped object that
 * restores it, so the tests do not influence each other. Only paths are compared; no store is
 * opened.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "registry.h"

namespace registry {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied because the pointer from getenv() may no longer be valid once
        // the variable is changed.
        if (const char* old = std::getenv(name); old != nullptr) {
            old_ = old;
        }
        // A null value removes the variable, which differs from setting it to an empty string.
        if (value == nullptr) {
            ::unsetenv(name);
        } else {
            ::setenv(name, value, 1);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    // Not a copy: the text must outlive this object, as the string literals used here do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DefaultStoreLocation, PerUserFileFollowsXdgConfigHome) {
    const ScopedEnv xdg("XDG_CONFIG_HOME", "/tmp/cfg-home");
    EXPECT_EQ(defaultStoreLocation().currentUserFile, "/tmp/cfg-home/tavoliere/registry.txt");
}

TEST(DefaultStoreLocation, UnsetOrRelativeXdgConfigHomeFallsBackToDotConfig) {
    const ScopedEnv home("HOME", "/home/giocatore");
    // The cast gives the list one element type, since a bare nullptr would not match the strings.
    // The empty string counts as relative, so all three cases give the same path.
    for (const char* xdg : {static_cast<const char*>(nullptr), "relative/cfg", ""}) {
        const ScopedEnv config("XDG_CONFIG_HOME", xdg);
        EXPECT_EQ(defaultStoreLocation().currentUserFile, "/home/giocatore/.config/tavoliere/registry.txt")
            << (xdg == nullptr ? "unset" : xdg);
    }
}

TEST(DefaultStoreLocation, WithoutHomeTheAccountsOwnHomeIsUsed) {
    const ScopedEnv home("HOME", nullptr);
    const ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    // Looks up the account just as the code under test does, so the test does not depend on who
    // runs it.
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
