// Serving entries of an asset table: delivery, joining of loads in flight
// and reference counts.
#include "file/manager/EntryHandler.h"

#include "cmn/core/SquonkCodec.h"
#include "file/cmn/BigFileFormat.h"
#include "file/manager/Loader.h"

#include <cstring>

namespace Fsm {

namespace {

// Walk state for FillTable: the table being filled, the whole archive when entries may be packed,
// and whether an Add failed.
struct TableBuild {
    AssetTable* table;
    const unsigned char* packedArchive;
    bool full;
};

bool CountEntry(void* user, const char*, std::uint64_t, std::uint32_t)
{
    ++*static_cast<int*>(user);
    return true;
}

// Adds one directory entry. A name already present is skipped, so the first entry serves it. Full
// or NoMemory sets full and returns false.
bool AddEntry(void* user, const char* name, std::uint64_t offset, std::uint32_t size)
{
    auto& build = *static_cast<TableBuild*>(user);
    AssetEntry* entry = nullptr;
    const AssetTable::AddResult result = build.table->Add(name, &entry);
    // A name given twice is served from its first entry.
    if (result == AssetTable::AddResult::Present) return true;
    if (result != AssetTable::AddResult::Added) {
        build.full = true;
        return false;
    }
    entry->offset = offset;
    entry->storedSize = size;
    entry->size = size;
    entry->stored = true;
    // The Squonk size probe reads the entry's bytes within the whole archive. A non-zero result
    // marks the entry packed. For example, 400 stored bytes that unpack to 1000 give size 1000,
    // storedSize 400 and stored false; a zero result leaves the entry stored as is.
    if (build.packedArchive) {
        const std::uint32_t unpacked = SquonkCodec().GetUncompressedSize(build.packedArchive + offset, size);
        if (unpacked) {
            entry->size = unpacked;
            entry->stored = false;
        }
    }
    return true;
}

} // namespace

EntryHandler::EntryHandler() { lock_.Init(); }

EntryHandler::~EntryHandler()
{
    ClearEntries();
    lock_.Delete();
}

// Room for twice the entries, or 1 when the count is zero or negative; the table then rounds up to
// a power of two. For example, 5 entries give 10, then 16 buckets.
bool EntryHandler::CreateTable(int entries)
{
    Guard guard(*this);
    return table_.Create(entries > 0 ? entries * 2 : 1);
}

// The counting walk runs before the lock is taken. The table is sized for twice the count, e.g.
// 100 entries give 200, then 256 buckets. A failed fill leaves the handler with no table.
bool EntryHandler::FillTable(const void* directory, std::size_t length, const unsigned char* packedArchive)
{
    int count = 0;
    BigFileWalkEntries(directory, length, CountEntry, &count);
    Guard guard(*this);
    table_.Destroy();
    if (!table_.Create(count * 2)) return false;
    TableBuild build{&table_, packedArchive, false};
    BigFileWalkEntries(directory, length, AddEntry, &build);
    // On a failed fill, the partly built table is destroyed.
    if (build.full) table_.Destroy();
    return !build.full;
}

bool EntryHandler::AnyLoading()
{
    Guard guard(*this);
    bool loading = false;
    // Checks every entry, so an entry loading anywhere in the table keeps the handler busy.
    table_.ForEach([&](AssetEntry& entry) { loading = loading || entry.loading; });
    return loading;
}

void EntryHandler::ClearEntries()
{
    // The wait runs without the lock, because Publish must take the lock to end each load.
    FileSystem::WaitServicing([this] { return !AnyLoading(); });
    Guard guard(*this);
    table_.ForEach([](AssetEntry& entry) {
        DropData(entry);
        FileSystem::FreeFor(FileSystem::AllocatorRole::DiskHandler, entry.extra);
        entry.extra = nullptr;
    });
    table_.Destroy();
}

bool EntryHandler::Exists(const char* name)
{
    Guard guard(*this);
    return table_.Find(name) != nullptr;
}

std::uint32_t EntryHandler::EntrySize(const char* name)
{
    Guard guard(*this);
    const AssetEntry* entry = table_.Find(name);
    return entry ? entry->size : 0;
}

std::uint32_t EntryHandler::GetAlignment(const char* name)
{
    Guard guard(*this);
    const AssetEntry* entry = table_.Find(name);
    return entry ? AddressAlignment(entry->data) : 0;
}

int EntryHandler::EntryCount()
{
    Guard guard(*this);
    return table_.Count();
}

int EntryHandler::References(const char* name)
{
    Guard guard(*this);
    const AssetEntry* entry = table_.Find(name);
    return entry ? entry->refCount : -1;
}

// A linear scan by data pointer, since the table is keyed by name. The first entry holding that
// pointer takes the release.
bool EntryHandler::Release(void* data)
{
    if (!data) return false;
    Guard guard(*this);
    AssetEntry* owner = nullptr;
    table_.ForEach([&](AssetEntry& entry) {
        if (!owner && entry.data == data) owner = &entry;
    });
    if (!owner) return false;
    // The count is clamped at zero. Releasing an entry already at zero still calls Unreferenced.
    if (--owner->refCount <= 0) {
        owner->refCount = 0;
        Unreferenced(*owner);
    }
    return true;
}

// Only owned bytes are freed. Unowned bytes are just forgotten, and the pointer is cleared either
// way.
void EntryHandler::DropData(AssetEntry& entry)
{
    if (entry.owned && entry.data) FileSystem::FreeBlock(entry.owner, entry.data);
    entry.data = nullptr;
    entry.owned = false;
}

void EntryHandler::Unreferenced(AssetEntry& entry) { DropData(entry); }

// References taken by waiters queued behind the load are dropped, because those waiters are told
// of the failure.
void EntryHandler::LoadFailed(AssetEntry& entry) { entry.refCount = 0; }

void EntryHandler::Refuse(Completion completion, void* user, const char* name)
{
    if (completion) completion(user, nullptr, name, false);
}

// Each pass decides under the lock and acts outside it, then loops. begun allows only one
// BeginLoad: if the entry still has no bytes after its own load, the call fails. For example, an
// unloaded entry gives kBegin; a synchronous load publishes the bytes, and the next pass gives
// kDeliver. An asynchronous load leaves the entry loading, so the next pass queues the caller.
bool EntryHandler::Serve(const char* name, int flags, VorAllocator* allocator, std::uint32_t* size,
                         bool takeReference, Completion completion, void* user, std::uint8_t priority, void** data)
{
    *data = nullptr;
    if (size) *size = 0;
    for (bool begun = false;;) {
        enum { kDeliver, kQueued, kWait, kBegin, kFail } next;
        void* bytes = nullptr;
        {
            Guard guard(*this);
            AssetEntry* entry = table_.Find(name);
            if (entry && entry->data && !entry->loading) {
                next = kDeliver;
            } else if (entry && entry->loading) {
                // A caller without a routine waits and retries. A caller with a routine is queued,
                // and only a failed queue ends the call in failure.
                next = completion ? (AddWaiter(*entry, this, completion, user) ? kQueued : kFail) : kWait;
            } else {
                next = begun ? kFail : kBegin;
            }
            if (next == kDeliver || next == kQueued) {
                // A queued caller gets its reference now, before the bytes exist.
                if (takeReference) ++entry->refCount;
                if (size) *size = entry->size;
                bytes = entry->data;
            }
        }
        switch (next) {
        case kDeliver:
            if (completion) completion(user, bytes, name, true);
            else *data = bytes;
            return true;
        case kQueued:
            return true;
        case kWait:
            // The wait ends once the load has ended or the entry is gone. The predicate takes the
            // lock itself.
            FileSystem::WaitServicing([&] {
                Guard guard(*this);
                const AssetEntry* entry = table_.Find(name);
                return !entry || !entry->loading;
            });
            break;
        case kBegin:
            begun = true;
            if (!BeginLoad(name, flags, allocator, completion != nullptr, priority)) {
                Refuse(completion, user, name);
                return false;
            }
            break;
        case kFail:
            Refuse(completion, user, name);
            return false;
        }
    }
}

// The waiters are taken off the entry under the lock and completed after it is let go, so their
// routines run without the lock held.
void EntryHandler::Publish(const char* name, void* data, bool success)
{
    AsyncHandlerRecord* waiters = nullptr;
    {
        Guard guard(*this);
        AssetEntry* entry = table_.Find(name);
        // An entry removed meanwhile has no waiters left to complete.
        if (!entry) return;
        entry->loading = false;
        waiters = TakeWaiters(*entry);
        if (success) entry->data = data;
        else LoadFailed(*entry);
    }
    CompleteWaiters(waiters, data, name, success);
}

void EntryHandler::Published(void* user, void* data, const char* name, bool success)
{
    static_cast<EntryHandler*>(user)->Publish(name, data, success);
}

// An asynchronous load hands Published and this handler to the loader, and its return value is not
// used. A synchronous load publishes at once, with success meaning non-null bytes.
void EntryHandler::LoadAndPublish(FileSystem::LoadSpec& load, const char* name, bool async)
{
    if (async) {
        load.completion = Published;
        load.user = this;
        FileSystem::Loader::Instance()->LoadFromDisk(load);
    } else {
        void* data = FileSystem::Loader::Instance()->LoadFromDisk(load);
        Publish(name, data, data != nullptr);
    }
}

// The bytes must fit the record's capacity. For example, 300 bytes against a capacity of 256 copy
// nothing, set the size to 0 and call the routine with null and false.
bool EntryHandler::CopyOut(const LoadRequestRecord& record, const void* data, std::uint32_t size)
{
    const bool fits = data && record.destination && size <= record.capacity;
    if (fits) std::memcpy(record.destination, data, size);
    if (record.size) *record.size = fits ? size : 0;
    if (record.completion) record.completion(record.user, fits ? record.destination : nullptr, record.name, fits);
    return fits;
}

} // namespace Fsm
