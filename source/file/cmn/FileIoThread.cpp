// The I/O threads and their queues: issuing requests, the thread loop, the
// control of requests by id, and synchronous runs that hold a device.
#include "file/cmn/FileLayer.h"

#include "cmn/core/Thread.h"
#include "cmn/core/TimerCallbacks.h"
#include "file/cmn/FileLayerInternal.h"

#include <cassert>
#include <chrono>

namespace filelayer {

namespace {

// Runs one I/O thread per device slot. The thread takes requests from a pending list, kept sorted
// by a key of priority then sequence, runs them, and moves each finished one to a done list. It
// stays there until FileRequestResult collects and releases it. An id holds its slot in the low 8
// bits, so each control function finds the slot from the id alone. It then looks the request up
// under that slot's queue lock, as the running one, a pending one or a done one. Completion
// routines run and the done event is signalled only after the queue lock is let go.
constexpr std::uint32_t kMaxSequence = 65535;
// How long the main thread waits between services of the timer callbacks.
constexpr std::chrono::milliseconds kMainThreadWait{1};

// Id 0x305 is slot 5 with sequence 3.
int SlotOfId(FileRequestId id)
{
    return static_cast<int>(id & 0xFF);
}

// Equal priorities keep the order of issue: the sequence sits below the priority.
std::uint32_t QueueKey(const FileRequest* request)
{
    // The slot bits are masked off, so only priority (bits 24 to 31) and sequence (bits 8 to 23)
    // order the queue. Priority 2, id 0x305 gives 0x02000300.
    return static_cast<std::uint32_t>(request->priority) << 24 | (request->id & 0xFFFF00);
}

// Behind every request whose key is smaller or equal. Under the queue lock.
void Enqueue(DeviceSlot& slot, FileRequest* request)
{
    // Walking the link pointers rather than the nodes lets an insert at the head need no special
    // case.
    FileRequest** at = &slot.pending;
    while (*at && QueueKey(*at) <= QueueKey(request)) at = &(*at)->link;
    request->link = *at;
    *at = request;
}

// Unlinks the request from the list; false when it is not there.
bool Unlink(FileRequest** list, FileRequest* request)
{
    for (FileRequest** at = list; *at; at = &(*at)->link) {
        if (*at == request) {
            *at = request->link;
            // The request leaves with no pointer into the list it left.
            request->link = nullptr;
            return true;
        }
    }
    return false;
}

FileRequest* FindIn(FileRequest* list, FileRequestId id)
{
    while (list && list->id != id) list = list->link;
    return list;
}

enum class Where { Nowhere, Pending, Running, Done };

// Under the queue lock.
Where Locate(DeviceSlot& slot, FileRequestId id, FileRequest** found)
{
    // The running request is in neither list, because the thread unlinked it before running it, so
    // it is checked on its own.
    if (slot.current && slot.current->id == id) {
        *found = slot.current;
        return Where::Running;
    }
    // The assignment also leaves *found null when the id is on no list.
    if ((*found = FindIn(slot.pending, id))) return Where::Pending;
    if ((*found = FindIn(slot.done, id))) return Where::Done;
    return Where::Nowhere;
}

// A sequence number unused on the slot, so an id names one request even when
// an old one is left uncollected across the wrap. Under the queue lock.
FileRequestId NextId(FileSystemObject& fs, DeviceSlot& slot, int slotNumber)
{
    // The sequence is shared by all slots, while the queue lock covers only this one, so it needs
    // its own lock.
    fs.sequenceLock.Enter();
    FileRequestId id;
    FileRequest* unused;
    do {
        // The sequence starts at 1 and wraps from 65535 back to 1, so no id is 0. IssueRequest and
        // the control functions use 0 for "no request".
        id = static_cast<FileRequestId>(slotNumber) | fs.sequence << 8;
        fs.sequence = fs.sequence == kMaxSequence ? 1 : fs.sequence + 1;
    } while (Locate(slot, id, &unused) != Where::Nowhere);
    fs.sequenceLock.Leave();
    return id;
}

// The status a finished request reports.
int FinalStatus(const FileRequest* request)
{
    // A cancel overrides whatever status the request set itself.
    return request->cancelled ? kFileStatusCancelled : request->status;
}

// What a finished request's routine is called with.
struct Completed {
    FileCompletion routine;
    FileRequestId id;
    int status;
    void* user;
};

// Under the queue lock, in the same hold that took the request off its list,
// so that it is never found nowhere.
Completed MoveToDone(DeviceSlot& slot, FileRequest* request)
{
    request->link = slot.done;
    slot.done = request;
    // The fields are copied while still under the lock. Once the request is on the done list,
    // FileRequestResult on another thread may collect and release it.
    return Completed{request->completion, request->id, FinalStatus(request), request->user};
}

// Outside the queue lock: the routine may issue and control requests.
void Announce(DeviceSlot& slot, const Completed& completed)
{
    if (completed.routine) completed.routine(completed.id, completed.status, completed.user);
    // Signalled after the routine, so a waiter in FileWaitRequest wakes up with the routine's
    // effects already done.
    slot.doneEvent.Signal();
}

std::uint32_t IoThreadMain(void* argument)
{
    DeviceSlot& slot = *static_cast<DeviceSlot*>(argument);
    slot.running.store(true);
    // Wakes StartDeviceThread, which is waiting for running to turn true.
    slot.doneEvent.Signal();
    while (!slot.quit.load()) {
        slot.queueLock.Enter();
        FileRequest* request = slot.pending;
        // The list is sorted by priority, so when the head is above the threshold every request
        // is. The thread then sleeps until the work event.
        if (request && request->priority <= slot.threshold) {
            slot.pending = request->link;
            request->link = nullptr;
            slot.current = request;
        } else {
            request = nullptr;
        }
        slot.queueLock.Leave();
        if (!request) {
            // IssueRequest, FileSetPriority, FileRunSync and StopDeviceThread set this event.
            slot.work.Wait(platform::kWaitForever);
            continue;
        }

        // A cancelled request is not run. Execute returning false means it has more to do.
        const bool finished = request->cancelled || request->Execute();
        slot.queueLock.Enter();
        slot.current = nullptr;
        // cancelled is read again under the lock, because FileCancelRequest only flags a running
        // request. An unfinished request goes back by its key, so requests with smaller keys run
        // before its next part.
        const bool again = !finished && !request->cancelled;
        Completed completed{};
        if (again) Enqueue(slot, request);
        else completed = MoveToDone(slot, request);
        slot.queueLock.Leave();
        if (!again) Announce(slot, completed);
    }
    slot.running.store(false);
    slot.doneEvent.Signal();
    return 0;
}

[[maybe_unused]] bool OnIoThreadOf(const DeviceSlot& slot)
{
    // A thread id of 0 means no thread was started.
    return slot.thread.id != 0 && slot.thread.id == platform::GetCurrentThreadId();
}

} // namespace

bool StartDeviceThread(DeviceSlot& slot)
{
    // A quick check without the lock for the common case of a thread already running.
    if (slot.running.load()) return true;
    FileSystemObject& fs = *TheFileSystem();
    // The queue lock makes concurrent first uses start one thread.
    slot.queueLock.Enter();
    bool started = slot.running.load();
    // Once quit is set, the thread is not started again.
    if (!started && !slot.quit.load() &&
        CreateThreadEx(&slot.thread, IoThreadMain, &slot, nullptr, static_cast<std::size_t>(fs.services.ioThreadStack),
                       kThreadLevelAboveNormal)) {
        // The queue lock stays held while waiting. This works because the new thread sets running
        // before it ever takes that lock. The count is read before running is tested, so a signal
        // between the test and the wait still ends the wait.
        for (;;) {
            const std::uint64_t seen = slot.doneEvent.Count();
            if (slot.running.load()) break;
            slot.doneEvent.WaitPast(seen);
        }
        started = true;
    }
    slot.queueLock.Leave();
    return started;
}

void StopDeviceThread(DeviceSlot& slot)
{
    slot.quit.store(true);
    // Wakes the thread from its wait so it sees quit.
    slot.work.Set();
    if (!slot.thread.handle) return;
    WaitThreadEnd(&slot.thread, 0);
    KillThread(&slot.thread);
}

FileRequestId IssueRequest(FileRequest* request, int slotNumber)
{
    FileSystemObject& fs = *TheFileSystem();
    DeviceSlot& slot = fs.slots[slotNumber];
    // When no thread can run, the request goes back to the pool and the caller gets id 0.
    if (!StartDeviceThread(slot)) {
        ReleaseRequest(request);
        return 0;
    }
    slot.queueLock.Enter();
    // The id is chosen under the queue lock, so Locate in NextId sees the slot as Enqueue then
    // changes it.
    const FileRequestId id = NextId(fs, slot, slotNumber);
    request->id = id;
    Enqueue(slot, request);
    slot.queueLock.Leave();
    slot.work.Set();
    return id;
}

} // namespace filelayer

