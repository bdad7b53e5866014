// The host-side settings of the UI movie runtime that the program sets before
// the runtime starts: so far the folder of its font list and font files.
#pragma once

// The folder is a game path (backslashes, as the game writes it) and is
// copied; a longer folder than the runtime keeps is cut.
void KivAuxSetFontPath(const char* folder);
// "" until set.
const char* KivAuxGetFontPath();
