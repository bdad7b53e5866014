// Threads over pthreads. A created thread first parks at a gate (its record
// lock and condition variable) until it is resumed; its record outlives it as
// long as a handle is open. Every thread the layer has seen keeps a
// thread-local slot whose destructor publishes the exit code when the thread
// ends, however it ends (return, ExitCurrentThread, a termination request).
#include "platform/thread/Thread.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <condition_variable>
#include <ctime>
#include <cerrno>
#include <mutex>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace platform {

class Thread {
public:
    std::atomic<int> references{1};
    std::mutex mutex;
    std::condition_variable changed;
    // Guarded by mutex.
    bool atGate = false;
    bool resumed = false;
    bool ended = false;
    int priority = kThreadPriorityNormal;
    ThreadId id = 0;

    std::atomic<std::uint32_t> exitCode{kStillActive};
    std::atomic<std::uint32_t> terminationCode{0};
    std::atomic<bool> terminationRequested{false};

    ThreadRoutine routine = nullptr;
    void* argument = nullptr;
};

namespace {

void Release(Thread* thread)
{
    if (thread->references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete thread;
}

// The calling thread's record, and the exit code it will publish on ending.
struct CurrentThreadSlot {
    Thread* self = nullptr;
    std::uint32_t exitCode = 0;

    ~CurrentThreadSlot()
    {
        if (!self) return;
        {
            // Under the lock, so that no priority change reaches the kernel id
            // after the thread is gone and the id may be reused.
            std::lock_guard lock(self->mutex);
            self->ended = true;
            self->exitCode.store(exitCode, std::memory_order_release);
        }
        self->changed.notify_all();
        Release(self);
    }
};

thread_local CurrentThreadSlot g_current;

// Nice values are set relative to the process's own at first use, so a
// program started with `nice` keeps its place.
int NiceFor(int priority)
{
    static const int base = [] {
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid())); // the main thread
        return errno ? 0 : nice;
    }();
    const int offset = priority >= 0 ? -std::min(priority * 5, 15) : std::min(-priority * 5, 19);
    return std::clamp(base + offset, -20, 19);
}

// Caller holds thread->mutex.
void ApplyPriority(Thread* thread)
{
    if (thread->id == 0 || thread->ended) return;
    // Refused without the privilege to raise priority: the level is still
    // remembered and reads back.
    (void)setpriority(PRIO_PROCESS, thread->id, NiceFor(thread->priority));
}

extern "C" void* ThreadStart(void* parameter)
{
    auto* thread = static_cast<Thread*>(parameter);
    g_current.self = thread;
    {
        std::unique_lock lock(thread->mutex);
        thread->id = static_cast<ThreadId>(gettid());
        // A new thread inherits its creator's nice value, not its own level.
        ApplyPriority(thread);
        thread->atGate = true;
        thread->changed.notify_all();
        thread->changed.wait(lock, [thread] {
            return thread->resumed || thread->terminationRequested.load();
        });
    }
    if (thread->terminationRequested.load()) {
        g_current.exitCode = thread->terminationCode.load();
        return nullptr;
    }
    g_current.exitCode = thread->routine(thread->argument);
    return nullptr;
}

} // namespace

ThreadHandle CreateSuspendedThread(ThreadRoutine routine, void* argument, std::size_t stackSize)
{
    assert(routine);
    auto* thread = new (std::nothrow) Thread;
    if (!thread) return nullptr;
    thread->routine = routine;
    thread->argument = argument;
    thread->references.store(2); // the thread's own and the returned handle

    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        delete thread;
        return nullptr;
    }
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    int result = 0;
    if (stackSize)
        result = pthread_attr_setstacksize(&attributes, std::max<std::size_t>(stackSize, PTHREAD_STACK_MIN));
    pthread_t id;
    if (result == 0) result = pthread_create(&id, &attributes, ThreadStart, thread);
    pthread_attr_destroy(&attributes);
    if (result != 0) {
        delete thread;
        return nullptr;
    }
    // Wait until the thread is parked, so that its id is known.
    std::unique_lock lock(thread->mutex);
    thread->changed.wait(lock, [thread] { return thread->atGate; });
    return thread;
}

void ResumeThread(ThreadHandle thread)
{
    assert(thread);
    {
        std::lock_guard lock(thread->mutex);
        thread->resumed = true;
    }
    thread->changed.notify_all();
}

ThreadHandle OpenCurrentThread()
{
    if (!g_current.self) {
        auto* thread = new Thread;
        thread->id = GetCurrentThreadId();
        thread->atGate = true;
        thread->resumed = true;
        g_current.self = thread;
    }
    return DuplicateThreadHandle(g_current.self);
}

ThreadHandle DuplicateThreadHandle(ThreadHandle thread)
{
    assert(thread);
    thread->references.fetch_add(1, std::memory_order_relaxed);
    return thread;
}

void CloseThreadHandle(ThreadHandle thread)
{
    if (thread) Release(thread);
}

ThreadId GetThreadId(ThreadHandle thread)
{
    assert(thread);
    std::lock_guard lock(thread->mutex);
    return thread->id;
}

ThreadId GetCurrentThreadId()
{
    return static_cast<ThreadId>(gettid());
}

std::uint32_t GetThreadExitCode(ThreadHandle thread)
{
    assert(thread);
    return thread->exitCode.load(std::memory_order_acquire);
}

void SetThreadPriority(ThreadHandle thread, int priority)
{
    assert(thread);
    std::lock_guard lock(thread->mutex);
    thread->priority = std::clamp(priority, kThreadPriorityIdle, kThreadPriorityTimeCritical);
    ApplyPriority(thread);
}

int GetThreadPriority(ThreadHandle thread)
{
    assert(thread);
    std::lock_guard lock(thread->mutex);
    return thread->priority;
}

void ExitCurrentThread(std::uint32_t exitCode)
{
    g_current.exitCode = exitCode;
    pthread_exit(nullptr);
}

void TerminateThread(ThreadHandle thread, std::uint32_t exitCode)
{
    assert(thread);
    if (thread == g_current.self) ExitCurrentThread(exitCode);
    {
        std::lock_guard lock(thread->mutex);
        if (thread->terminationRequested.load()) return;
        thread->terminationCode.store(exitCode);
        thread->terminationRequested.store(true);
    }
    thread->changed.notify_all();
}

void HonourTerminationRequest()
{
    Thread* self = g_current.self;
    if (self && self->terminationRequested.load()) ExitCurrentThread(self->terminationCode.load());
}

void SleepAlertable(std::uint32_t milliseconds)
{
    HonourTerminationRequest();
    if (milliseconds == 0) {
        sched_yield();
    } else {
        timespec deadline;
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        deadline.tv_sec += milliseconds / 1000;
        deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000;
        if (deadline.tv_nsec >= 1000000000) {
            deadline.tv_nsec -= 1000000000;
            ++deadline.tv_sec;
        }
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {}
    }
    HonourTerminationRequest();
}

} // namespace platform
