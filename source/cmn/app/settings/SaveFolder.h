// The save folder: "QOR06" in the user's data folder ($XDG_DATA_HOME, else
// ~/.local/share), reached by the game's paths through the save drive, and
// made on first use.
#pragma once

// The drive the game's paths reach the user's data folder by.
constexpr char kSaveDrive = 'U';
// Room for the save folder's path and its zero.
constexpr int kSaveFolderSize = 260;

// Kind 1: the save folder's game path ("U:\QOR06\") into the buffer of
// kSaveFolderSize bytes, making the folder when missing; 0, or -1 (reported
// on the file channel, the buffer empty) when there is no data folder or the
// folder cannot be made. Any other kind writes nothing and returns kind - 1.
int GetSaveFolder(char* buffer, int kind);
