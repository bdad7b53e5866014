// Helpers shared by the files of the file-system layer; not for its callers.
#pragma once

// Defined only while the library's own sources compile.
#ifndef QOR_PLATFORM_FS_SOURCES
#error "platform/fs/FsInternal.h is internal to the platform's file-system layer"
#endif

#include "platform/fs/FsError.h"

#include <string>

namespace platform {

// Records the error of the calling thread; returns false so failure paths can
// end with "return FsFail(...)".
bool FsFail(FsError error);
// Records the error that errno holds.
bool FsFailFromErrno();
void FsSucceed();

// Letters compare ignoring case as the game's names do: ASCII only, other
// bytes are taken as they are.
char FsFoldCase(char c);
bool FsEqualNoCase(const std::string& a, const std::string& b);

// The host path of a folder and a name in it.
std::string FsJoin(const std::string& folder, const std::string& name);

} // namespace platform
