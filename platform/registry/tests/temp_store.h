#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "file_registry.h"

namespace registry::testing {

// A fresh folder holding both roots' files, removed afterwards.
class TempStore : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "registry-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        location_ = {folder_ / "user" / "registry.txt", folder_ / "system" / "registry.txt"};
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // A new store object on the same files, as another process would see them.
    [[nodiscard]] FileRegistry reopen() const { return FileRegistry(location_); }

    static std::string readFile(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void writeFile(const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    std::filesystem::path folder_;
    StoreLocation location_;
};

}  // namespace registry::testing
