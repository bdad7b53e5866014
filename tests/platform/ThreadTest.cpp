// Platform threads: suspended creation, exits and termination, foreign
// threads, handles, stack sizes, priorities and alertable sleeps.
#include "platform/thread/Thread.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace platform;

// Sets its flag when destroyed, to show that a thread's stack was unwound.
struct SetOnUnwind {
    // A reference, so the flag belongs to the test's Probe, which outlives the thread.
    std::atomic<bool>& flag;
    ~SetOnUnwind() { flag = true; }
};

struct Probe {
    std::atomic<bool> ran{false};
    std::atomic<bool> unwound{false};
    std::atomic<bool> passedExit{false};
};

// Polls until the exit code is no longer kStillActive; false if WaitFor gives up first.
bool HasEnded(ThreadHandle thread)
{
    return WaitFor([&] { return GetThreadExitCode(thread) != kStillActive; });
}

TEST(PlatformThread, CreatedSuspendedRunsOnlyAfterResume)
{
    Probe probe;
    ThreadHandle thread = CreateSuspendedThread([](void* p) -> std::uint32_t {
        static_cast<Probe*>(p)->ran = true;
        return 42;
    }, &probe, 0);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(GetThreadId(thread), 0u);
    EXPECT_NE(GetThreadId(thread), GetCurrentThreadId());
    // Gives a running thread time to set ran; a suspended one must not have.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(probe.ran);
    EXPECT_EQ(GetThreadExitCode(thread), kStillActive);

    ResumeThread(thread);
    ASSERT_TRUE(HasEnded(thread));
    EXPECT_TRUE(probe.ran);
    EXPECT_EQ(GetThreadExitCode(thread), 42u);
    CloseThreadHandle(thread);
}

TEST(PlatformThread, ExitCurrentThreadUnwindsAndSetsTheCode)
{
    Probe probe;
    ThreadHandle thread = CreateSuspendedThread([](void* p) -> std::uint32_t {
        auto* self = static_cast<Probe*>(p);
        // The guard is destroyed only if the stack unwinds, so unwound being true shows
        // ExitCurrentThread unwinds. The exit code is 7, not the 1 that the return would give.
        SetOnUnwind guard{self->unwound};
        ExitCurrentThread(7);
        self->passedExit = true;
        return 1;
    }, &probe, 0);
    ASSERT_NE(thread, nullptr);
    ResumeThread(thread);
    ASSERT_TRUE(HasEnded(thread));
    EXPECT_EQ(GetThreadExitCode(thread), 7u);
    EXPECT_TRUE(probe.unwound);
    EXPECT_FALSE(probe.passedExit);
    CloseThreadHandle(thread);
}

TEST(PlatformThread, TerminationEndsAnotherThreadAtItsNextSleep)
{
    Probe probe;
    ThreadHandle thread = CreateSuspendedThread([](void* p) -> std::uint32_t {
        auto* self = static_cast<Probe*>(p);
        SetOnUnwind guard{self->unwound};
        self->ran = true;
        // The loop never returns on its own; termination is expected to end it inside
        // SleepAlertable and unwind it, which sets unwound.
        for (;;) SleepAlertable(1);
    }, &probe, 0);
    ASSERT_NE(thread, nullptr);
    ResumeThread(thread);
    // Waiting for ran makes sure the guard exists before termination is asked for.
    ASSERT_TRUE(WaitFor([&] { return probe.ran.load(); }));
    TerminateThread(thread, 5);
    ASSERT_TRUE(HasEnded(thread));
    EXPECT_EQ(GetThreadExitCode(thread), 5u);
    EXPECT_TRUE(probe.unwound);
    CloseThreadHandle(thread);
}

TEST(PlatformThread, TerminatingASuspendedThreadEndsItUnrun)
{
    Probe probe;
    ThreadHandle thread = CreateSuspendedThread([](void* p) -> std::uint32_t {
        static_cast<Probe*>(p)->ran = true;
        return 0;
    }, &probe, 0);
    ASSERT_NE(thread, nullptr);
    // The thread is never resumed, yet termination ends it with code 3 and the entry function
    // never runs.
    TerminateThread(thread, 3);
    ASSERT_TRUE(HasEnded(thread));
    EXPECT_EQ(GetThreadExitCode(thread), 3u);
    EXPECT_FALSE(probe.ran);
    CloseThreadHandle(thread);
}

TEST(PlatformThread, AForeignThreadCanBeOpenedAndEndsWithCodeZero)
{
    ThreadHandle opened = nullptr;
    ThreadId id = 0;
    // A std::thread that the platform did not create; its handle must stay usable after the join
    // and read exit code 0.
    std::thread([&] {
        opened = OpenCurrentThread();
        id = GetCurrentThreadId();
        EXPECT_EQ(GetThreadExitCode(opened), kStillActive);
    }).join();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(GetThreadId(opened), id);
    EXPECT_EQ(GetThreadExitCode(opened), 0u);
    CloseThreadHandle(opened);
}

