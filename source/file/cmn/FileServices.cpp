// The current FileServices record and allocation through its allocator.
#include "file/cmn/FileServices.h"

#include "cmn/core/MemHelpers.h"
#include "cmn/core/VorMemory.h"

#include <algorithm>
#include <climits>

namespace {

FileServices current;

// What the memory system takes when no allocator is installed.
void* AllocateFromMemorySystem(std::size_t size, const FileAllocOption* options)
{
    if (size > static_cast<std::size_t>(INT_MAX)) return nullptr;
    const char* name = "File";
    int flags = 0;
    for (const FileAllocOption* option = options; option; option = option->next) {
        if (option->kind == FILE_ALLOC_NAME) name = reinterpret_cast<const char*>(option->value);
        else if (option->kind == FILE_ALLOC_ALIGNMENT) flags |= FILE_ALLOC_FLAG_ALIGNED;
        else if (option->kind == FILE_ALLOC_TOP && option->value) flags |= FILE_ALLOC_FLAG_TOP;
    }
    return MemAllocNamed(static_cast<int>(size), name, flags);
}

} // namespace

void GetDefaultServices(FileServices* record)
{
    const std::size_t wanted = record->size > 0 ? static_cast<std::size_t>(record->size) : 0;
    if (wanted > sizeof(FileServices)) MemZero(record, wanted);
    MemCopy(record, &current, std::min(wanted, sizeof(FileServices)));
}

void SetFileServices(const FileServices* record)
{
    const std::size_t given = record->size > 0 ? static_cast<std::size_t>(record->size) : 0;
    if (given < sizeof(FileServices)) MemZero(&current, sizeof(FileServices));
    MemCopy(&current, record, std::min(given, sizeof(FileServices)));
    current.size = FILE_SERVICES_SIZE;
}

std::uint32_t FileChunkSize()
{
    return current.chunkSize > 0 ? static_cast<std::uint32_t>(current.chunkSize) : 1;
}

void* FileAlloc(std::uint64_t size, const char* name, int flags, const char* sourceFile, int sourceLine)
{
    if (size > SIZE_MAX) return nullptr;
    FileAllocOption top{FILE_ALLOC_TOP, 1, nullptr};
    FileAllocOption alignment{FILE_ALLOC_ALIGNMENT, current.bufferAlignment, (flags & FILE_ALLOC_FLAG_TOP) ? &top : nullptr};
    FileAllocOption named{FILE_ALLOC_NAME, reinterpret_cast<std::intptr_t>(name),
                          (flags & FILE_ALLOC_FLAG_ALIGNED) ? &alignment : alignment.next};
    FileAllocOption file{FILE_ALLOC_SOURCE_FILE, reinterpret_cast<std::intptr_t>(sourceFile), &named};
    FileAllocOption line{FILE_ALLOC_SOURCE_LINE, sourceLine, &file};
    const std::size_t bytes = std::max<std::size_t>(static_cast<std::size_t>(size), 1);
    return current.allocator ? current.allocator->Allocate(bytes, &line) : AllocateFromMemorySystem(bytes, &line);
}

void FileFree(void* block)
{
    if (!block) return;
    if (current.allocator) current.allocator->Free(block, nullptr);
    else MemFree(block);
}
