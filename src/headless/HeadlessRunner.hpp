#pragma once

#include "app/CommandLine.hpp"

// The headless front end: runs the game with no window or sound at a fixed frame time of 1/--fps for
// --frames frames, or until the game quits. Returns the program's exit status (0 normal end or quit,
// 2 for data that does not load).
int runHeadless(const CommandLine& commandLine);
