// The cache of loose files: entries are made when a file starts loading and
// dropped with a failed load or the last reference. Only loaded files (of
// directory loads) carry a name copy in their extra value, and their bytes
// belong to the file layer's allocator.
#include "file/manager/FileCache.h"

#include "file/cmn/FileServices.h"
#include "file/cmn/FileSync.h"
#include "file/manager/Loader.h"

namespace Fsm {

using FileSystem::AllocatorRole;
using FileSystem::Loader;

namespace {

// Gives a loaded file's bytes back to the file layer, with the lock held.
void ReturnLoadedFile(AssetEntry& entry)
{
    // Only entries carrying a name copy in extra are loaded files. Their bytes go to FileFree, and
    // data is cleared so DropData later frees nothing.
    if (!entry.extra) return;
    FileFree(entry.data);
    entry.data = nullptr;
}

} // namespace

// The table is made at once with room for twice cacheSize.
FileCache::FileCache(int cacheSize) { CreateTable(cacheSize); }

FileCache::~FileCache() { Close(); }

// Opening a path loads that file into the cache without taking a reference. Without a routine,
// this waits until the load is done.
bool FileCache::Open(const char* path, int flags, VorAllocator* allocator, Completion completion, void* user,
                     std::uint8_t priority)
{
    void* data = nullptr;
    return Serve(path, flags, allocator, nullptr, false, completion, user, priority, &data);
}

void* FileCache::Load(const char* name, int flags, VorAllocator* allocator, std::uint32_t* size, bool takeReference,
                      Completion completion, void* user, std::uint8_t priority)
{
    void* data = nullptr;
    Serve(name, flags, allocator, size, takeReference, completion, user, priority, &data);
    return data;
}

// The search-path lookup and the size query run before the lock is taken. A file larger than 32
// bits of size is refused.
bool FileCache::BeginLoad(const char* name, int flags, VorAllocator* allocator, bool async, std::uint8_t priority)
{
    Loader* loader = Loader::Instance();
    char path[FileSystem::kSearchPathBuffer];
    std::uint64_t size = 0;
    if (!loader || !loader->FindOnSearchPath(name, path) || !GetFileInfo(path, kFileModeRead | kFileModeLookup, &size) ||
        size > UINT32_MAX)
        return false;
    if (!allocator) allocator = Loader::GetAllocator(AllocatorRole::DiskHandler);
    {
        Guard guard(*this);
        AssetEntry* entry = nullptr;
        // The entry is made here, not in Serve, so an unknown name is first checked on disk.
        switch (table_.Add(name, &entry)) {
        case AssetTable::AddResult::Added: break;
        case AssetTable::AddResult::Present: return true;  // someone else's load: joined by the caller
        default: return false;
        }
        entry->size = static_cast<std::uint32_t>(size);
        entry->storedSize = entry->size;
        entry->stored = true;
        entry->loading = true;
        entry->owned = true;
        entry->owner = allocator;
    }
    // The whole file is read under the cache's name for it. It is owned by the allocator recorded
    // in the entry.
    FileSystem::LoadSpec load = FileSystem::LoadSpec::File(path, name).From(allocator, flags).At(priority);
    LoadAndPublish(load, name, async);
    return true;
}

// A failed file is removed from the table, so a later request looks for it on disk again.
void FileCache::LoadFailed(AssetEntry& entry) { table_.Remove(&entry); }

// The order matters. Loaded-file bytes go back to the file layer and data is cleared, DropData
// frees owned bytes, the name copy is freed, and only then is the entry removed.
void FileCache::Unreferenced(AssetEntry& entry)
{
    ReturnLoadedFile(entry);
    DropData(entry);
    FileSystem::FreeFor(AllocatorRole::DiskHandler, entry.extra);
    table_.Remove(&entry);
}

// The request is served synchronously, with no routine and no reference, and then copied into the
// record. The record's routine is called here in every case.
bool FileCache::LoadRequest(const LoadRequestRecord& record)
{
    void* data = nullptr;
    std::uint32_t size = 0;
    // The size Serve reports is the one CopyOut checks against the record's capacity.
    if (!Serve(record.name, record.flags, nullptr, &size, false, nullptr, nullptr, record.priority, &data)) {
        Refuse(record.completion, record.user, record.name);
        return false;
    }
    return CopyOut(record, data, size);
}

void FileCache::Close()
{
    {
        Guard guard(*this);
        // Loaded-file bytes go back to the file layer under the lock. ClearEntries then waits out
        // loads and frees owned bytes and name copies.
        table_.ForEach(ReturnLoadedFile);
    }
    ClearEntries();
}

// Called with the lock held. A name already present is refused. The new entry starts with one
// reference, held by the caller.
AssetEntry* FileCache::AddHeld(const char* name, void* data, std::uint32_t size)
{
    AssetEntry* entry = nullptr;
    if (!data || table_.Add(name, &entry) != AssetTable::AddResult::Added) return nullptr;
    entry->data = data;
    entry->size = size;
    entry->storedSize = size;
    entry->stored = true;
    entry->refCount = 1;
    return entry;
}

bool FileCache::AddEntry(const char* name, void* data, std::uint32_t size)
{
    Guard guard(*this);
    AssetEntry* entry = AddHeld(name, data, size);
    if (!entry) return false;
    entry->owned = true;
    // The cache owns these bytes, so the last release frees them with the disk-handler allocator.
    entry->owner = Loader::GetAllocator(AllocatorRole::DiskHandler);
    return true;
}

bool FileCache::AddLoadedFile(const char* name, void* data, std::uint32_t size)
{
    // The name copy is made before the lock is taken, and it is freed again if the add fails.
    char* copy = FileSystem::CopyText(AllocatorRole::DiskHandler, name, "filename");
    if (!copy) return false;
    Guard guard(*this);
    AssetEntry* entry = AddHeld(name, data, size);
    if (!entry) {
        FileSystem::FreeFor(AllocatorRole::DiskHandler, copy);
        return false;
    }
    // These bytes are not owned. The name copy in extra marks them as a loaded file for
    // ReturnLoadedFile.
    entry->extra = copy;
    return true;
}

bool FileCache::IsShared(const char* name)
{
    Guard guard(*this);
    const AssetEntry* entry = table_.Find(name);
    // True only with two or more references. An entry that is missing or has one reference gives
    // false.
    return entry && entry->refCount > 1;
}

void* FileCache::Detach(const char* name)
{
    Guard guard(*this);
    AssetEntry* entry = table_.Find(name);
    // An entry still loading is refused, because Publish will look it up by name.
    if (!entry || entry->loading) return nullptr;
    void* data = entry->data;
    FileSystem::FreeFor(AllocatorRole::DiskHandler, entry->extra);
    // The entry leaves the table without its bytes being freed; the caller receives them.
    table_.Remove(entry);
    return data;
}

} // namespace Fsm
