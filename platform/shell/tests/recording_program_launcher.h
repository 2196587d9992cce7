#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "program_launcher.h"

namespace shell {

// A test double: records each call and answers with a fixed result.
class RecordingProgramLauncher final : public ProgramLauncher {
  public:
    struct Call {
        std::string program;
        std::vector<std::string> arguments;
    };
    explicit RecordingProgramLauncher(StartResult result = StartResult::kStarted) : result_(result) {}
    StartResult startProgram(std::string_view program, const std::vector<std::string>& arguments) override;
    [[nodiscard]] const std::vector<Call>& calls() const { return calls_; }

  private:
    StartResult result_;
    std::vector<Call> calls_;
};

}  // namespace shell
