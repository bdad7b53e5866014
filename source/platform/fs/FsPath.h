// Translation of the game's paths into host paths. Game paths are written as
// on the game's own system: backslashes or slashes, an optional drive prefix,
// names in any case.
#pragma once

#include <string>

namespace platform {

// Turns a game path into the host path of the same file:
// - "\" becomes "/";
// - "X:" names a drive of the drive table, "null:" or no prefix a path relative
//   to the installation folder, and a path starting with a separator starts at
//   the root of the installation drive;
// - "." components are dropped and ".." goes up one component, never above
//   the folder the path starts from (as at the root of a drive);
// - every component that exists on disk under a name differing only in case
//   takes that name (the exact name first, else the first in byte order);
//   components that do not exist keep the given case, so new files are made
//   as named in the resolved folder.
// Fails (FsLastError) for a network path ("\\server\..."), a ":" after the
// prefix, and a drive that is not mapped.
bool FsResolvePath(const char* gamePath, std::string& hostPath);

} // namespace platform
