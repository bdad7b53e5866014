// The pool of load slots and the chain of requests of each load. The pool's
// lock guards every slot field; chain routines take it, so the main thread
// never sees a step half-made. A request's routine is attached when it is
// issued, so a chain never recurses however fast its steps complete.
#include "file/cmn/AsyncLoad.h"

#include "cmn/core/CriticalSection.h"
#include "cmn/core/Thread.h"
#include "cmn/core/TimerCallbacks.h"
#include "file/cmn/FileLayer.h"
#include "file/cmn/FileLayerInternal.h"
#include "file/cmn/FileRequest.h"
#include "file/cmn/FileServices.h"

#include <algorithm>
#include <cassert>
#include <new>

namespace {

constexpr LoadId kGenerationStep = 256;

struct LoadSlot {
    LoadId id;                    // the index alone while the slot is free
    LoadSlot* nextFree;
    std::uint32_t total;          // bytes read so far
    bool waited;
    bool cancelled;
    bool loaderAllocates;
    bool closesFile;              // false for a range of the caller's open file
    void* block;                  // what the loader allocated, null before
    LoadCompletion completion;
    FileRequestId current;        // the request in flight, 0 when none
    FileNode* file;
    std::uint64_t offset;         // of the next chunk
    std::uint32_t remaining;
    unsigned char* writePosition;
    int flags;                    // for the loader's block
    std::uint32_t chunk;
};

struct Pool {
    LoadSlot* slots = nullptr;
    int count = 0;
    LoadSlot* freeList = nullptr;
};

Pool g_pool;
// Program-wide, so that ids of slots reused after a new set-up still differ.
LoadId g_generation = 0;

// Lives as long as the program: late chain routines may still take it.
CriticalSection& PoolLock()
{
    struct Holder {
        Holder() { section.Init(); }
        CriticalSection section;
    };
    static Holder holder;
    return holder.section;
}

class PoolGuard : public CriticalSectionLock {
public:
    PoolGuard() : CriticalSectionLock(PoolLock()) {}
};

LoadSlot* Find(LoadId id)
{
    if (id < kGenerationStep || static_cast<int>(id & 0xFF) >= g_pool.count) return nullptr;
    LoadSlot* slot = &g_pool.slots[id & 0xFF];
    return slot->id == id ? slot : nullptr;
}

LoadSlot* Take()
{
    LoadSlot* slot = g_pool.freeList;
    if (!slot) return nullptr;
    g_pool.freeList = slot->nextFree;
    g_generation += kGenerationStep;
    if (g_generation == 0) g_generation = kGenerationStep;
    *slot = LoadSlot{};
    slot->id = static_cast<LoadId>(slot - g_pool.slots) | g_generation;
    slot->chunk = FileChunkSize();
    return slot;
}

void Release(LoadSlot& slot)
{
    if (slot.cancelled) FileFree(slot.block);
    slot.block = nullptr;
    slot.id &= 0xFF;
    slot.nextFree = g_pool.freeList;
    g_pool.freeList = &slot;
}

// A load's routine to be called once the pool's lock is let go.
struct Notice {
    LoadCompletion routine = nullptr;
    LoadId id = 0;
};

void Announce(const Notice& notice)
{
    if (notice.routine) notice.routine(notice.id);
}

Notice Finish(LoadSlot& slot)
{
    slot.current = 0;
    if (slot.cancelled && !slot.waited) {
        Release(slot);
        return {};
    }
    return {slot.completion, slot.id};
}

// No request could be issued for the next step: close the file directly, as
// nothing else uses it, and finish.
Notice Failed(LoadSlot& slot)
{
    if (slot.file && slot.closesFile) FileCloseDirect(slot.file);
    slot.file = nullptr;
    return Finish(slot);
}

Notice Issue(LoadSlot& slot, FileRequestId id)
{
    if (!id) return Failed(slot);
    slot.current = id;
    return {};
}

Notice Opened(LoadSlot& slot, FileRequestId id);
Notice Sized(LoadSlot& slot, FileRequestId id);
Notice ChunkRead(LoadSlot& slot, FileRequestId id);
Notice Closed(LoadSlot& slot, FileRequestId id);

// The completion routine of a step: runs it under the lock with the slot
// the request was issued for, then calls the load's routine if it finished.
template <Notice (*Step)(LoadSlot&, FileRequestId)>
void Chained(FileRequestId id, int, void* user)
{
    Notice notice;
    {
        PoolGuard guard;
        notice = Step(*static_cast<LoadSlot*>(user), id);
    }
    Announce(notice);
}

Notice Close(LoadSlot& slot)
{
    if (!slot.closesFile) return Finish(slot);
    return Issue(slot, RequestClose(slot.file, filelayer::kChainStepPriority, &slot, Chained<Closed>));
}

FileRequestId RequestChunk(LoadSlot& slot, std::uint8_t priority)
{
    const std::uint32_t size = std::min(slot.chunk, slot.remaining);
    return RequestRead(slot.file, slot.offset, slot.writePosition, size, priority, &slot, Chained<ChunkRead>);
}

std::uint64_t ResultOf(FileRequestId id)
{
    const std::int64_t result = FileRequestResult(id);
    return result > 0 ? static_cast<std::uint64_t>(result) : 0;
}

Notice Opened(LoadSlot& slot, FileRequestId id)
{
    slot.file = reinterpret_cast<FileNode*>(static_cast<std::uintptr_t>(ResultOf(id)));
    if (!slot.file) return Finish(slot);
    if (slot.cancelled) return Close(slot);
    if (slot.loaderAllocates) return Issue(slot, RequestGetSize(slot.file, filelayer::kChainStepPriority, &slot, Chained<Sized>));
    return Issue(slot, RequestChunk(slot, filelayer::kChainStepPriority));
}

Notice Sized(LoadSlot& slot, FileRequestId id)
{
    const std::uint64_t size = ResultOf(id);
    // The total and the remaining count are 32-bit.
    if (!slot.cancelled && size <= UINT32_MAX)
        slot.block = FileAlloc(size, "ASYNCFILE BUF", slot.flags, __FILE__, __LINE__);
    if (!slot.block) return Close(slot);
    slot.writePosition = static_cast<unsigned char*>(slot.block);
    slot.remaining = static_cast<std::uint32_t>(size);
    return Issue(slot, RequestChunk(slot, filelayer::kChainStepPriority));
}

Notice ChunkRead(LoadSlot& slot, FileRequestId id)
{
    const std::uint64_t read = ResultOf(id);
    assert(read <= std::min(slot.chunk, slot.remaining));
    const std::uint32_t bytes = static_cast<std::uint32_t>(read);
    slot.writePosition += bytes;
    slot.total += bytes;
    if (bytes < slot.chunk || slot.cancelled) return Close(slot);
    slot.offset += bytes;
    slot.remaining -= bytes;
    return Issue(slot, RequestChunk(slot, filelayer::kChainStepPriority));
}

Notice Closed(LoadSlot& slot, FileRequestId id)
{
    ResultOf(id);
    slot.file = nullptr;
    return Finish(slot);
}

// The first step of a load, under the lock: no free request frees the slot.
LoadId Start(LoadSlot& slot, FileRequestId id)
{
    if (!id) {
        Release(slot);
        return 0;
    }
    slot.current = id;
    return slot.id;
}

LoadId LoadFile(const char* path, bool loaderAllocates, void* buffer, std::uint32_t size, int flags)
{
    PoolGuard guard;
    LoadSlot* slot = Take();
    if (!slot) return 0;
    slot->loaderAllocates = loaderAllocates;
    slot->closesFile = true;
    slot->writePosition = static_cast<unsigned char*>(buffer);
    slot->remaining = size;
    slot->flags = flags;
    return Start(*slot, RequestOpen(path, kFileModeRead | kFileModeSequential, filelayer::kChainFirstPriority, slot, Chained<Opened>));
}

FileRequestId InFlight(const LoadSlot& slot)
{
    PoolGuard guard;
    return slot.current;
}

} // namespace

