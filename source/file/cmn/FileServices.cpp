// The current FileServices record and allocation through its allocator.
#include "file/cmn/FileServices.h"

#include "cmn/core/MemHelpers.h"
#include "cmn/core/VorMemory.h"

#include <algorithm>
#include <climits>

namespace {

// The record read by FileChunkSize, FileAlloc and FileFree. Only SetFileServices replaces it.
FileServices g_current;

// What the memory system takes when no allocator is installed.
void* AllocateFromMemorySystem(std::size_t size, const FileAllocOption* options)
{
    // MemAllocNamed takes an int size. Any alignment option sets the aligned flag, whatever its
    // value, while the top option counts only when nonzero. The source file and line options are
    // not passed on.
    if (size > static_cast<std::size_t>(INT_MAX)) return nullptr;
    const char* name = "File";
    int flags = 0;
    for (const FileAllocOption* option = options; option; option = option->next) {
        if (option->kind == kFileAllocName) name = reinterpret_cast<const char*>(option->value);
        else if (option->kind == kFileAllocAlignment) flags |= kFileAllocFlagAligned;
        else if (option->kind == kFileAllocTop && option->value) flags |= kFileAllocFlagTop;
    }
    return MemAllocNamed(static_cast<int>(size), name, flags);
}

} // namespace

void GetDefaultServices(FileServices* record)
{
    // A non-positive size counts as 0 and copies nothing. A record larger than FileServices is
    // zeroed first, so its extra bytes end as 0. A smaller one receives only its own leading
    // bytes.
    const std::size_t wanted = record->size > 0 ? static_cast<std::size_t>(record->size) : 0;
    if (wanted > sizeof(FileServices)) MemZero(record, wanted);
    MemCopy(record, &g_current, std::min(wanted, sizeof(FileServices)));
}

void SetFileServices(const FileServices* record)
{
    const std::size_t given = record->size > 0 ? static_cast<std::size_t>(record->size) : 0;
    // A shorter record leaves the rest of the current one zeroed rather than stale. The size field
    // is then set to kFileServicesSize whatever the caller gave.
    if (given < sizeof(FileServices)) MemZero(&g_current, sizeof(FileServices));
    MemCopy(&g_current, record, std::min(given, sizeof(FileServices)));
    g_current.size = kFileServicesSize;
}

std::uint32_t FileChunkSize()
{
    // A chunk size of 0 or below becomes 1, so chunked reads always make progress.
    return g_current.chunkSize > 0 ? static_cast<std::uint32_t>(g_current.chunkSize) : 1;
}

void* FileAlloc(std::uint64_t size, const char* name, int flags, const char* sourceFile, int sourceLine)
{
    if (size > SIZE_MAX) return nullptr;
    // The options form a stack chain: line, source file, name, then alignment if aligned was
    // asked, then top if top was asked. Without the aligned flag, name links straight to top or to
    // nothing. The chain is valid only during the Allocate call, and a size of 0 asks for 1 byte.
    FileAllocOption top{kFileAllocTop, 1, nullptr};
    FileAllocOption alignment{kFileAllocAlignment, g_current.bufferAlignment, (flags & kFileAllocFlagTop) ? &top : nullptr};
    FileAllocOption named{kFileAllocName, reinterpret_cast<std::intptr_t>(name),
                          (flags & kFileAllocFlagAligned) ? &alignment : alignment.next};
    FileAllocOption file{kFileAllocSourceFile, reinterpret_cast<std::intptr_t>(sourceFile), &named};
    FileAllocOption line{kFileAllocSourceLine, sourceLine, &file};
    const std::size_t bytes = std::max<std::size_t>(static_cast<std::size_t>(size), 1);
    return g_current.allocator ? g_current.allocator->Allocate(bytes, &line) : AllocateFromMemorySystem(bytes, &line);
}

void FileFree(void* block)
{
    if (!block) return;
    // The block goes to whichever allocator is current at the time of the free. The services
    // should therefore not change between a block's FileAlloc and its FileFree.
    if (g_current.allocator) g_current.allocator->Free(block, nullptr);
    else MemFree(block);
}
