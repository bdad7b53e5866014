// Archives kept open on disk: a table of the directory, entries read from
// the open file on first use and kept until their last reference goes.
#include "file/manager/DiskBigFile.h"

#include "file/cmn/FileSync.h"
#include "file/manager/ArchiveHeader.h"
#include "file/manager/Loader.h"

namespace Fsm {

using FileSystem::AllocatorRole;
using FileSystem::Loader;


DiskBigFile::~DiskBigFile() { Close(); }

// Close first clears any earlier table and file.
bool DiskBigFile::Open(const char* path, int flags, VorAllocator* allocator, Completion completion, void* user,
                       std::uint8_t priority)
{
    Close();
    ArchiveHeader header;
    // No packed archive is passed to FillTable, so every entry is stored, with size equal to
    // stored size.
    bool opened = ReadArchiveHeader(path, flags, allocator, header);
    if (opened) {
        opened = FillTable(header.bytes, header.length, nullptr);
        FreeArchiveHeader(header);
        path_ = opened ? FileSystem::CopyText(AllocatorRole::DiskArchive, header.archivePath, "Fsm::diskbig filename")
                       : nullptr;
        file_ = path_ ? FileOpen(path_, kFileModeRead, priority) : nullptr;
        opened = file_ != nullptr;
        // Close undoes a partial open: the table, the path copy and any file.
        if (!opened) Close();
    }
    // The routine is told at once, on success and on failure alike.
    if (completion) completion(user, nullptr, path, opened);
    return opened;
}

// An entry at offset zero counts as absent here, even though the table holds it. Load and
// LoadRequest then refuse it.
bool DiskBigFile::Exists(const char* name)
{
    Guard guard(*this);
    const AssetEntry* entry = table_.Find(name);
    return entry && entry->offset != 0;
}

// Exists takes and lets go of the lock on its own. Serve then looks the entry up again.
void* DiskBigFile::Load(const char* name, int flags, VorAllocator* allocator, std::uint32_t* size,
                        bool takeReference, Completion completion, void* user, std::uint8_t priority)
{
    void* data = nullptr;
    if (!Exists(name)) {
        if (size) *size = 0;
        Refuse(completion, user, name);
        return nullptr;
    }
    Serve(name, flags, allocator, size, takeReference, completion, user, priority, &data);
    return data;
}

// The offset and size are copied under the lock. The read is issued after the lock is let go,
// since the lock is never held across a file call.
bool DiskBigFile::BeginLoad(const char* name, int flags, VorAllocator* allocator, bool async, std::uint8_t priority)
{
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
    {
        Guard guard(*this);
        AssetEntry* entry = table_.Find(name);
        if (!entry || !file_) return false;
        if (!allocator) allocator = Loader::GetAllocator(AllocatorRole::Loader);
        entry->loading = true;
        // The handler owns the block, so DropData later frees it with this same allocator.
        entry->owned = true;
        entry->owner = allocator;
        offset = entry->offset;
        size = entry->storedSize;
    }
    FileSystem::LoadSpec load = FileSystem::LoadSpec::Range(file_, name, offset, size)
                                    .From(allocator, flags, FileSystem::kHandleLoadPrefix)
                                    .At(priority);
    LoadAndPublish(load, name, async);
    return true;
}

// A request is answered from bytes already loaded, or else read straight into the record from the
// archive. The entry's cache is left untouched.
bool DiskBigFile::LoadRequest(const LoadRequestRecord& record)
{
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
    const void* cached = nullptr;
    bool found = false;
    {
        Guard guard(*this);
        const AssetEntry* entry = table_.Find(record.name);
        found = entry && entry->offset != 0 && file_;
        if (found) {
            // Bytes of an entry still loading are not used. The request reads from disk instead.
            cached = entry->loading ? nullptr : entry->data;
            offset = entry->offset;
            size = entry->storedSize;
        }
    }
    if (!found) {
        Refuse(record.completion, record.user, record.name);
        return false;
    }
    // Loaded bytes are copied out without a disk read.
    if (cached) return CopyOut(record, cached, size);
    if (record.size) *record.size = size;
    const bool delivered =
        Loader::Instance()->LoadFromDisk(FileSystem::LoadSpec::Request(record, file_, offset, size)) != nullptr;
    // Only a synchronous read that failed resets the size. With a routine, the size stays set.
    if (record.size && !delivered && !record.completion) *record.size = 0;
    return delivered;
}

void DiskBigFile::Close()
{
    // ClearEntries waits out loads in flight before the file they read from is closed.
    ClearEntries();
    if (file_) FileClose(file_, kOpenPriority);
    file_ = nullptr;
    FileSystem::FreeFor(AllocatorRole::DiskArchive, path_);
    path_ = nullptr;
}

} // namespace Fsm
