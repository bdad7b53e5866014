// Core threads: creation at a priority level, refusals, levels, the main and
// calling thread, threads that end themselves or are killed, waits for ends.
#include "cmn/core/Thread.h"

#include "cmn/core/Event.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A thread of the test's that waits for its event, then ends.
struct Parked {
    // The routine blocks on this event after reporting; TearDown sets it so the thread can end
    // before its handle is closed.
    Event release;
    std::atomic<bool> ran{false};
    std::atomic<int> argumentSeen{0};
    std::atomic<bool> sawItselfCurrent{false};
    // Starts at 99, which is not a level value; tests poll for a change to know the routine has
    // run.
    std::atomic<int> ownLevel{99};
    // Filled by CreateThreadEx; the routine checks itself against this same record through
    // IsCurrentThread.
    ThreadRecord record{nullptr, 0};
};

// Reports what it sees in order: ran, whether it is current, then its level. After that it blocks
// until release is set, so the thread stays alive for the test to inspect.
std::uint32_t ParkedRoutine(void* argument)
{
    auto* parked = static_cast<Parked*>(argument);
    parked->ran = true;
    parked->sawItselfCurrent = IsCurrentThread(&parked->record);
    parked->ownLevel = GetThreadPriorityLevel(kCallingThread);
    EventWait(parked->release);
    return 0;
}

class CoreThread : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(EventCreate(parked.release)); }
    // Release comes first, so WaitThreadEnd can return for a parked thread. ForgetMainThread
    // clears any thread that RecordCurrentThread stored, so the next test starts with no main
    // thread.
    void TearDown() override
    {
        EventSet(parked.release);
        if (parked.record.handle) {
            // A limit of 0 is used wherever the thread is certain to end.
            EXPECT_TRUE(WaitThreadEnd(&parked.record, 0));
            KillThread(&parked.record); // closes the handle of the ended thread
        }
        EventClose(parked.release);
        ForgetMainThread();
    }
    bool StartParked(int level)
    {
        // Stack size 0 and a null fourth argument; only the level varies between tests.
        return CreateThreadEx(&parked.record, ParkedRoutine, &parked, nullptr, 0, level);
    }

    Parked parked;
};

TEST_F(CoreThread, CreateThreadExRunsTheRoutineAtTheLevel)
{
    ASSERT_TRUE(StartParked(kThreadLevelAboveNormal));
    EXPECT_NE(parked.record.handle, nullptr);
    EXPECT_NE(parked.record.id, 0u);
    // ownLevel is the last atomic the routine stores before blocking, so once it changes, ran and
    // sawItselfCurrent are already set.
    ASSERT_TRUE(WaitFor([&] { return parked.ownLevel != 99; }));
    EXPECT_TRUE(parked.ran);
    EXPECT_TRUE(parked.sawItselfCurrent);
    EXPECT_EQ(parked.ownLevel, kThreadLevelAboveNormal);
    // The test thread is not the parked one, although both read the same record.
    EXPECT_FALSE(IsCurrentThread(&parked.record));
    EXPECT_FALSE(ThreadHasEnded(&parked.record));
    EventSet(parked.release);
    EXPECT_TRUE(WaitThreadEnd(&parked.record, 0));
}

TEST_F(CoreThread, APlatformRefusalLeavesTheRecordWithoutHandle)
{
    // A stack size of 1 << 60 bytes is one the platform cannot grant, so creation fails before the
    // routine ever runs.
    EXPECT_FALSE(CreateThreadEx(&parked.record, ParkedRoutine, &parked, nullptr, std::size_t{1} << 60, 0));
    EXPECT_EQ(parked.record.handle, nullptr);
    EXPECT_FALSE(parked.ran);
    // A record with no handle counts as an ended thread.
    EXPECT_TRUE(ThreadHasEnded(&parked.record));
}

TEST_F(CoreThread, PriorityLevelsRoundTripAndOthersCountAsNormal)
{
    ASSERT_TRUE(StartParked(kThreadLevelNormal));
    struct Case {
        int set;
        int readBack;
    };
    // Levels -3 to 3 read back unchanged; 7 and -4 lie outside that range and read back as 0, the
    // normal level, yet the set still reports success.
    const Case cases[] = {
        {3, 3}, {2, 2}, {1, 1}, {0, 0}, {-1, -1}, {-2, -2}, {-3, -3}, {7, 0}, {-4, 0},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(SetThreadPriorityLevel(&parked.record, c.set));
        EXPECT_EQ(GetThreadPriorityLevel(&parked.record), c.readBack) << "level " << c.set;
    }
    SetThreadPriorityLevel(&parked.record, 7);
    // An out-of-range level sets the platform's normal priority, not something left over from the
    // loop above.
    EXPECT_EQ(platform::GetThreadPriority(parked.record.handle), platform::kThreadPriorityNormal);

    // Platform priorities read back through the same table; others as normal.
    const Case platformCases[] = {{15, 3}, {2, 2}, {-15, -3}, {5, 0}, {-7, 0}};
    for (const Case& c : platformCases) {
        platform::SetThreadPriority(parked.record.handle, c.set);
        EXPECT_EQ(GetThreadPriorityLevel(&parked.record), c.readBack) << "priority " << c.set;
    }
}

