// Files of the user's own that lie outside the game's paths: the folders the
// XDG base directories name for the user's settings and data, and the
// replacement of a whole file that a crash cannot leave torn. These take host
// paths, not game paths.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// $XDG_CONFIG_HOME, else $HOME/.config; an unset or relative variable counts
// as missing. "" when neither can be had.
std::string FsUserConfigFolder();
// $XDG_DATA_HOME, else $HOME/.local/share; the same rules.
std::string FsUserDataFolder();

// Makes the folder and every missing folder above it (mode 0700); an
// existing folder is no error. False (FsLastError says why) when one cannot
// be made.
bool FsMakeHostFolders(const std::string& folder);

// Replaces the file with the bytes: they are written to "<path>.tmp" and
// synced, which is then renamed over the file and the folder synced, so the
// file holds either its old bytes or the new ones, whenever the process
// ends. False when any step fails; the old file is then left as it was.
bool FsReplaceHostFile(const std::string& path, const void* data, std::size_t size);
// The temporary file FsReplaceHostFile writes first.
std::string FsReplacementPath(const std::string& path);

// The whole file into the text; false when it cannot be read (a missing
// file: FsError::NotFound).
bool FsReadHostFile(const std::string& path, std::string& bytes);
// Renames the file; false when that fails.
bool FsRenameHostFile(const std::string& from, const std::string& to);
bool FsHostFileExists(const std::string& path);

} // namespace platform
