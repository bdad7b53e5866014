// Fsm::EntryHandler: the base of the file handlers that keep their names in
// an asset table: look-ups, reference counts, and the serving of an entry
// whose bytes are loaded on first use, with later callers of a load in
// flight queued behind it and completed with it.
//
// The table is guarded by the handler's lock, since loads complete on the
// I/O threads. The lock is never held across a file call or a routine.
#pragma once

#include "file/manager/AssetTable.h"
#include "file/manager/FileHandler.h"
#include "file/manager/Loader.h"

#include "cmn/core/CriticalSection.h"

#include <cstdint>

namespace Fsm {

class EntryHandler : public FileHandler {
public:
    bool Exists(const char* name) override;
    std::uint32_t EntrySize(const char* name) override;
    std::uint32_t GetAlignment(const char* name) override;
    // Gives back one reference of the entry holding the data; the last one
    // lets the handler drop the bytes (Unreferenced).
    bool Release(void* data) override;

    int EntryCount();
    // The entry's reference count; -1 when there is no such entry.
    int References(const char* name);

protected:
    EntryHandler();
    ~EntryHandler() override;

    // Room for twice the count.
    bool CreateTable(int entries);
    // A new table of the entries of a directory that passed BigFileCheck;
    // given the whole archive, entries that hold Squonk streams are marked
    // packed with their unpacked size.
    bool FillTable(const void* directory, std::size_t length, const unsigned char* packedArchive);
    // Waits out the loads in flight, frees the bytes the handler owns and
    // the table.
    void ClearEntries();

    // The entry's bytes: delivered at once when loaded; else a load begun
    // (BeginLoad) or joined. With a routine the caller is completed once,
    // here or when the load ends, and data receives null; without one this
    // waits. False when the entry is missing or its load fails (a routine
    // is then called with false).
    bool Serve(const char* name, int flags, VorAllocator* allocator, std::uint32_t* size, bool takeReference,
               Completion completion, void* user, std::uint8_t priority, void** data);
    // Starts loading the bytes of the name, called without the lock: marks
    // the entry loading and, synchronous or not, ends with Publish. False
    // when nothing could be started.
    virtual bool BeginLoad(const char* name, int flags, VorAllocator* allocator, bool async,
                           std::uint8_t priority) = 0;
    // Ends the entry's load with its outcome and completes its waiters.
    void Publish(const char* name, void* data, bool success);
    // The outcome of a failed load, with the lock held: the entry stays,
    // without bytes, unless a handler drops it.
    virtual void LoadFailed(AssetEntry& entry);
    // The last reference went, with the lock held: owned bytes are freed.
    virtual void Unreferenced(AssetEntry& entry);
    // Frees the entry's bytes when owned, with the lock held.
    static void DropData(AssetEntry& entry);

    // Copies the bytes into the record's destination and completes it; false
    // (the routine told) when they do not fit.
    static bool CopyOut(const LoadRequestRecord& record, const void* data, std::uint32_t size);
    // Completes a caller that asked for something missing.
    static void Refuse(Completion completion, void* user, const char* name);

    // Reads the entry's bytes as described and publishes the outcome under
    // the name: at once, or from the I/O thread when async.
    void LoadAndPublish(FileSystem::LoadSpec& load, const char* name, bool async);

private:
    // The completion routine of an asynchronous LoadAndPublish; the user
    // value is the handler.
    static void Published(void* user, void* data, const char* name, bool success);

protected:
    class Guard : public CriticalSectionLock {
    public:
        explicit Guard(EntryHandler& handler) : CriticalSectionLock(handler.lock_) {}
    };

    CriticalSection lock_;
    AssetTable table_;

private:
    bool AnyLoading();
};

} // namespace Fsm
