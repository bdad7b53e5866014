// The configuration record of the file layer, and the allocator through which
// every block of the layer is taken.
#pragma once

#include <cstddef>
#include <cstdint>

// Kinds of the option nodes handed to a FileAllocator.
enum FileAllocOptionKind : std::int32_t {
    kFileAllocName = 1,         // value: the allocation's name (const char*)
    kFileAllocAlignment = 2,    // value: the alignment in bytes
    kFileAllocTop = 4,          // value 1: allocate from the top of the heap
    kFileAllocSourceFile = 5,  // value: the source file name (const char*)
    kFileAllocSourceLine = 6,  // value: the source line
};

struct FileAllocOption {
    std::int32_t kind;
    std::intptr_t value;
    const FileAllocOption* next;
};

// The allocator object of FileServices. Blocks are freed through the current
// allocator, so it is installed before the layer starts and kept while it runs.
class FileAllocator {
public:
    virtual void* Allocate(std::size_t size, const FileAllocOption* options) = 0;
    virtual void Free(void* block, const FileAllocOption* options) = 0;

protected:
    ~FileAllocator() = default;
};

// Allocation flags of the memory system that file buffers honour.
constexpr int kFileAllocFlagTop = 0x100;
constexpr int kFileAllocFlagAligned = 0x400;

constexpr std::int32_t kFileServicesSize = 80;

// One program-wide record; the counts are read when the file system starts,
// the allocator, chunk size and buffer alignment whenever they are used.
struct FileServices {
    std::int32_t size = kFileServicesSize;
    FileAllocator* allocator = nullptr;  // null: the memory system's MemAllocNamed and MemFree
    std::int32_t openFiles = 8;
    std::int32_t requests = 128;
    std::int32_t searchPaths = 2;
    std::int32_t searchPathText = 1024;
    std::int32_t devices = 28;
    std::int32_t ioThreadStack = 0;      // 0: the system's default
    std::int32_t reserved[2] = {};
    std::int32_t chunkSize = 8192;       // largest step of a chunked read
    std::int32_t bufferAlignment = 128;  // asked for file buffers with kFileAllocFlagAligned
    std::int32_t rest[6] = {};
};
static_assert(sizeof(FileServices) == kFileServicesSize);

// Copies the current record into the caller's, whose size field says how big
// it is: a larger record is cleared first and receives 80 bytes, a smaller one
// its size.
void GetDefaultServices(FileServices* record);
// Replaces the current record with at most 80 bytes of the given one; a
// shorter record leaves the rest cleared.
void SetFileServices(const FileServices* record);

// The layer's chunk size, at least 1.
std::uint32_t FileChunkSize();

// Allocates through the current allocator with an option list of the source
// position, the name, the buffer alignment (flags with kFileAllocFlagAligned)
// and allocation from the top (kFileAllocFlagTop). A size of 0 gets a block
// of one byte, so an empty file still has one. Null when the size cannot be
// had.
void* FileAlloc(std::uint64_t size, const char* name, int flags, const char* sourceFile, int sourceLine);
void FileFree(void* block);