TEST_F(CoreThread, NullIsTheMainThreadAndCallingThreadTheCaller)
{
    EXPECT_TRUE(IsCurrentThread(kCallingThread));
    // A null record means the main thread. Until RecordCurrentThread runs there is none, so it is
    // never current, reads as normal, and a set does nothing but returns true.
    EXPECT_FALSE(IsCurrentThread(nullptr)) << "no main thread yet";
    EXPECT_EQ(GetThreadPriorityLevel(nullptr), kThreadLevelNormal);
    EXPECT_TRUE(SetThreadPriorityLevel(nullptr, kThreadLevelLowest)) << "without a handle: nothing, but true";

    RecordCurrentThread();
    EXPECT_TRUE(IsCurrentThread(nullptr));
    std::thread([] {
        EXPECT_FALSE(IsCurrentThread(nullptr));
        EXPECT_TRUE(IsCurrentThread(kCallingThread));
        // The first recorded thread stays the main thread, so the check after the join still finds
        // the test thread.
        RecordCurrentThread(); // only the first call counts
    }).join();
    EXPECT_TRUE(IsCurrentThread(nullptr));

    // With the test thread recorded, null and kCallingThread both reach it, so a level set through
    // one reads back through the other.
    SetThreadPriorityLevel(nullptr, kThreadLevelBelowNormal);
    EXPECT_EQ(GetThreadPriorityLevel(kCallingThread), kThreadLevelBelowNormal);
    SetThreadPriorityLevel(kCallingThread, kThreadLevelNormal);
    EXPECT_EQ(GetThreadPriorityLevel(nullptr), kThreadLevelNormal);

    // A record without a handle behaves like the main thread before it is recorded.
    ThreadRecord empty{nullptr, 0};
    EXPECT_TRUE(SetThreadPriorityLevel(&empty, kThreadLevelHighest));
    EXPECT_EQ(GetThreadPriorityLevel(&empty), kThreadLevelNormal);
    EXPECT_FALSE(IsCurrentThread(&empty));
}

// Ways a thread ends itself; each must unwind it and skip the rest.
struct SelfEnd {
    // The routine spins until go is set, so the test can duplicate the handle while the thread is
    // still alive.
    std::atomic<bool> go{false}; // the test holds its own handle
    std::atomic<bool> unwound{false};
    std::atomic<bool> wentOn{false};
    ThreadRecord record{nullptr, 0};
};

// The destructor runs only if the thread's stack is unwound, which tells an unwinding end from a
// bare stop.
struct SetOnUnwind {
    std::atomic<bool>& flag;
    ~SetOnUnwind() { flag = true; }
};

// End is one of the ways a thread ends itself. Neither wentOn nor the return value 1 may be
// reached; the test reads exit code 0 instead.
template <void (*End)(SelfEnd&)>
std::uint32_t EndingRoutine(void* argument)
{
    auto* self = static_cast<SelfEnd*>(argument);
    SetOnUnwind guard{self->unwound};
    while (!self->go) SleepAlertable(1);
    End(*self);
    self->wentOn = true;
    return 1;
}

void ByEndCurrentThread(SelfEnd&) { EndCurrentThread(); }
void ByKillingTheCaller(SelfEnd&) { KillThread(kCallingThread); }
void ByKillingItsOwnRecord(SelfEnd& self) { KillThread(&self.record); }

TEST_F(CoreThread, AThreadCanEndItself)
{
    const struct {
        const char* name;
        ThreadRoutine routine;
    } cases[] = {
        {"EndCurrentThread", EndingRoutine<ByEndCurrentThread>},
        {"KillThread(CALLING_THREAD)", EndingRoutine<ByKillingTheCaller>},
        {"KillThread(own record)", EndingRoutine<ByKillingItsOwnRecord>},
    };
    for (const auto& c : cases) {
        SelfEnd self;
        ThreadRecord watcher{nullptr, 0};
        ASSERT_TRUE(CreateThreadEx(&self.record, c.routine, &self, nullptr, 0, 0)) << c.name;
        // The watcher's own duplicate can still be waited on and queried for the exit code,
        // whatever the ending does to self.record.
        watcher.handle = platform::DuplicateThreadHandle(self.record.handle);
        self.go = true;
        EXPECT_TRUE(WaitThreadEnd(&watcher, 0)) << c.name;
        EXPECT_TRUE(self.unwound) << c.name;
        EXPECT_FALSE(self.wentOn) << c.name;
        EXPECT_EQ(platform::GetThreadExitCode(watcher.handle), 0u) << c.name;
        platform::CloseThreadHandle(watcher.handle);
        platform::CloseThreadHandle(self.record.handle);
    }
}

// Never returns; it ends only when the thread is killed.
std::uint32_t SleepForever(void* argument)
{
    SetOnUnwind guard{*static_cast<std::atomic<bool>*>(argument)};
    for (;;) SleepAlertable(1);
}

TEST_F(CoreThread, KillingAnotherThreadEndsItAtItsNextSleepAndClosesTheHandle)
{
    std::atomic<bool> unwound{false};
    ThreadRecord record{nullptr, 0};
    ASSERT_TRUE(CreateThreadEx(&record, SleepForever, &unwound, nullptr, 0, 0));
    // The handle is cleared at once, but the thread unwinds only when it next sleeps, so the test
    // polls for the flag.
    KillThread(&record);
    EXPECT_EQ(record.handle, nullptr);
    EXPECT_TRUE(WaitFor([&] { return unwound.load(); }));
}

TEST_F(CoreThread, WaitThreadEndGivesUpAfterItsLimit)
{
    ASSERT_TRUE(StartParked(kThreadLevelNormal));
    const auto start = std::chrono::steady_clock::now();
    // The parked thread is never released before this call, so the wait can end only by its limit.
    // The clock check shows it did not give up early.
    EXPECT_FALSE(WaitThreadEnd(&parked.record, 5)); // 50 ms with the tick timer stopped
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    EventSet(parked.release);
    EXPECT_TRUE(WaitThreadEnd(&parked.record, 0));
}

} // namespace
