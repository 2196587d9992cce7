#include "short_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "midi_writer.h"
#include "scoped_env.h"

namespace mci {
namespace {

constexpr std::uint32_t kBufferSize = 67;

struct Buffer {
    char text[kBufferSize] = {};
};

// Every test uses its own private runtime folder.
class ShortPathTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        runtime = root_.path().toStdString() + "/run";
        ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
        runtimeDir_.emplace("XDG_RUNTIME_DIR", runtime.c_str());
    }

    std::string makeFile(const std::string& relative) {
        const std::filesystem::path path = root_.path().toStdString() + "/" + relative;
        std::filesystem::create_directories(path.parent_path());
        testing::writeFile(path, {1, 2, 3});
        return path;
    }

    static std::string canonical(const std::string& path) {
        char* resolved = ::realpath(path.c_str(), nullptr);
        std::string result = resolved != nullptr ? resolved : "";
        std::free(resolved);
        return result;
    }

    std::string runtime;

  private:
    QTemporaryDir root_{"/tmp/mciXXXXXX"};  // short, so the links fit the 67-character buffer
    std::optional<test_support::ScopedEnv> runtimeDir_;
};

TEST_F(ShortPathTest, APathWithSpacesBecomesALinkWithoutSpacesToTheSameFile) {
    const std::string file = makeFile("My Music/la musica.mid");
    Buffer buffer;
    const std::uint32_t length = shortPathName(file.c_str(), buffer.text, kBufferSize);
    const std::string shortName(buffer.text);
    ASSERT_GT(length, 0U);
    EXPECT_EQ(length, shortName.size());
    EXPECT_EQ(shortName.find(' '), std::string::npos);
    EXPECT_EQ(canonical(shortName), canonical(file));
    EXPECT_EQ(shortName.rfind(".mid"), shortName.size() - 4);

    Buffer again;
    EXPECT_EQ(shortPathName(file.c_str(), again.text, kBufferSize), length);
    EXPECT_EQ(std::string(again.text), shortName) << "the same file reuses its link";

    struct stat folder {};
    ASSERT_EQ(::lstat((runtime + "/tavoliere-mci").c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700U);
    EXPECT_EQ(folder.st_uid, ::geteuid());
}

TEST_F(ShortPathTest, APathWithoutSpacesThatFitsIsUnchanged) {
    const std::string file = makeFile("musica.mid");
    ASSERT_LT(file.size(), kBufferSize);
    Buffer buffer;
    EXPECT_EQ(shortPathName(file.c_str(), buffer.text, kBufferSize), file.size());
    EXPECT_EQ(std::string(buffer.text), file);
}

TEST_F(ShortPathTest, ALongPathGetsALinkThatFits) {
    const std::string file = makeFile(std::string(40, 'd') + "/" + std::string(40, 'e') + "/musica.mid");
    ASSERT_GE(file.size(), kBufferSize);
    Buffer buffer;
    const std::uint32_t length = shortPathName(file.c_str(), buffer.text, kBufferSize);
    ASSERT_GT(length, 0U);
    EXPECT_LT(length, kBufferSize);
    EXPECT_EQ(canonical(buffer.text), canonical(file));
}

TEST_F(ShortPathTest, AMissingFileGivesZeroAndTheEmptyName) {
    for (const std::string& missing :
         {std::string("/no/such/file.mid"), runtime + "/gone with spaces.mid", std::string()}) {
        Buffer buffer;
        buffer.text[0] = 'x';
        EXPECT_EQ(shortPathName(missing.c_str(), buffer.text, kBufferSize), 0U) << missing;
        EXPECT_EQ(buffer.text[0], '\0') << missing;
    }
}

TEST_F(ShortPathTest, ABufferTooSmallGetsTheSizeNeededAndStaysUntouched) {
    const std::string file = makeFile("la musica.mid");
    Buffer full;
    const std::uint32_t length = shortPathName(file.c_str(), full.text, kBufferSize);
    ASSERT_GT(length, 0U);

    char small[8] = {};
    const std::uint32_t needed = shortPathName(file.c_str(), small, sizeof small);
    EXPECT_EQ(needed, length + 1);
    EXPECT_EQ(std::string(small, sizeof small), std::string(sizeof small, '\0'));
}

TEST_F(ShortPathTest, ARuntimeFolderOpenToOthersIsPassedOver) {
    const std::string exposed = runtime + "/tavoliere-mci";
    ASSERT_EQ(::mkdir(exposed.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(exposed.c_str(), 0777), 0);
    const std::string file = makeFile("with space.mid");
    Buffer buffer;
    ASSERT_GT(shortPathName(file.c_str(), buffer.text, kBufferSize), 0U);
    EXPECT_NE(std::string(buffer.text).rfind(exposed, 0), 0U) << buffer.text;
    EXPECT_EQ(canonical(buffer.text), canonical(file));
}

}  // namespace
}  // namespace mci
