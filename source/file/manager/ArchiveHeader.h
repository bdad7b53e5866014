// The directory of an archive kept open on disk: a separate header file
// (the archive's name with the extension ".bh") when the file manager can
// find one, else the archive's own header, checked against the archive's
// size before any entry is served.
#pragma once

#include "file/manager/Loader.h"

#include <cstddef>
#include <cstdint>

class VorAllocator;

namespace Fsm {

struct ArchiveHeader {
    void* bytes = nullptr;
    std::uint32_t length = 0;
    bool separate = false;             // a ".bh" file, from the allocator below
    VorAllocator* allocator = nullptr;
    std::uint64_t archiveSize = 0;
    char archivePath[FileSystem::kSearchPathBuffer] = {};  // the archive on the search paths
};

// The name after the last separator with everything from its first "."
// replaced by ".bh" ("fe/menus.bnd" gives "menus.bh"); false when it does
// not fit the buffer.
bool HeaderFileName(const char* path, char* buffer, std::size_t size);
// False (told on the file channel) when the archive is not on the search
// paths, or its header cannot be read or is refused.
bool ReadArchiveHeader(const char* path, int flags, VorAllocator* allocator, ArchiveHeader& header);
void FreeArchiveHeader(ArchiveHeader& header);

} // namespace Fsm
