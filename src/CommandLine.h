// What the program does with its arguments before any window opens.
#pragma once

#include <optional>

// Handles --help, --version and --merge, and a start with no display to
// open the window on: the exit status then. nullopt when the window is to
// open (no arguments of ours; the toolkit's own pass through).
std::optional<int> RunCommandLine(int argc, char* argv[]);