using namespace filelayer;

int FileRequestStatus(FileRequestId id)
{
    DeviceSlot* slot = id ? SlotAt(SlotOfId(id)) : nullptr;
    if (!slot) return kFileStatusUnknown;
    slot->queueLock.Enter();
    FileRequest* request;
    const Where where = Locate(*slot, id, &request);
    // Pending and running both report kFileStatusPending.
    const int status = where == Where::Nowhere ? kFileStatusUnknown
                       : where == Where::Done  ? FinalStatus(request)
                                               : kFileStatusPending;
    slot->queueLock.Leave();
    return status;
}

int FileWaitRequest(FileRequestId id)
{
    DeviceSlot* slot = id ? SlotAt(SlotOfId(id)) : nullptr;
    // Without a running thread, nothing would ever finish the request.
    if (!slot || !slot->running.load()) return kFileStatusUnknown;
    // The thread would wait for itself.
    assert(!OnIoThreadOf(*slot));
    // When IsCurrentThread(nullptr) holds, the wait is cut into kMainThreadWait slices, and timer
    // callbacks are serviced between them.
    const bool mainThread = IsCurrentThread(nullptr);
    for (;;) {
        // The count is taken before the status, so a finish between the two makes WaitPast return
        // at once.
        const std::uint64_t seen = slot->doneEvent.Count();
        const int status = FileRequestStatus(id);
        if (status != kFileStatusPending) return status;
        if (mainThread) {
            ServiceTimerCallbacks();
            slot->doneEvent.WaitPast(seen, kMainThreadWait);
        } else {
            slot->doneEvent.WaitPast(seen);
        }
    }
}

