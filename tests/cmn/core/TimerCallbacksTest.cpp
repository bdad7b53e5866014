// Timer callbacks: periods, delays and lateness, the wrap of the tick count,
// re-registration, the full table, routines that change the table, threads.
#include "cmn/core/TimerCallbacks.h"

#include "cmn/core/Thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The table reads its tick count through FakeTicks, so each test sets the count directly instead
// of waiting for it.
std::uint32_t g_fakeTicks = 0;
std::uint32_t FakeTicks() { return g_fakeTicks; }

struct CallbackCall {
    void* user;
    std::uint32_t late;
};
// One entry per call, in call order, holding the user pointer and the lateness.
std::vector<CallbackCall> g_callbackCalls;

void Record(void* user, std::uint32_t late) { g_callbackCalls.push_back({user, late}); }

class CoreTimerCallbacks : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_fakeTicks = 0;
        // SetUp is also called by hand between cases, to rewind the count and drop earlier calls.
        g_callbackCalls.clear();
    }
    // Services twice per tick over ticks [g_fakeTicks, end).
    void RunTicks(std::uint32_t end)
    {
        // Two passes per tick separate period -1, which runs on every pass, from period 0, which
        // runs once per tick.
        for (; g_fakeTicks < end; ++g_fakeTicks) {
            table.Service();
            table.Service();
        }
    }

    TimerCallbackTable table{FakeTicks};
};

TEST_F(CoreTimerCallbacks, PeriodDecidesHowOftenARoutineRuns)
{
    struct Case {
        int period;
        std::size_t callsOverTenTicks; // two service passes per tick
    };
    // Period 3 from tick 0 is due at 0, 3, 6 and 9, so it makes 4 calls over 10 ticks; period 1
    // behaves like period 0.
    const Case cases[] = {
        {-1, 20}, // every pass
        {0, 10},  // once per tick
        {1, 10},
        {3, 4},   // ticks 0, 3, 6, 9
    };
    for (const Case& c : cases) {
        SetUp();
        table.Add(Record, c.period, 0, nullptr);
        RunTicks(10);
        EXPECT_EQ(g_callbackCalls.size(), c.callsOverTenTicks) << "period " << c.period;
        table.Remove(Record);
    }
}

TEST_F(CoreTimerCallbacks, FirstCallAfterTheDelayThenByPeriodWithTheLateness)
{
    int user = 0;
    g_fakeTicks = 100;
    // Added at tick 100 with delay 5, so due at 105. Served at 107, it reports a lateness of 2.
    ASSERT_EQ(table.Add(Record, 10, 5, &user), 0);
    g_fakeTicks = 104;
    table.Service();
    EXPECT_TRUE(g_callbackCalls.empty());
    g_fakeTicks = 107; // due at 105
    table.Service();
    ASSERT_EQ(g_callbackCalls.size(), 1u);
    EXPECT_EQ(g_callbackCalls[0].user, &user);
    EXPECT_EQ(g_callbackCalls[0].late, 2u);
    // The next due tick counts from 107, where the call happened, not from 105: 107 + 10 = 117.
    g_fakeTicks = 116; // next due 117
    table.Service();
    EXPECT_EQ(g_callbackCalls.size(), 1u);
    g_fakeTicks = 117;
    table.Service();
    ASSERT_EQ(g_callbackCalls.size(), 2u);
    EXPECT_EQ(g_callbackCalls[1].late, 0u);
}

TEST_F(CoreTimerCallbacks, DueTicksHoldAcrossTheWrapOfTheCount)
{
    g_fakeTicks = 0xFFFFFFFE;
    // 0xFFFFFFFE + 3 wraps to 1. The due test must still treat tick 0xFFFFFFFE as before it, and
    // tick 2 as one tick late.
    table.Add(Record, 0, 3, nullptr); // due at 1, after the wrap
    table.Service();
    EXPECT_TRUE(g_callbackCalls.empty());
    g_fakeTicks = 2;
    table.Service();
    ASSERT_EQ(g_callbackCalls.size(), 1u);
    EXPECT_EQ(g_callbackCalls[0].late, 1u);
}

TEST_F(CoreTimerCallbacks, ReRegistrationReusesTheEntryAndResetsTheDueTick)
{
    int first = 0, second = 0;
    const int slot = table.Add(Record, 10, 5, &first);
    g_fakeTicks = 3;
    // Adding the same routine again returns its slot and replaces the user pointer. The due tick
    // restarts from now, 3 + 20 = 23, so the old due tick 5 no longer fires at 8.
    EXPECT_EQ(table.Add(Record, 10, 20, &second), slot);
    g_fakeTicks = 8;
    table.Service();
    EXPECT_TRUE(g_callbackCalls.empty());
    g_fakeTicks = 23;
    table.Service();
    ASSERT_EQ(g_callbackCalls.size(), 1u);
    EXPECT_EQ(g_callbackCalls[0].user, &second);
}