void InitAsyncLoads(int count, int flags)
{
    PoolGuard guard;
    if (g_pool.slots || count < 1 || count > kMaxAsyncLoads) return;
    void* block = FileAlloc(sizeof(LoadSlot) * count, "ASYNCFILE", flags, __FILE__, __LINE__);
    if (!block) return;
    g_pool.slots = static_cast<LoadSlot*>(block);
    g_pool.count = count;
    g_pool.freeList = nullptr;
    for (int i = count - 1; i >= 0; --i) {
        LoadSlot* slot = new (&g_pool.slots[i]) LoadSlot{};
        slot->id = static_cast<LoadId>(i);
        slot->nextFree = g_pool.freeList;
        g_pool.freeList = slot;
    }
}

void ShutdownAsyncLoads()
{
    {
        PoolGuard guard;
        if (!g_pool.slots) return;
        for (int i = 0; i < g_pool.count; ++i)
            if (g_pool.slots[i].id >= kGenerationStep) FileCancelLoad(g_pool.slots[i].id);
    }
    for (;;) {
        bool busy = false;
        {
            PoolGuard guard;
            for (int i = 0; i < g_pool.count && !busy; ++i) busy = g_pool.slots[i].current != 0;
        }
        if (!busy) break;
        ServiceTimerCallbacks();
        SleepAlertable(0);
    }
    PoolGuard guard;
    // Loads that someone still waits for lose their blocks with the pool.
    for (int i = 0; i < g_pool.count; ++i) {
        if (g_pool.slots[i].id < kGenerationStep) continue;
        g_pool.slots[i].cancelled = true;
        Release(g_pool.slots[i]);
    }
    FileFree(g_pool.slots);
    g_pool = Pool{};
}

