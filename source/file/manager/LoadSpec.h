// FileSystem::LoadSpec: what one disk load of the file manager reads and
// where its bytes go, the argument of FileSystem::Loader::LoadFromDisk. A
// spec starts from what is read (File, Range or Request) and adds the
// optional parts by name:
//
//   LoadSpec::File(path, name).From(allocator, flags).Then(routine, user).At(priority)
#pragma once

#include "file/cmn/FileNode.h"
#include "file/manager/FileHandler.h"

#include <cstdint>

class VorAllocator;

namespace FileSystem {

// The name prefix of the blocks that loads of a range of an open archive
// allocate.
constexpr const char* kHandleLoadPrefix = "FileSystem::LoadFromHandle::";

// A load by the manager's load records: a file found on a search path, a
// range of a container file opened by name, or a range of an open file.
struct LoadSpec {
    // A file found on a search path (Loader::FindOnSearchPath), read whole.
    static LoadSpec File(const char* path, const char* name);
    // size bytes at offset of an open file, which stays open.
    static LoadSpec Range(FileNode* file, const char* name, std::uint64_t offset, std::uint32_t size);
    // The read of an entry of an open archive into a load request's buffer,
    // with the request's flags, routine and priority.
    static LoadSpec Request(const Fsm::LoadRequestRecord& record, FileNode* file, std::uint64_t offset,
                            std::uint32_t size);

    // A block the manager allocates from the allocator (null: the loader
    // role) with the allocation flags, named prefix + name.
    LoadSpec& From(VorAllocator* blockAllocator, int allocationFlags, const char* prefix = "File::")
    {
        allocator = blockAllocator;
        flags = allocationFlags;
        allocationPrefix = prefix;
        return *this;
    }
    // Into the caller's buffer of capacity bytes.
    LoadSpec& Into(void* buffer, std::uint32_t bytes)
    {
        destination = buffer;
        capacity = bytes;
        return *this;
    }
    // In the background; the routine is told once.
    LoadSpec& Then(Fsm::Completion routine, void* routineUser)
    {
        completion = routine;
        user = routineUser;
        return *this;
    }
    LoadSpec& At(std::uint8_t requestPriority)
    {
        priority = requestPriority;
        return *this;
    }

    const char* path = nullptr;          // the file to open; null with an open file
    const char* name = nullptr;          // reported to the routine and matched by CancelLoad; null: path
    const char* allocationPrefix = "File::";
    FileNode* file = nullptr;            // an open file: read at offset, never closed here
    bool container = false;              // path names a container read at offset
    std::uint64_t offset = 0;
    std::uint32_t size = 0;              // bytes of a container or open-file range
    void* destination = nullptr;         // null: the manager allocates
    std::uint32_t capacity = 0;          // bytes the destination holds
    VorAllocator* allocator = nullptr;   // for the manager's block; null: the loader role
    int flags = 0;
    Fsm::Completion completion = nullptr;  // null: synchronous
    void* user = nullptr;
    std::uint8_t priority = Fsm::kOpenPriority;
};

inline LoadSpec LoadSpec::File(const char* path, const char* name)
{
    LoadSpec load;
    load.path = path;
    load.name = name;
    return load;
}

inline LoadSpec LoadSpec::Range(FileNode* file, const char* name, std::uint64_t offset, std::uint32_t size)
{
    LoadSpec load;
    load.file = file;
    load.name = name;
    load.offset = offset;
    load.size = size;
    return load;
}

inline LoadSpec LoadSpec::Request(const Fsm::LoadRequestRecord& record, FileNode* file, std::uint64_t offset,
                                  std::uint32_t size)
{
    return Range(file, record.name, offset, size)
        .Into(record.destination, record.capacity)
        .From(nullptr, record.flags)
        .Then(record.completion, record.user)
        .At(record.priority);
}

} // namespace FileSystem
