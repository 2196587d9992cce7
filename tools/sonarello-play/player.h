#pragma once

#include <csignal>

#include "options.h"

namespace sonarello_play {

// Set by the program's SIGINT and SIGTERM handler: the play stops at its next turn.
extern volatile std::sig_atomic_t interrupted;

// Plays the file as `options` ask (or renders it with renderTo), on one instance of the component;
// the program's exit code: 0 done, 1 the file or the player failed, 2 a value was refused, 130
// interrupted.
int run(const Options& options);

}  // namespace sonarello_play
