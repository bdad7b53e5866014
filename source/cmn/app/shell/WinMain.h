// The program entry: one copy of the game at a time, the command line, the
// application and its window, then the game until it quits.
#pragma once

// Returns the exit code: 0, also when another copy of the game runs already;
// 1 when the window cannot be made or the game cannot start (reported in a
// message box, or on stderr without a display).
int WinMain(const char* commandLine);

// Prepares the print channels, reads the command line, sets the UI runtime's
// font folder and runs the game until its main loop ends; false when the
// game could not start.
bool GameMain(int count, char** arguments);