LoadId FileLoadAsync(const char* path, int flags)
{
    return LoadFile(path, true, nullptr, 0, flags);
}

LoadId FileLoadAsyncInto(const char* path, void* buffer, std::uint32_t size)
{
    return LoadFile(path, false, buffer, size, 0);
}

LoadId FileReadAsync(FileNode* file, std::uint64_t offset, void* buffer, std::uint32_t size)
{
    if (!file) return 0;
    PoolGuard guard;
    LoadSlot* slot = Take();
    if (!slot) return 0;
    slot->file = file;
    slot->offset = offset;
    slot->writePosition = static_cast<unsigned char*>(buffer);
    slot->remaining = size;
    return Start(*slot, RequestChunk(*slot, filelayer::kChainFirstPriority));
}

bool SetLoadCompletion(LoadId id, LoadCompletion routine)
{
    Notice notice;
    {
        PoolGuard guard;
        LoadSlot* slot = Find(id);
        if (!slot) return false;
        if (!slot->current) notice = {routine, id};
        else if (!slot->completion) slot->completion = routine;
    }
    Announce(notice);
    return true;
}

int IsLoadDone(LoadId id)
{
    PoolGuard guard;
    const LoadSlot* slot = Find(id);
    return slot ? (slot->current == 0 ? 1 : 0) : -1;
}

int FileLoadAsyncWait(LoadId id, void** buffer, std::uint32_t* size)
{
    LoadSlot* slot;
    {
        PoolGuard guard;
        slot = Find(id);
        // A second waiter would free the slot twice.
        if (!slot || slot->cancelled || slot->waited) return -1;
        slot->waited = true;
    }
    for (FileRequestId current = InFlight(*slot); current;) {
        FileWaitRequest(current);
        const FileRequestId next = InFlight(*slot);
        // The same request: its routine has yet to issue the next step.
        if (next == current) SleepAlertable(0);
        current = next;
    }
    PoolGuard guard;
    const bool cancelled = slot->cancelled;
    if (buffer) *buffer = cancelled ? nullptr : slot->writePosition - slot->total;
    if (size) *size = cancelled ? 0 : slot->total;
    Release(*slot);
    return cancelled ? -1 : 1;
}

int FileCancelLoad(LoadId id)
{
    PoolGuard guard;
    LoadSlot* slot = Find(id);
    if (!slot || slot->cancelled || (!slot->current && slot->waited)) return -1;
    slot->cancelled = true;
    if (!slot->current) Release(*slot);
    // A pending request's routine runs here and may release the slot.
    else FileCancelRequest(slot->current);
    return 1;
}
