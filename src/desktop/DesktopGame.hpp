#pragma once

#include "session/CommandLine.hpp"

// The desktop front end: the game in an SDL2 window drawn with OpenGL, with OpenAL sound, keyboard, mouse
// and gamepads, at the display's pace, from the first scene (or --scene) until the player quits, the game
// quits, --frames frames of the game have run (the window's frames behind a full-screen advertisement,
// where the game stands still, are none), or SIGINT / SIGTERM arrives. After the last frame it writes what
// was asked: --screenshot (a PNG of that frame), --record (the input timeline, for --headless --input) and
// --dump-state (the same state dump as the headless runner's). --input is the headless runner's only.
//
// Returns the program's exit status: 0 for every normal end (a signal included: settings are saved and
// closed first), 1 when there is no display or no window can be opened, or a file asked for cannot be
// written (found out before the game starts where possible), 2 for a bad option value or data that does
// not load.
//
// Desktop keys of its own, never seen by the game: F11 and Alt+Enter switch fullscreen, F3 switches debug
// drawing (the lanes and frame statistics).
int runDesktop(const CommandLine& commandLine);
