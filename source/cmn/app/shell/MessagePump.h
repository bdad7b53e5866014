// The message pump and the main window's procedure: one window event per
// pump, handed to the current application.
#pragma once

#include "platform/window/Window.h"

// Takes at most one event. None: 0. Quit or Destroy: raises the quit flag and
// returns the event's number. Any other: MainWindowProc's result.
int PumpMessages();

// Handles one window event; calls into the application are skipped while
// none is current. The close box does nothing: only the game itself, a quit
// request or the window's destruction ends the program. Results: 1 for
// SetCursor (the cursor is set), else 0.
int MainWindowProc(const platform::WindowEvent& event);