TEST(PlatformThread, HandlesKeepTheRecordUntilTheLastIsClosed)
{
    ThreadHandle thread = CreateSuspendedThread([](void*) -> std::uint32_t { return 9; }, nullptr, 0);
    ASSERT_NE(thread, nullptr);
    // The duplicate keeps the thread's record alive after the first handle is closed, so its exit
    // code can still be read.
    ThreadHandle second = DuplicateThreadHandle(thread);
    ResumeThread(thread);
    CloseThreadHandle(thread);
    ASSERT_TRUE(HasEnded(second));
    EXPECT_EQ(GetThreadExitCode(second), 9u);
    CloseThreadHandle(second);
}

TEST(PlatformThread, StackSizesBelowTheLeastAreRaisedAndImpossibleOnesRefused)
{
    // A stack size of 1 is raised to a usable size and the thread runs; 2^60 bytes cannot be had,
    // so creation returns null.
    ThreadHandle small = CreateSuspendedThread([](void*) -> std::uint32_t { return 1; }, nullptr, 1);
    ASSERT_NE(small, nullptr);
    ResumeThread(small);
    ASSERT_TRUE(HasEnded(small));
    EXPECT_EQ(GetThreadExitCode(small), 1u);
    CloseThreadHandle(small);

    EXPECT_EQ(CreateSuspendedThread([](void*) -> std::uint32_t { return 0; }, nullptr, std::size_t{1} << 60), nullptr);
}

TEST(PlatformThread, PrioritiesReadBackAsSetAndClampedToTheRange)
{
    struct Case {
        int set;
        int readBack;
    };
    // Named levels and 5 read back as set; 99 is clamped to TimeCritical and -99 to Idle.
    const Case cases[] = {
        {kThreadPriorityIdle, kThreadPriorityIdle},
        {kThreadPriorityLowest, kThreadPriorityLowest},
        {kThreadPriorityBelowNormal, kThreadPriorityBelowNormal},
        {kThreadPriorityNormal, kThreadPriorityNormal},
        {kThreadPriorityAboveNormal, kThreadPriorityAboveNormal},
        {kThreadPriorityHighest, kThreadPriorityHighest},
        {kThreadPriorityTimeCritical, kThreadPriorityTimeCritical},
        {5, 5},
        {99, kThreadPriorityTimeCritical},
        {-99, kThreadPriorityIdle},
    };
    ThreadHandle thread = CreateSuspendedThread([](void*) -> std::uint32_t { return 0; }, nullptr, 0);
    ASSERT_NE(thread, nullptr);
    // A new thread starts at Normal priority.
    EXPECT_EQ(GetThreadPriority(thread), kThreadPriorityNormal);
    for (const Case& c : cases) {
        SetThreadPriority(thread, c.set);
        EXPECT_EQ(GetThreadPriority(thread), c.readBack) << "set " << c.set;
    }
    ResumeThread(thread);
    ASSERT_TRUE(HasEnded(thread));
    CloseThreadHandle(thread);
}

TEST(PlatformThread, LoweringPriorityReachesTheKernel)
{
    // Lowering needs no privilege, so the kernel's nice value can be checked.
    std::atomic<bool> release{false};
    ThreadHandle thread = CreateSuspendedThread([](void* p) -> std::uint32_t {
        while (!static_cast<std::atomic<bool>*>(p)->load()) SleepAlertable(1);
        return 0;
    }, &release, 0);
    ASSERT_NE(thread, nullptr);
    // errno is cleared first because getpriority may return -1 as a valid value; only errno tells
    // a failure apart.
    errno = 0;
    const int processNice = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    ASSERT_EQ(errno, 0);
    ResumeThread(thread);
    SetThreadPriority(thread, kThreadPriorityLowest);
    // Lowest is expected to add 10 to the process's nice value, capped at 19. For example, a nice
    // value of 0 gives 10, and 12 gives 19.
    const int threadNice = getpriority(PRIO_PROCESS, GetThreadId(thread));
    if (processNice <= 9) EXPECT_EQ(threadNice, processNice + 10);
    else EXPECT_EQ(threadNice, 19);
    // Lets the sleeping loop see the flag and return, so the thread can end.
    release = true;
    ASSERT_TRUE(HasEnded(thread));
    CloseThreadHandle(thread);
}

TEST(PlatformThread, SleepAlertableSleepsAtLeastTheTime)
{
    const auto start = std::chrono::steady_clock::now();
    SleepAlertable(30);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
    // A zero sleep must return.
    SleepAlertable(0);
}

} // namespace
