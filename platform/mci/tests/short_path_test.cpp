/*
 * Checks shortPathName on real files in a throwaway folder, judging a result by the file it
 * resolves to rather than by how the name looks. The fixture first points XDG_RUNTIME_DIR and
 * TMPDIR at folders of its own, so a test can prepare what the function will find there before
 * calling it. The helpers then take the returned name apart: its characters, a pass through
 * parseCommand, the target behind it and the folder holding it. The later tests look at lifetime:
 * how many links remain after many calls, and what is left once the process has exited.
 */
#include "short_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "mci_command.h"
#include "midi_writer.h"
#include "scoped_env.h"

namespace mci {
namespace {

// Counts the terminating zero too, so the longest name that fits has 66 characters.
constexpr std::uint32_t kBufferSize = 67;

struct Buffer {
    // Zero-filled, so the text is terminated even when a call or a read writes fewer bytes without
    // a terminator.
    char text[kBufferSize] = {};
};

// Every test uses its own private runtime folder and its own temporary folder.
class ShortPathTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        runtime = root_.path().toStdString() + "/run";
        temporary = root_.path().toStdString() + "/tmp";
        ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(temporary.c_str(), 01777), 0);
        // Set only now because the paths depend on the random root; any call to shortPathName must
        // come after this.
        runtimeDir_.emplace("XDG_RUNTIME_DIR", runtime.c_str());
        temporaryDir_.emplace("TMPDIR", temporary.c_str());
    }
    void TearDown() override {
        // QTemporaryDir cannot remove a name that is not valid in the locale's encoding.
        std::error_code ignored;
        std::filesystem::remove_all(root_.path().toStdString(), ignored);
        temporaryDir_.reset();
        runtimeDir_.reset();
    }

    // Creates missing parent folders and accepts existing ones, so asking twice for one name just
    // rewrites the file. Three bytes are enough, as these tests need the file to exist, not to
    // play.
    std::string makeFile(const std::string& relative) const {
        const std::filesystem::path path = root_.path().toStdString() + "/" + relative;
        std::filesystem::create_directories(path.parent_path());
        testing::writeFile(path, {1, 2, 3});
        return path;
    }

    // Follows links to the end and gives an empty string when anything on the way is missing. A
    // dangling link therefore never equals an existing file, but two missing paths would compare
    // equal.
    static std::string canonical(const std::string& path) {
        char* resolved = ::realpath(path.c_str(), nullptr);
        std::string result = resolved != nullptr ? resolved : "";
        std::free(resolved);
        return result;
    }

    // The short name of `file`, checked to be a name the open command carries as it is and that
    // names the same file.
    static std::string playableName(const std::string& file) {
        Buffer buffer;
        const std::uint32_t length = shortPathName(file.c_str(), buffer.text, kBufferSize);
        const std::string name(buffer.text);
        // EXPECT rather than ASSERT throughout, since ASSERT returns without a value and this
        // function must return the name.
        EXPECT_GT(length, 0U);
        EXPECT_EQ(length, name.size());
        for (const char c : name) {
            // Leaves 0x21 to 0x7E without the two quote marks. A byte above 0x7F fails whether
            // char is signed (negative, so not above a space) or unsigned.
            EXPECT_TRUE(c > ' ' && c < 0x7F && c != '"' && c != '\'')
                << "byte " << static_cast<int>(static_cast<unsigned char>(c)) << " in " << name;
        }
        // The name goes in unquoted, so a character that splits or ends a word would change the
        // parsed name or give an error.
        const ParsedCommand parsed = parseCommand("open " + name + " type sequencer");
        EXPECT_EQ(static_cast<int>(parsed.error), static_cast<int>(Error::None)) << name;
        EXPECT_EQ(parsed.command.name, name);
        EXPECT_EQ(canonical(name), canonical(file)) << name;
        return name;
    }

    // Works on the text alone and does not follow the link, so it gives the folder of the link and
    // not that of the song.
    static std::string folderOf(const std::string& link) {
        return std::filesystem::path(link).parent_path().string();
    }

    // Counts dangling links as well, since a listing does not look at targets.
    static std::size_t entriesIn(const std::string& folder) {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
            ++count;
        }
        return count;
    }

    // lstat keeps a link from passing as the folder it leads to; the mask 077 demands that group
    // and others have no rights at all.
    static void expectPrivateFolder(const std::string& folder) {
        struct stat info {};
        ASSERT_EQ(::lstat(folder.c_str(), &info), 0) << folder;
        EXPECT_TRUE(S_ISDIR(info.st_mode)) << folder;
        EXPECT_EQ(info.st_uid, ::geteuid()) << folder;
        EXPECT_EQ(info.st_mode & 077, 0U) << folder;
    }

    // A link to a folder of this user's, planted at `planted` where a folder would be expected.
    void expectPlantedLinkRefused(const std::string& planted) const {
        const std::string decoy = temporary + "/decoy";
        ASSERT_EQ(::mkdir(decoy.c_str(), 0700), 0);
        ASSERT_EQ(::symlink(decoy.c_str(), planted.c_str()), 0);
        const std::string name = playableName(makeFile("with space.mid"));
        // Folders, not name prefixes: a fresh folder's random name may begin as the planted one does.
        EXPECT_NE(name.rfind(planted + "/", 0), 0U) << name;
        EXPECT_NE(name.rfind(decoy + "/", 0), 0U) << name;
        EXPECT_EQ(entriesIn(decoy), 0U);
        expectPrivateFolder(folderOf(name));
    }

    // The name another user could take first when the folder's name could be guessed.
    std::string predictableFolder() const {
        return temporary + "/tavoliere-mci-" + std::to_string(::geteuid());
    }

    std::string runtime;
    std::string temporary;

  private:
    QTemporaryDir root_{"/tmp/mciXXXXXX"};  // short, so the links fit the 67-character buffer
    // Empty until SetUp has made the folders; TearDown resets them in reverse order.
    std::optional<test_support::ScopedEnv> runtimeDir_;
    std::optional<test_support::ScopedEnv> temporaryDir_;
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

    // A second buffer, so that the comparison cannot pass on text left by the first call.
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
    // Strictly less, because the terminator needs the last place.
    ASSERT_LT(file.size(), kBufferSize);
    Buffer buffer;
    EXPECT_EQ(shortPathName(file.c_str(), buffer.text, kBufferSize), file.size());
    EXPECT_EQ(std::string(buffer.text), file);
}

