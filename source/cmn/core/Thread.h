// Threads of the program: creation with a portable priority level, the
// remembered main thread, ending, waiting for an end, and alertable sleeps.
//
// Thread records may be the caller's own, null for the main thread where an
// operation says so, or kCallingThread for the calling thread. Another thread
// cannot be stopped from outside on this system: KillThread asks it to end,
// and it ends at its next sleep or wait (platform/thread/Thread.h).
#pragma once

#include "platform/thread/Thread.h"

#include <cstddef>
#include <cstdint>

struct ThreadRecord {
    platform::ThreadHandle handle;
    platform::ThreadId id;
};

using ThreadRoutine = platform::ThreadRoutine;

// The calling thread, where a record is asked for.
inline ThreadRecord* const kCallingThread = reinterpret_cast<ThreadRecord*>(~std::uintptr_t{0});

// Priority levels; any other value counts as normal.
constexpr int kThreadLevelIdle = -3;
constexpr int kThreadLevelLowest = -2;
constexpr int kThreadLevelBelowNormal = -1;
constexpr int kThreadLevelNormal = 0;
constexpr int kThreadLevelAboveNormal = 1;
constexpr int kThreadLevelHighest = 2;
constexpr int kThreadLevelTimeCritical = 3;

// Remembers the calling thread as the main thread; only the first call
// counts until ForgetMainThread.
void RecordCurrentThread();
void ForgetMainThread();

// True when the record's thread is the caller; null means the main thread
// (false while none is remembered); kCallingThread is always true.
bool IsCurrentThread(const ThreadRecord* record);

// Starts routine(argument) on a new thread at the priority level, with the
// stack size (0 the default), and returns once it runs. The record (may be
// null) gets its handle and id; on failure false, and the handle is null.
bool CreateThreadEx(ThreadRecord* record, ThreadRoutine routine, void* argument, void* unused,
                    std::size_t stackSize, int level);

// Ends the record's thread (kCallingThread: the caller, at once; another: at
// its next sleep or wait) and closes the record's handle.
void KillThread(ThreadRecord* record);
// Ends the calling thread with code 0.
[[noreturn]] void EndCurrentThread();

// True when the thread's exit code is no longer the still-active code, or
// the record has no thread.
bool ThreadHasEnded(const ThreadRecord* record);
// Polls ThreadHasEnded until it holds or, with a limit, until the limit in
// ticks (converted as TicksToMilliseconds does) has passed; returns the last
// result.
bool WaitThreadEnd(const ThreadRecord* record, std::uint32_t ticks);

// Null: the main thread; kCallingThread: the caller. A record without a
// handle is left alone: set returns true, get returns normal.
bool SetThreadPriorityLevel(ThreadRecord* record, int level);
int GetThreadPriorityLevel(ThreadRecord* record);

// Sleeps at least the milliseconds; 0 yields the rest of the time slice.
void SleepAlertable(std::uint32_t milliseconds);
