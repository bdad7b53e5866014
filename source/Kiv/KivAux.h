// The host-side settings of the UI movie runtime that the program sets before
// the runtime starts, so far the folder of its font list and font files; and
// the calls the game makes of a running movie: its input events, variables
// and functions. As yet no movie runs: no event is queued, no variable is
// read and no function called.
#pragma once

// The folder is a game path (backslashes, as the game writes it) and is
// copied; a longer folder than the runtime keeps is cut.
void KivAuxSetFontPath(const char* folder);
// "" until set.
const char* KivAuxGetFontPath();

// Queues an input event for the movie while its input is enabled; false
// when it is not.
bool KivQueueButtonEvent(int code, int state, int data);
// The text of the movie variable at the path ("_global.a.b"), cut to the
// capacity; false when there is none.
bool KivGetVariable(const char* path, char* text, int capacity);
// Calls the movie function at the path; false when there is none.
bool KivCallFunction(const char* path);
