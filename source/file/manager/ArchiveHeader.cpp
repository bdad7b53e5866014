// Directories of archives kept open on disk, from ".bh" files or the
// archives' own headers.
#include "file/manager/ArchiveHeader.h"

#include "cmn/core/Pattern.h"
#include "cmn/core/Print.h"
#include "file/cmn/BigFileFormat.h"
#include "file/cmn/FileServices.h"
#include "file/cmn/FileSync.h"

#include <cstring>

namespace Fsm {

bool HeaderFileName(const char* path, char* buffer, std::size_t size)
{
    const char* tail = PathTail(path);
    // strchr finds the first dot of the tail, so "a.b.c" gives the stem "a"; with no dot the whole
    // tail is the stem.
    const char* dot = std::strchr(tail, '.');
    const std::size_t stem = dot ? static_cast<std::size_t>(dot - tail) : std::strlen(tail);
    // sizeof(".bh") is 4 with the terminator; the stem "menus" (5) needs a buffer of at least 9.
    if (stem + sizeof(".bh") > size) return false;
    std::memcpy(buffer, tail, stem);
    std::memcpy(buffer + stem, ".bh", sizeof(".bh"));
    return true;
}

bool ReadArchiveHeader(const char* path, int flags, VorAllocator* allocator, ArchiveHeader& header)
{
    // Reset first so separate is false and bytes null on every early failure.
    header = ArchiveHeader{};
    FileSystem::Loader* loader = FileSystem::Loader::Instance();
    if (!loader->FindOnSearchPath(path, header.archivePath) ||
        !GetFileInfo(header.archivePath, kFileModeRead | kFileModeLookup, &header.archiveSize)) {
        PrintToChannel(kPrintChFile, "Fsm: archive %s is not on the search paths\n", path);
        return false;
    }
    char headerName[FileSystem::kSearchPathBuffer];
    if (HeaderFileName(path, headerName, sizeof headerName) && loader->Exists(headerName)) {
        header.separate = true;
        // The allocator chosen here is recorded so FreeArchiveHeader frees the block through the
        // same one.
        header.allocator = allocator ? allocator : FileSystem::Loader::GetAllocator(FileSystem::AllocatorRole::Loader);
        header.length = loader->GetFileSize(headerName);
        header.bytes = loader->LoadFile(headerName, flags, header.allocator);
    } else {
        // Without a ".bh" file the header is read from the archive itself and later freed with
        // FileFree.
        header.bytes = ReadBigFileHeader(header.archivePath, flags | kFileAllocFlagTop, &header.length);
    }
    if (!header.bytes) {
        PrintToChannel(kPrintChFile, "Fsm: the header of %s cannot be read\n", path);
        return false;
    }
    int badEntry = -1;
    // badEntry stays -1 unless the check names an entry; it is printed as is.
    const BigFileStatus status = BigFileCheck(header.bytes, header.length, header.archiveSize, &badEntry);
    if (status != BigFileStatus::Ok) {
        PrintToChannel(kPrintChFile, "Fsm: the header of %s is refused: %s (entry %d)\n", path,
                       BigFileStatusText(status), badEntry);
        FreeArchiveHeader(header);
        return false;
    }
    return true;
}

void FreeArchiveHeader(ArchiveHeader& header)
{
    // The block is freed the way it was obtained, chosen by separate.
    if (header.separate) FileSystem::FreeBlock(header.allocator, header.bytes);
    else FileFree(header.bytes);
    header.bytes = nullptr;
    header.length = 0;
}

} // namespace Fsm
