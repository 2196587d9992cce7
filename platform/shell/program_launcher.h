#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shell {

enum class StartResult {
    kStarted,        // the program runs on by itself; nobody waits for it
    kNotAbsolute,    // not an absolute path: no search through PATH or the current folder
    kNotFound,       // no file of that name (or an empty name)
    kNotExecutable,  // a folder, or a file without execute permission
    kFailed,         // the system refused to start it
};

// Starts programs by their exact path. The path is one program name even when it holds spaces;
// arguments go to it as given. No shell runs and no text is split into words.
class ProgramLauncher {
  public:
    virtual ~ProgramLauncher() = default;
    virtual StartResult startProgram(std::string_view program, const std::vector<std::string>& arguments) = 0;
};

// The real launcher: a detached process (local-encoding paths).
class ProcessLauncher final : public ProgramLauncher {
  public:
    StartResult startProgram(std::string_view program, const std::vector<std::string>& arguments) override;
};

ProgramLauncher& systemProgramLauncher();

// True for an ordinary file of exactly that name (a link to one counts); false for folders and
// for names that do not exist.
bool fileExists(std::string_view path);

// True for an ordinary file this process may execute.
bool isExecutable(std::string_view path);

}  // namespace shell