TEST_F(ShortPathTest, ALongPathGetsALinkThatFits) {
    // The relative part alone has 40 + 1 + 40 + 1 + 10 = 92 characters and no spaces, so length is
    // the only reason for a link.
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
        // A non-zero first byte proves that the call itself writes the empty name.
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
    // A failed call counts the terminator and a successful one does not: a name of 40 characters
    // returns 40 when it fits and 41 when it does not.
    EXPECT_EQ(needed, length + 1);
    // The explicit size compares all eight bytes; without it the string would stop at the first
    // zero.
    EXPECT_EQ(std::string(small, sizeof small), std::string(sizeof small, '\0'));
}

TEST_F(ShortPathTest, ARuntimeFolderOpenToOthersIsPassedOver) {
    const std::string exposed = runtime + "/tavoliere-mci";
    ASSERT_EQ(::mkdir(exposed.c_str(), 0700), 0);
    // A separate chmod, because the umask would strip bits from the mode given to mkdir.
    ASSERT_EQ(::chmod(exposed.c_str(), 0777), 0);
    const std::string file = makeFile("with space.mid");
    Buffer buffer;
    ASSERT_GT(shortPathName(file.c_str(), buffer.text, kBufferSize), 0U);
    // rfind with position 0 tests only for a prefix, and the slash keeps a sibling folder with a
    // longer name from matching.
    EXPECT_NE(std::string(buffer.text).rfind(exposed + "/", 0), 0U) << buffer.text;
    EXPECT_EQ(canonical(buffer.text), canonical(file));
}

TEST_F(ShortPathTest, ANameTheCommandCannotCarryBecomesALinkThatParses) {
    const std::array<std::pair<const char*, std::string>, 7> cases{{
        {"tab", "con\ttab.mid"},
        {"newline", "riga\nnuova.mid"},
        {"carriage return and escape", "a\r\x1b[0m.mid"},
        {"quotes", "l'\"aria\".mid"},
        {"bytes that are not UTF-8", "m\xff\xfe\xc3.mid"},
        {"spaces", "My Music/la musica.mid"},
        {"long", std::string(40, 'd') + "/" + std::string(40, 'e') + "/musica.mid"},
    }};
    for (const auto& [what, relative] : cases) {
        SCOPED_TRACE(what);
        const std::string file = makeFile(relative);
        const std::string name = playableName(file);
        // The original path would fail as a command word or not fit, so getting it back unchanged
        // is an error.
        EXPECT_NE(name, file);
        expectPrivateFolder(folderOf(name));
    }
}

