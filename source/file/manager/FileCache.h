// Fsm::FileCache: the disk file handler in the manager's slot 0, a cache of
// loose files found on the search paths. A file is loaded into the cache by
// Open (or by a Load of a name it does not hold) and shared, counted, until
// its last reference is given back.
#pragma once

#include "file/manager/EntryHandler.h"

namespace Fsm {

class FileCache : public EntryHandler {
public:
    // Room for twice cacheSize files.
    explicit FileCache(int cacheSize);
    ~FileCache() override;
    bool IsCreated() const { return table_.IsCreated(); }

    // Finds the file and loads it into the cache (in the background with a
    // routine, which then receives the block); false when it is missing.
    bool Open(const char* path, int flags, VorAllocator* allocator, Completion completion, void* user,
              std::uint8_t priority) override;
    void* Load(const char* name, int flags, VorAllocator* allocator, std::uint32_t* size, bool takeReference,
               Completion completion, void* user, std::uint8_t priority) override;
    // Copies a cached file into the caller's buffer.
    bool LoadRequest(const LoadRequestRecord& record) override;
    void Close() override;

    // Slots 12 to 14. Puts an outside block (from the disk-handler
    // allocator; the cache frees it with its last reference) in the cache
    // with one reference; false when the name is taken or the table full.
    virtual bool AddEntry(const char* name, void* data, std::uint32_t size);
    // More than one reference.
    virtual bool IsShared(const char* name);
    // Drops one reference and the entry; its data, now the caller's (a
    // loaded file's goes back with FileFree).
    virtual void* Detach(const char* name);

    // Puts a file the file layer read whole (FileReadWhole) in the cache
    // with one reference and a copy of its name ("filename"); the cache gives
    // the bytes back with FileFree. False when the name is taken, the table
    // is full or the copy cannot be had.
    bool AddLoadedFile(const char* name, void* data, std::uint32_t size);

protected:
    bool BeginLoad(const char* name, int flags, VorAllocator* allocator, bool async, std::uint8_t priority) override;
    void LoadFailed(AssetEntry& entry) override;
    void Unreferenced(AssetEntry& entry) override;

private:
    // A new entry holding the data with one reference; null when the name is
    // taken or the table full. With the lock held.
    AssetEntry* AddHeld(const char* name, void* data, std::uint32_t size);
};

} // namespace Fsm
