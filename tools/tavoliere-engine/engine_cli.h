#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace engine_cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitBatchLineFailed = 1;
inline constexpr int kExitUsage = 2;

// Runs the command line (without the program name); returns the exit status.
int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace engine_cli