std::int64_t FileRequestResult(FileRequestId id)
{
    DeviceSlot* slot = id ? SlotAt(SlotOfId(id)) : nullptr;
    if (!slot) return kFileResultError;
    slot->queueLock.Enter();
    FileRequest* request;
    const bool done = Locate(*slot, id, &request) == Where::Done;
    // Collecting takes the request off the done list, so a second call with the same id gets
    // kFileResultError.
    if (done) Unlink(&slot->done, request);
    slot->queueLock.Leave();
    if (!done) return kFileResultError;
    // The request is now on no list, so no other control function can reach it while its result is
    // read and it is released.
    const std::uint64_t result = request->GetResult();
    ReleaseRequest(request);
    return static_cast<std::int64_t>(result);
}

bool FileSetCompletion(FileRequestId id, FileCompletion routine)
{
    DeviceSlot* slot = id ? SlotAt(SlotOfId(id)) : nullptr;
    if (!slot) return false;
    slot->queueLock.Enter();
    FileRequest* request;
    const Where where = Locate(*slot, id, &request);
    // A done request does not store the routine; the routine is called at once, below, with the
    // final status.
    if (where == Where::Pending || where == Where::Running) request->completion = routine;
    const int status = where == Where::Done ? FinalStatus(request) : kFileStatusPending;
    void* const user = where == Where::Done ? request->user : nullptr;
    slot->queueLock.Leave();
    if (where == Where::Done && routine) routine(id, status, user);
    return where != Where::Nowhere;
}

bool FileSetPriority(FileRequestId id, std::uint8_t priority)
{
    DeviceSlot* slot = id ? SlotAt(SlotOfId(id)) : nullptr;
    if (!slot) return false;
    slot->queueLock.Enter();
    FileRequest* request;
    const Where where = Locate(*slot, id, &request);
    // A pending request is unlinked, changed and enqueued again to keep the list sorted. A running
    // one keeps the new priority for when it is enqueued again.
    if (where == Where::Pending) Unlink(&slot->pending, request);
    if (where == Where::Pending || where == Where::Running) request->priority = priority;
    if (where == Where::Pending) Enqueue(*slot, request);
    slot->queueLock.Leave();
    // The new priority may now pass the thread's threshold.
    if (where == Where::Pending) slot->work.Set();
    return where == Where::Pending || where == Where::Running;
}

bool FileCancelRequest(FileRequestId id)
{
    DeviceSlot* slot = id ? SlotAt(SlotOfId(id)) : nullptr;
    if (!slot) return false;
    slot->queueLock.Enter();
    FileRequest* request;
    const Where where = Locate(*slot, id, &request);
    // A running request is only flagged; the thread moves it to done once Execute returns. A
    // pending one goes to done here and reports kFileStatusCancelled.
    if (where == Where::Pending || where == Where::Running) request->Cancel();
    Completed completed{};
    if (where == Where::Pending) {
        Unlink(&slot->pending, request);
        completed = MoveToDone(*slot, request);
    }
    slot->queueLock.Leave();
    if (where == Where::Pending) Announce(*slot, completed);
    return where == Where::Pending || where == Where::Running;
}

std::uint64_t FileRunSync(FileSyncRoutine routine, int slotNumber, std::uint8_t priority, void* data)
{
    assert(routine);
    DeviceSlot* slot = SlotAt(slotNumber);
    if (!slot || !StartDeviceThread(*slot)) return 0;
    // syncLock lets one synchronous run at a time hold the slot, for the whole run.
    slot->syncLock.Enter();
    slot->queueLock.Enter();
    const std::uint8_t previous = slot->threshold;
    // With priority 3, the thread takes only requests of priority 3 or lower once its current one
    // ends.
    slot->threshold = priority;
    slot->queueLock.Leave();

    const std::uint64_t result = routine(priority, data);

    slot->queueLock.Enter();
    slot->threshold = previous;
    slot->queueLock.Leave();
    slot->syncLock.Leave();
    // Requests held back by the threshold may run now.
    slot->work.Set();
    return result;
}