template <int N>
void Numbered(void*, std::uint32_t) {}

// Each Numbered<N> is a distinct function, so every Add registers a new routine. A braced list
// evaluates its elements in order, so the slots come back as 0, 1, 2 and so on.
template <int... N>
std::vector<int> AddAll(TimerCallbackTable& table, std::integer_sequence<int, N...>)
{
    return {table.Add(Numbered<N>, 1, 0, nullptr)...};
}

TEST_F(CoreTimerCallbacks, AFullTableRefusesANewRoutineButNotAKnownOne)
{
    const std::vector<int> slots = AddAll(table, std::make_integer_sequence<int, kTimerCallbackEntries>{});
    for (int i = 0; i < kTimerCallbackEntries; ++i) EXPECT_EQ(slots[i], i);

    // A new routine fails with -1 on a full table; a routine already in it keeps its slot and just
    // updates.
    EXPECT_EQ(table.Add(Record, 1, 0, nullptr), -1);
    EXPECT_EQ(table.Add(Numbered<7>, 5, 0, nullptr), 7);
    table.Service();
    EXPECT_TRUE(g_callbackCalls.empty());

    table.Remove(Numbered<4>);
    // The slot freed by Remove is reused for the next new routine.
    EXPECT_EQ(table.Add(Record, 1, 0, nullptr), 4);
    table.Service();
    EXPECT_EQ(g_callbackCalls.size(), 1u);
}

// Routines that act on the table from inside their own call.
TimerCallbackTable* g_current = nullptr;
// g_depth counts nested Reentrant calls, and g_deepest keeps their maximum.
int g_depth = 0, g_deepest = 0, g_oneShotCalls = 0;

void Reentrant(void*, std::uint32_t)
{
    g_deepest = std::max(g_deepest, ++g_depth);
    g_current->Service();
    --g_depth;
}

void OneShot(void*, std::uint32_t)
{
    ++g_oneShotCalls;
    g_current->Remove(OneShot);
}

void Postpone(void* user, std::uint32_t late)
{
    Record(user, late);
    // Re-registering from inside its own call sets its next due tick to now + 5.
    g_current->Add(Postpone, 1, 5, user);
}

TEST_F(CoreTimerCallbacks, RoutinesMayServiceRemoveOrReRegisterThemselves)
{
    g_current = &table;
    table.Add(Reentrant, -1, 0, nullptr);
    table.Add(OneShot, -1, 0, nullptr);
    table.Add(Postpone, 1, 0, nullptr);
    // Reentrant's nested pass runs OneShot and Postpone. The outer pass then neither repeats them
    // nor enters Reentrant again.
    table.Service();
    EXPECT_EQ(g_deepest, 1) << "a running routine is not entered again";
    EXPECT_EQ(g_oneShotCalls, 1) << "the nested pass ran the others";
    EXPECT_EQ(g_callbackCalls.size(), 1u);

    // Ticks 0 to 4 run, but Postpone re-registered at tick 0 for tick 5; the next call runs only
    // in the pass that covers tick 5.
    RunTicks(5);
    EXPECT_EQ(g_oneShotCalls, 1);
    EXPECT_EQ(g_callbackCalls.size(), 1u) << "its own registration, due at 5, wins over the period";
    RunTicks(6);
    EXPECT_EQ(g_callbackCalls.size(), 2u);
    g_current = nullptr;
}

void Count(void* user, std::uint32_t) { ++*static_cast<int*>(user); }

// The global service runs routines only on the thread stored by RecordCurrentThread. The test
// clears that thread itself, since it has no fixture TearDown.
TEST(CoreTimerCallbackService, RunsOnlyOnTheMainThread)
{
    int count = 0;
    ASSERT_GE(AddTimerCallback(Count, -1, 0, &count), 0);
    ServiceTimerCallbacks();
    EXPECT_EQ(count, 0) << "no main thread recorded";

    RecordCurrentThread();
    std::thread([] { ServiceTimerCallbacks(); }).join();
    EXPECT_EQ(count, 0) << "serviced on another thread";
    ServiceTimerCallbacks();
    EXPECT_EQ(count, 1);

    RemoveTimerCallback(Count);
    ServiceTimerCallbacks();
    EXPECT_EQ(count, 1);
    ForgetMainThread();
}

} // namespace
