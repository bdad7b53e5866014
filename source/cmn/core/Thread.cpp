// Threads over the platform layer, with the program's priority levels.
#include "cmn/core/Thread.h"

#include "cmn/core/TickTimer.h"
#include "platform/clock/Clock.h"

#include <atomic>
#include <cassert>

namespace {

// This record stands for a null record in the functions below. It is filled by
// RecordCurrentThread.
ThreadRecord g_mainThread{nullptr, 0};
// An atomic copy of the main thread's id, so any thread can read it in IsCurrentThread. A value of
// 0 means none is remembered.
std::atomic<platform::ThreadId> g_mainThreadId{0};

struct LevelPriority {
    int level;
    int priority;
};
const LevelPriority kLevels[] = {
    {kThreadLevelTimeCritical, platform::kThreadPriorityTimeCritical},
    {kThreadLevelHighest, platform::kThreadPriorityHighest},
    {kThreadLevelAboveNormal, platform::kThreadPriorityAboveNormal},
    {kThreadLevelBelowNormal, platform::kThreadPriorityBelowNormal},
    {kThreadLevelLowest, platform::kThreadPriorityLowest},
    {kThreadLevelIdle, platform::kThreadPriorityIdle},
};

// Normal has no table entry and is reached through the fallback, as is any unknown level such as
// 7.
int PriorityOfLevel(int level)
{
    for (const LevelPriority& l : kLevels)
        if (l.level == level) return l.priority;
    return platform::kThreadPriorityNormal;
}

// Priorities without an entry read back as normal.
int LevelOfPriority(int priority)
{
    for (const LevelPriority& l : kLevels)
        if (l.priority == priority) return l.level;
    return kThreadLevelNormal;
}

// The handle a record stands for; one opened for kCallingThread is closed
// again when this goes.
class RecordHandle {
public:
    // For kCallingThread a fresh handle to the caller is opened and closed later. Null takes the
    // main thread's handle, which g_mainThread keeps.
    explicit RecordHandle(const ThreadRecord* record)
        : opened_(record == kCallingThread),
          handle_(opened_ ? platform::OpenCurrentThread() : (record ? record : &g_mainThread)->handle)
    {
    }
    ~RecordHandle() { if (opened_) platform::CloseThreadHandle(handle_); }
    RecordHandle(const RecordHandle&) = delete;
    RecordHandle& operator=(const RecordHandle&) = delete;

    platform::ThreadHandle Get() const { return handle_; }

private:
    bool opened_;
    platform::ThreadHandle handle_;
};

// Lives on the creator's stack until the new thread has copied it out.
struct StartBlock {
    std::atomic<bool> started;
    ThreadRoutine routine;
    void* argument;
};

std::uint32_t StartThread(void* parameter)
{
    auto* block = static_cast<StartBlock*>(parameter);
    const ThreadRoutine routine = block->routine;
    void* const argument = block->argument;
    // Both fields are copied before this store because the creator returns once started is true,
    // ending the block's stack lifetime.
    block->started.store(true); // the block may be gone from here on
    return routine(argument);
}

} // namespace

void RecordCurrentThread()
{
    // A nonzero id means a main thread is already remembered, so later calls change nothing until
    // ForgetMainThread clears it.
    if (g_mainThreadId.load() != 0) return;
    g_mainThread.handle = platform::OpenCurrentThread();
    g_mainThread.id = platform::GetCurrentThreadId();
    g_mainThreadId.store(g_mainThread.id);
}

void ForgetMainThread()
{
    platform::CloseThreadHandle(g_mainThread.handle);
    g_mainThread = ThreadRecord{nullptr, 0};
    g_mainThreadId.store(0);
}

bool IsCurrentThread(const ThreadRecord* record)
{
    if (record == kCallingThread) return true;
    const platform::ThreadId id = record ? record->id : g_mainThreadId.load();
    // The zero check makes a null record give false while no main thread is remembered.
    return id != 0 && id == platform::GetCurrentThreadId();
}

bool CreateThreadEx(ThreadRecord* record, ThreadRoutine routine, void* argument, void*,
                    std::size_t stackSize, int level)
{
    assert(routine && record != kCallingThread);
    // The block lives on this stack, so the wait for started below must finish before the function
    // returns.
    StartBlock block{false, routine, argument};
    ThreadRecord temporary{nullptr, 0};
    // A null record still needs a handle for the priority and resume steps. That handle is closed
    // again once the thread has started.
    ThreadRecord& target = record ? *record : temporary;
    target.handle = platform::CreateSuspendedThread(StartThread, &block, stackSize);
    if (!target.handle) {
        target.id = 0;
        return false;
    }
    target.id = platform::GetThreadId(target.handle);
    // The thread is created suspended so that its priority is set before it runs any of the
    // routine.
    SetThreadPriorityLevel(&target, level);
    platform::ResumeThread(target.handle);
    while (!block.started.load()) SleepAlertable(1);
    if (!record) platform::CloseThreadHandle(temporary.handle);
    return true;
}

void KillThread(ThreadRecord* record)
{
    assert(record);
    if (record == kCallingThread) EndCurrentThread();
    const platform::ThreadHandle handle = record->handle;
    record->handle = nullptr;
    // The record's handle is cleared first, so a second call on the same record finds none and
    // returns.
    if (!handle) return;
    const bool self = record->id == platform::GetCurrentThreadId();
    if (!self) platform::TerminateThread(handle, 0);
    platform::CloseThreadHandle(handle);
    // For the calling thread, the handle is closed first because EndCurrentThread does not return.
    if (self) EndCurrentThread();
}

void EndCurrentThread()
{
    platform::ExitCurrentThread(0);
}

bool ThreadHasEnded(const ThreadRecord* record)
{
    const RecordHandle handle(record);
    // A record without a handle counts as ended.
    return !handle.Get() || platform::GetThreadExitCode(handle.Get()) != platform::kStillActive;
}

bool WaitThreadEnd(const ThreadRecord* record, std::uint32_t ticks)
{
    const std::uint32_t limit = TicksToMilliseconds(ticks);
    const std::uint32_t start = platform::MillisecondTime();
    bool ended;
    // ticks 0 means no limit. The limit uses the tick rate in force at the call, so 120 ticks at
    // 60 Hz give 2000 ms. The unsigned subtraction survives a clock wrap.
    while (!(ended = ThreadHasEnded(record)) && (ticks == 0 || platform::MillisecondTime() - start <= limit))
        SleepAlertable(0);
    return ended;
}

bool SetThreadPriorityLevel(ThreadRecord* record, int level)
{
    const RecordHandle handle(record);
    if (handle.Get()) platform::SetThreadPriority(handle.Get(), PriorityOfLevel(level));
    // Returns true even when there was no handle to set.
    return true;
}

int GetThreadPriorityLevel(ThreadRecord* record)
{
    const RecordHandle handle(record);
    return handle.Get() ? LevelOfPriority(platform::GetThreadPriority(handle.Get())) : kThreadLevelNormal;
}

void SleepAlertable(std::uint32_t milliseconds)
{
    platform::SleepAlertable(milliseconds);
}