TEST_F(ShortPathTest, WithoutARuntimeFolderAFolderPlantedOpenToOthersIsRefused) {
    ::unsetenv("XDG_RUNTIME_DIR");
    // With the variable unset, the folder under TMPDIR is the one at stake. It has the right
    // owner, so its open mode alone must rule it out.
    const std::string planted = predictableFolder();
    ASSERT_EQ(::mkdir(planted.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(planted.c_str(), 0777), 0);
    const std::string name = playableName(makeFile("with space.mid"));
    EXPECT_NE(name.rfind(planted + "/", 0), 0U) << name;
    EXPECT_EQ(entriesIn(planted), 0U);
    expectPrivateFolder(folderOf(name));
}

TEST_F(ShortPathTest, ALinkPlantedAtTheRuntimeSubfolderIsRefusedAndItsTargetUntouched) {
    expectPlantedLinkRefused(runtime + "/tavoliere-mci");
}

TEST_F(ShortPathTest, WithoutARuntimeFolderALinkPlantedAtTheFolderNameIsRefusedAndItsTargetUntouched) {
    ::unsetenv("XDG_RUNTIME_DIR");
    expectPlantedLinkRefused(predictableFolder());
}

TEST_F(ShortPathTest, LinksAreBoundedAndTheOnesInUseStay) {
    const std::string first = playableName(makeFile("in uso.mid"));
    const std::string folder = folderOf(first);
    std::vector<std::string> recent;
    // Far more songs than links kept, so older links have to go while the first, named again at
    // every fourth song, must survive.
    for (int i = 0; i < 2000; ++i) {
        const std::string file = makeFile("songs/song " + std::to_string(i) + ".mid");
        Buffer buffer;
        ASSERT_GT(shortPathName(file.c_str(), buffer.text, kBufferSize), 0U) << file;
        recent.emplace_back(buffer.text);
        if (i % 4 == 0) {
            // A repeated play names the link it was given, which keeps it.
            Buffer again;
            // Passes the link, not the song: a link that already fits comes back unchanged, and
            // naming it counts as use.
            ASSERT_EQ(shortPathName(first.c_str(), again.text, kBufferSize), first.size());
            EXPECT_EQ(std::string(again.text), first);
        }
    }
    EXPECT_LE(entriesIn(folder), kKeptLinks);
    EXPECT_EQ(canonical(first), canonical(makeFile("in uso.mid")));
    // One place of the limit belongs to the first link, hence the minus one. With a limit of 100,
    // the loop would check songs 1901 to 1999.
    for (std::size_t i = recent.size() - (kKeptLinks - 1); i < recent.size(); ++i) {
        EXPECT_FALSE(canonical(recent[i]).empty()) << recent[i] << " of a recent play is gone";
    }
}

TEST_F(ShortPathTest, TheLinksAndTheirFolderGoWhenTheProcessEnds) {
    const std::string file = makeFile("alla fine.mid");
    std::array<int, 2> pipe{};
    ASSERT_EQ(::pipe(pipe.data()), 0);
    // The child makes the link and reports its name through the pipe, since the parent cannot
    // otherwise know what to look for after the exit.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe[0]);
        Buffer buffer;
        const std::uint32_t length = shortPathName(file.c_str(), buffer.text, kBufferSize);
        const bool sent = length > 0 && ::write(pipe[1], buffer.text, length) == static_cast<ssize_t>(length);
        std::exit(sent ? 0 : 1);  // an ordinary exit, which runs the clean-up
    }
    ::close(pipe[1]);
    Buffer received;
    // Reads at most 66 bytes so the last zero stays as terminator, which the child does not send.
    // With the parent's write end closed, a child that fails yields 0 here instead of blocking.
    const ssize_t length = ::read(pipe[0], received.text, kBufferSize - 1);
    ::close(pipe[0]);
    int status = -1;
    // Waiting comes before the checks below, because the clean-up runs during the child's exit and
    // may still be under way when the name arrives.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_GT(length, 0);
    const std::string link(received.text);
    struct stat info {};
    // lstat finds a link even if its target is gone, so failure means the link itself was removed.
    EXPECT_NE(::lstat(link.c_str(), &info), 0) << link << " outlived its process";
    EXPECT_NE(::lstat(folderOf(link).c_str(), &info), 0) << folderOf(link) << " outlived its process";
}

}  // namespace
}  // namespace mci
