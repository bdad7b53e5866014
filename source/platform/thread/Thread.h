// Threads: created suspended and resumed, with exit codes, priorities that
// are remembered and applied as far as the process may, ending of the calling
// thread, termination requests, and alertable sleeps.
//
// A thread is reached through handles that count references: the thread
// holds one while it runs, each open handle one more, and closing the last
// frees its record. Thread ids are the kernel's.
//
// Linux cannot stop another thread from outside without corrupting the
// process, so TerminateThread of another thread is a request: the thread ends
// at its next sleep or wait of this layer (on entry to it or when it returns)
// as if it had called ExitCurrentThread; one that never enters such a call
// runs on. Ending a thread unwinds its stack, so the frames between the
// thread's routine and that call must not be noexcept.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

using ThreadId = std::uint32_t;
using ThreadRoutine = std::uint32_t (*)(void* argument);

// The exit code of a thread that has not ended.
constexpr std::uint32_t kStillActive = 259;

// Thread priorities. Any value in [kThreadPriorityIdle,
// kThreadPriorityTimeCritical] can be set and reads back as set; the kernel
// gets a nice value for it when the process is allowed to (raising usually
// needs a privilege; a refusal is ignored).
constexpr int kThreadPriorityIdle = -15;
constexpr int kThreadPriorityLowest = -2;
constexpr int kThreadPriorityBelowNormal = -1;
constexpr int kThreadPriorityNormal = 0;
constexpr int kThreadPriorityAboveNormal = 1;
constexpr int kThreadPriorityHighest = 2;
constexpr int kThreadPriorityTimeCritical = 15;

class Thread;
using ThreadHandle = Thread*;

// A new thread that waits, before calling routine(argument), until it is
// resumed; its result becomes the exit code. Stack size 0 takes the default;
// smaller sizes than the system's least are raised to it. Null when the
// system refuses the thread.
ThreadHandle CreateSuspendedThread(ThreadRoutine routine, void* argument, std::size_t stackSize);
void ResumeThread(ThreadHandle thread);

// A new handle on the calling thread (which need not be one of ours).
ThreadHandle OpenCurrentThread();
// A new handle on the same thread.
ThreadHandle DuplicateThreadHandle(ThreadHandle thread);
void CloseThreadHandle(ThreadHandle thread);

ThreadId GetThreadId(ThreadHandle thread);
ThreadId GetCurrentThreadId();

// kStillActive until the thread has ended.
std::uint32_t GetThreadExitCode(ThreadHandle thread);

// Values outside the range above are clamped into it.
void SetThreadPriority(ThreadHandle thread, int priority);
int GetThreadPriority(ThreadHandle thread);

// Ends the calling thread with the exit code, unwinding its stack. On the
// main thread the process goes on until its other threads end.
[[noreturn]] void ExitCurrentThread(std::uint32_t exitCode);

// Ends the thread with the exit code: the calling thread at once, another as
// described at the top of this file (a suspended one without ever running).
void TerminateThread(ThreadHandle thread, std::uint32_t exitCode);

// Sleeps at least the milliseconds; 0 gives up the rest of the time slice.
// Termination requests are honoured here.
void SleepAlertable(std::uint32_t milliseconds);

// Ends the calling thread if a termination request is pending for it; the
// waits of this layer call it before and after they block.
void HonourTerminationRequest();

} // namespace platform
