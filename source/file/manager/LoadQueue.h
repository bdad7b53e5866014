// FileSystem::LoadQueue: the file manager's queue of load records, its
// asynchronous disk loads, run one at a time in the order they were asked
// for. A record's chain of requests (open, read, close) advances in their
// completion routines on the file layer's I/O threads; each record's routine
// is called exactly once, with false (and a block the manager allocated
// freed) on any failure, after the record has left the queue and with the
// queue's lock let go.
#pragma once

#include "file/cmn/FileRequest.h"
#include "file/manager/LoadSpec.h"

#include "cmn/core/CriticalSection.h"

#include <atomic>
#include <cstdint>

class VorAllocator;

namespace FileSystem {

struct LoadRecord;

// Where a queued load's bytes go, as the manager settled it.
struct LoadTarget {
    void* destination;
    std::uint32_t size;           // the bytes to read
    VorAllocator* allocator;      // of a block the manager allocated
    bool managerAllocated;        // the block goes back when the load fails
};

class LoadQueue {
public:
    LoadQueue();
    ~LoadQueue();
    LoadQueue(const LoadQueue&) = delete;
    LoadQueue& operator=(const LoadQueue&) = delete;

    // Queues the load under the name; false, nothing queued and nobody told,
    // without memory for the record.
    bool Add(const LoadSpec& load, const char* name, const LoadTarget& target);
    // Cancels the first record of that name (ignoring case) not cancelled
    // yet; its routine is called with null and false. False when there is
    // none.
    bool Cancel(const char* name);
    // Cancels every record; those in flight end on their I/O threads.
    void CancelAll();
    // Records queued or in flight.
    int Pending() const;
    // No record is queued and no request's routine still runs: a routine
    // goes on with the queue, and calls its record's routine, after the
    // record has left the count above.
    bool Idle() const;

private:
    // A null name matches any record.
    bool CancelFirst(const char* name);
    // Starts the head record; a head that cannot start ends at once, and the
    // next one is tried.
    void RunNext();
    // Takes the record off the queue, tells its routine and frees it.
    void Finish(LoadRecord* record, bool success);

    // The named steps of a record's chain, each run under the lock with the
    // id of the request that completed; true when the record has finished.
    static bool Opened(LoadRecord& record, FileRequestId id);
    static bool ChunkRead(LoadRecord& record, FileRequestId id);
    static bool Closed(LoadRecord& record, FileRequestId id);
    static bool Close(LoadRecord& record);
    // The completion routine of each step's request.
    template <bool (*Step)(LoadRecord&, FileRequestId)>
    static void Chained(FileRequestId id, int status, void* user);

    mutable CriticalSection lock_;
    LoadRecord* head_ = nullptr;   // the running record first
    LoadRecord* tail_ = nullptr;
    int queued_ = 0;
    std::atomic<int> steps_{0};   // routines running on I/O threads
};

} // namespace FileSystem
