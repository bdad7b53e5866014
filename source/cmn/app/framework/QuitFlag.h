// The program's quit flag: once raised, the main loop leaves after the
// current session ends.
#pragma once

void RequestQuit();
bool QuitRequested();
// Only for a fresh start of the shell; nothing in the running game lowers it.
void ClearQuitRequest();
