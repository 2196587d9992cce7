/*
 * Appends owned copies of the program and arguments for each call; the answer never depends on
 * them.
 */
#include "recording_program_launcher.h"

namespace shell {

StartResult RecordingProgramLauncher::startProgram(std::string_view program,
                                                   const std::vector<std::string>& arguments) {
    calls_.push_back(Call{std::string(program), arguments});
    return result_;
}

}  // namespace shell
