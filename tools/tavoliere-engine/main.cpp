/*
 * Connects engine_cli::Run to the process's arguments, standard streams and exit status.
 */
#include <iostream>

#include "engine_cli.h"

int main(int argc, char** argv) {
    return engine_cli::Run({argv + 1, argv + argc}, std::cin, std::cout, std::cerr);
}
