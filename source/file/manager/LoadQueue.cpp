// The queue of load records and the named steps of a record's chain.
//
// The lock guards the record list and every record's fields. The running
// record is always the head. A step's request gets its completion routine
// when it is issued, under the lock, which the routine takes first: the
// request id is in place before the routine can look at it.
#include "file/manager/LoadQueue.h"

#include "file/cmn/BigFileFormat.h"
#include "file/cmn/FileLayer.h"
#include "file/manager/Loader.h"

#include <cassert>

namespace FileSystem {

namespace {

constexpr int kAllocFromTop = 0x100;
// Priority of the close request that ends a record that opened its own file.
constexpr std::uint8_t kClosePriority = 0;

} // namespace

// One queued load, linked through next; Add zeroes it, so request, started, cancelled and success
// begin at 0 or false.
struct LoadRecord {
    LoadRecord* next;
    LoadQueue* queue;
    char* name;                  // reported and matched ignoring case
    char* path;                  // opened; null for an open file
    FileNode* file;
    bool opensFile;
    std::uint64_t offset;
    std::uint32_t size;
    void* destination;
    VorAllocator* allocator;     // set when the manager allocated the destination
    bool managerAllocated;
    Fsm::Completion completion;
    void* user;
    std::uint8_t priority;
    bool started;                // its first request was asked for
    bool cancelled;
    bool success;
    FileRequestId request;       // in flight, 0 when none
};

namespace {

void FreeRecord(LoadRecord* record)
{
    FreeFor(AllocatorRole::ManagerObject, record->name);
    FreeFor(AllocatorRole::ManagerObject, record->path);
    FreeFor(AllocatorRole::ManagerObject, record);
}

// No request could be had for the next step: nothing else uses the file, so
// it is closed here.
bool Failed(LoadRecord& record)
{
    // Only a file the record opened itself is closed; a caller's open file stays open.
    if (record.opensFile && record.file) FileCloseDirect(record.file);
    record.file = nullptr;
    record.success = false;
    return true;
}

// A zero id means no request could be had, so the record ends at once; otherwise the id is kept
// and the chain waits for its routine.
bool Issue(LoadRecord& record, FileRequestId id)
{
    if (!id) return Failed(record);
    record.request = id;
    return false;
}

} // namespace

LoadQueue::LoadQueue() { lock_.Init(); }

LoadQueue::~LoadQueue() { lock_.Delete(); }

bool LoadQueue::Add(const LoadSpec& load, const char* name, const LoadTarget& target)
{
    auto* record = static_cast<LoadRecord*>(
        AllocateFor(AllocatorRole::ManagerObject, sizeof(LoadRecord), "FileSystem::Loader::LoadRecord", kAllocFromTop));
    if (!record) return false;
    *record = LoadRecord{};
    record->name = CopyText(AllocatorRole::ManagerObject, name, "FileSystem::Loader::LoadRecord::AsyncFileName");
    if (load.path) {
        record->path = CopyText(AllocatorRole::ManagerObject, load.path,
                                load.container ? "FileSystem::Loader::LoadRecord::ContainerName"
                                               : "FileSystem::Loader::LoadRecord::AsyncFileName");
    }
    if (!record->name || (load.path && !record->path)) {
        FreeRecord(record);
        return false;
    }
    record->queue = this;
    record->file = load.file;
    record->opensFile = !load.file;
    // A file found on a search path is read from its start; only an open file or a container uses
    // the given offset.
    record->offset = load.file || load.container ? load.offset : 0;
    record->size = target.size;
    record->destination = target.destination;
    record->allocator = target.allocator;
    record->managerAllocated = target.managerAllocated;
    record->completion = load.completion;
    record->user = load.user;
    record->priority = load.priority;

    bool start;
    {
        CriticalSectionLock guard(lock_);
        // Only an empty queue needs starting here; otherwise the running record's chain starts
        // this one when it finishes.
        start = head_ == nullptr;
        if (tail_) tail_->next = record;
        else head_ = record;
        tail_ = record;
        ++queued_;
    }
    // Called after the lock is let go, because RunNext takes the lock itself and a failing start
    // calls routines.
    if (start) RunNext();
    return true;
}

void LoadQueue::RunNext()
{
    for (;;) {
        LoadRecord* failed = nullptr;
        {
            CriticalSectionLock guard(lock_);
            LoadRecord* record = head_;
            if (!record || record->started) return;
            FileRequestId id = 0;
            if (!record->cancelled) {
                record->started = true;
                id = record->opensFile ? RequestOpen(record->path, kFileModeRead, record->priority, record,
                                                     Chained<Opened>)
                                       : RequestReadChunked(record->file, record->offset, record->destination,
                                                            record->size, record->priority, record, Chained<ChunkRead>);
            }
            if (id) {
                record->request = id;
                return;
            }
            // A cancelled head, or one whose first request could not be had, ends with false
            // outside the lock, and the loop tries the new head.
            failed = record;
        }
        Finish(failed, false);
    }
}

template <bool (*Step)(LoadRecord&, FileRequestId)>
void LoadQueue::Chained(FileRequestId id, int, void* user)
{
    LoadRecord& record = *static_cast<LoadRecord*>(user);
    LoadQueue& queue = *record.queue;
    // Counted before the lock is waited for, so Idle cannot report true while this routine still
    // runs.
    queue.steps_.fetch_add(1, std::memory_order_relaxed);
    bool done;
    {
        CriticalSectionLock guard(queue.lock_);
        record.request = 0;
        done = Step(record, id);
    }
    if (done) {
        // Finishing and starting the next record happen outside the lock, because both take it.
        queue.Finish(&record, record.success);
        queue.RunNext();
    }
    // The routine's last touch of the queue.
    queue.steps_.fetch_sub(1, std::memory_order_release);
}

bool LoadQueue::Opened(LoadRecord& record, FileRequestId id)
{
    const std::int64_t result = FileRequestResult(id);
    // A positive result is the opened file's node; zero or less ends the record with success still
    // false.
    record.file = result > 0 ? reinterpret_cast<FileNode*>(static_cast<std::uintptr_t>(result)) : nullptr;
    if (!record.file) return true;
    // A cancel that arrived during the open still closes the file before the record ends.
    if (record.cancelled) return Close(record);
    return Issue(record, RequestReadChunked(record.file, record.offset, record.destination, record.size,
                                            record.priority, &record, Chained<ChunkRead>));
}

bool LoadQueue::ChunkRead(LoadRecord& record, FileRequestId id)
{
    const std::int64_t result = FileRequestResult(id);
    // For example, a record of 4096 bytes succeeds only with a result of exactly 4096 and no
    // cancel.
    record.success = !record.cancelled && result == static_cast<std::int64_t>(record.size);
    // Only a file the record opened is closed; an open file passed in ends the record here.
    return record.opensFile ? Close(record) : true;
}

bool LoadQueue::Closed(LoadRecord& record, FileRequestId id)
{
    FileRequestResult(id);
    record.file = nullptr;
    return true;
}

bool LoadQueue::Close(LoadRecord& record)
{
    return Issue(record, RequestClose(record.file, kClosePriority, &record, Chained<Closed>));
}

void LoadQueue::Finish(LoadRecord* record, bool success)
{
    {
        CriticalSectionLock guard(lock_);
        LoadRecord** link = &head_;
        while (*link && *link != record) link = &(*link)->next;
        if (*link) {
            *link = record->next;
            if (tail_ == record) {
                tail_ = nullptr;
                for (LoadRecord* r = head_; r; r = r->next) tail_ = r;
            }
            --queued_;
        }
        // A cancelled record fails even when all its bytes arrived, and a block the manager
        // allocated for it is freed.
        success = success && !record->cancelled;
        if (!success && record->managerAllocated) FreeBlock(record->allocator, record->destination);
    }
    // The routine runs without the lock and before the record is freed, so the name it receives is
    // valid only during the call.
    if (record->completion)
        record->completion(record->user, success ? record->destination : nullptr, record->name, success);
    FreeRecord(record);
}

bool LoadQueue::Cancel(const char* name)
{
    // A null name would match any record; CancelAll takes that path instead.
    assert(name);
    return CancelFirst(name);
}

void LoadQueue::CancelAll()
{
    // Each call marks one more record cancelled and skips those already marked, so the loop ends.
    while (CancelFirst(nullptr)) {}
}

bool LoadQueue::CancelFirst(const char* name)
{
    LoadRecord* unstarted = nullptr;
    FileRequestId inFlight = 0;
    {
        CriticalSectionLock guard(lock_);
        LoadRecord* record = head_;
        while (record && (record->cancelled || (name && CompareNoCase(record->name, name) != 0)))
            record = record->next;
        if (!record) return false;
        record->cancelled = true;
        // A started record with no request in flight is already ending on another thread; Finish
        // there folds in the cancelled flag.
        if (!record->started) unstarted = record;
        else inFlight = record->request;
    }
    if (unstarted) Finish(unstarted, false);
    // A pending request's routine runs here, on this thread.
    else if (inFlight) FileCancelRequest(inFlight);
    return true;
}

int LoadQueue::Pending() const
{
    CriticalSectionLock guard(lock_);
    return queued_;
}

bool LoadQueue::Idle() const
{
    return Pending() == 0 && steps_.load(std::memory_order_acquire) == 0;
}

} // namespace FileSystem
