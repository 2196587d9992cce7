/*
 * Ends the process without running destructors or exit handlers, after flushing C output.
 */
#include "end_program.h"

#include <cstdio>
#include <cstdlib>

namespace controls {

void EndProgram() {
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
}

}  // namespace controls
