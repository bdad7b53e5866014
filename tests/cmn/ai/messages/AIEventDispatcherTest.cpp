// The AI event dispatcher: registration by priority from the fixed pool,
// enabling, the order of dispatch, and posting through the event history.
#include "cmn/ai/AITestMessage.h"
#include "cmn/ai/history/GameEventHistory.h"
#include "cmn/ai/messages/AIEventDispatcher.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// What the handlers saw, in order.
std::vector<int> g_dispatchCalls;

// Each handler appends its number, so a test can read back the order of the calls.
void DispatchHandler0(CAIMessage*) { g_dispatchCalls.push_back(0); }
void DispatchHandler1(CAIMessage*) { g_dispatchCalls.push_back(1); }
void DispatchHandler2(CAIMessage*) { g_dispatchCalls.push_back(2); }
void DispatchHandler3(CAIMessage*) { g_dispatchCalls.push_back(3); }

// Unregisters itself from kind 5 while it runs.
void SelfRemovingHandler(CAIMessage*)
{
    g_dispatchCalls.push_back(9);
    // Removes itself from the list while the dispatch is still walking it. The handler after it
    // must still be called.
    g_aiEventDispatcher->Unregister(5, SelfRemovingHandler);
}

// Reads the history's head while the message is dispatched.
const CAIMessage* g_headSeenByHandler = nullptr;
// Whatever the history holds at the moment the handler runs is kept for the test.
void HistoryReadingHandler(CAIMessage*) { g_headSeenByHandler = g_gameEventHistory.Head(); }

// A match's dispatcher, 78 kinds and 235 records, installed as the global one.
class AIEventDispatcherTest : public ::testing::Test {
protected:
    // Each test gets a fresh dispatcher sized for the match. It is installed as the global because
    // the handlers above and PostAIMessage reach it through g_aiEventDispatcher. The history is
    // reset so that Head and Count start empty.
    AIEventDispatcherTest()
    {
        g_dispatchCalls.clear();
        g_aiEventDispatcher = new CAIEventDispatcher;
        g_aiEventDispatcher->Create(kAIEventKindCount, kAIHandlerRecordCount);
        g_gameEventHistory.Reset();
    }
    // DestroyAIEventDispatcher leaves the global null, as a later test checks. The history is
    // cleared after that.
    ~AIEventDispatcherTest() override
    {
        DestroyAIEventDispatcher();
        g_gameEventHistory.Clear();
    }

    CAIEventDispatcher& Dispatcher() { return *g_aiEventDispatcher; }

    // Clears the log, dispatches a message that carries only the kind, and returns the calls in
    // order.
    std::vector<int> Deliver(std::uint16_t kind)
    {
        g_dispatchCalls.clear();
        AITest::Message message(kind, 0);
        Dispatcher().Dispatch(&message);
        return g_dispatchCalls;
    }

    std::vector<std::int32_t> Priorities(std::int32_t kind)
    {
        std::vector<std::int32_t> out;
        for (const CAIHandlerRecord* r = Dispatcher().ListOf(kind).Head(); r; r = r->next)
            out.push_back(static_cast<std::int32_t>(r->valueWord >> 1));
        return out;
    }
};

}  // namespace

// With no explicit priority, each registration takes the next number after the list's last (0, 1,
// 2). The call order therefore follows registration, not the handler numbers.
TEST_F(AIEventDispatcherTest, DefaultPrioritiesCountUpAndRunInRegistrationOrder)
{
    ASSERT_TRUE(Dispatcher().Register(3, DispatchHandler2));
    ASSERT_TRUE(Dispatcher().Register(3, DispatchHandler0));
    ASSERT_TRUE(Dispatcher().Register(3, DispatchHandler1));
    EXPECT_EQ(Dispatcher().GetPriority(3, DispatchHandler2), 0);
    EXPECT_EQ(Dispatcher().GetPriority(3, DispatchHandler0), 1);
    EXPECT_EQ(Dispatcher().GetPriority(3, DispatchHandler1), 2);
    EXPECT_EQ(Deliver(3), (std::vector<int>{2, 0, 1}));
    // Another kind's list starts at priority 0 again.
    ASSERT_TRUE(Dispatcher().Register(4, DispatchHandler3));
    EXPECT_EQ(Dispatcher().GetPriority(4, DispatchHandler3), 0);
    // -1 means the handler is not registered under that kind.
    EXPECT_EQ(Dispatcher().GetPriority(4, DispatchHandler0), -1);
}

TEST_F(AIEventDispatcherTest, BadRegistrationsAreRefused)
{
    EXPECT_FALSE(Dispatcher().Register(3, nullptr));
    // An explicit priority of 256 is refused, as are a null handler and a kind equal to the kind
    // count. Nothing is added.
    EXPECT_FALSE(Dispatcher().Register(3, DispatchHandler0, 256));
    EXPECT_FALSE(Dispatcher().Register(kAIEventKindCount, DispatchHandler0));
    EXPECT_TRUE(Dispatcher().ListOf(3).IsEmpty());
    EXPECT_EQ(Dispatcher().FindHandler(kAIEventKindCount, DispatchHandler0), nullptr);
    EXPECT_EQ(Dispatcher().FindHandler(-1, DispatchHandler0), nullptr);
}

// 235 = 3·78 + 1, so kind 0 gets four records and every other kind gets three. Kind 7 receives n =
// 7, 85 and 163, all odd, so it holds three DispatchHandler1 records.
TEST_F(AIEventDispatcherTest, TheRecordAfterThePoolIsRefusedAndDispatchIsUnchanged)
{
    // 235 registrations spread over the kinds fill the pool.
    for (std::int32_t n = 0; n < kAIHandlerRecordCount; ++n)
        ASSERT_TRUE(Dispatcher().Register(n % kAIEventKindCount, n % 2 ? DispatchHandler1 : DispatchHandler0));
    const std::vector<int> before = Deliver(7);
    // With every record taken, both an occupied kind and an empty one are refused.
    EXPECT_FALSE(Dispatcher().Register(7, DispatchHandler3));
    EXPECT_FALSE(Dispatcher().Register(77, DispatchHandler3));
    EXPECT_EQ(Deliver(7), before);
    EXPECT_EQ(Dispatcher().FindHandler(7, DispatchHandler3), nullptr);
    // A record given back can be taken again.
    Dispatcher().Unregister(7, DispatchHandler1);
    EXPECT_TRUE(Dispatcher().Register(77, DispatchHandler3));
}

TEST_F(AIEventDispatcherTest, ADisabledHandlerKeepsItsPlaceButIsSkipped)
{
    Dispatcher().Register(3, DispatchHandler0);
    Dispatcher().Register(3, DispatchHandler1);
    Dispatcher().Register(3, DispatchHandler2);
    // Disabling succeeds only for a registered handler, and the handler keeps priority 1.
    EXPECT_TRUE(Dispatcher().SetEnabled(3, DispatchHandler1, false));
    EXPECT_FALSE(Dispatcher().IsEnabled(3, DispatchHandler1));
    EXPECT_EQ(Deliver(3), (std::vector<int>{0, 2}));
    EXPECT_EQ(Dispatcher().GetPriority(3, DispatchHandler1), 1);
    EXPECT_TRUE(Dispatcher().SetEnabled(3, DispatchHandler1, true));
    EXPECT_EQ(Deliver(3), (std::vector<int>{0, 1, 2}));
    // An unregistered handler can be neither enabled nor reported as enabled.
    EXPECT_FALSE(Dispatcher().SetEnabled(3, DispatchHandler3, true));
    EXPECT_FALSE(Dispatcher().IsEnabled(3, DispatchHandler3));
}

TEST_F(AIEventDispatcherTest, KindsOutsideTheTableCallNothing)
{
    Dispatcher().Register(77, DispatchHandler0);
    EXPECT_EQ(Deliver(77), (std::vector<int>{0}));
    // 78 is the first kind past the table, and 0xFFFF is far past it. Both dispatch nothing rather
    // than fail.
    EXPECT_TRUE(Deliver(78).empty());
    EXPECT_TRUE(Deliver(0xFFFF).empty());
}

TEST_F(AIEventDispatcherTest, MovingAHandlerToATakenPriorityPushesTheRestUp)
{
    Dispatcher().Register(3, DispatchHandler0);
    Dispatcher().Register(3, DispatchHandler1);
    Dispatcher().Register(3, DispatchHandler2);
    Dispatcher().Register(3, DispatchHandler3);
    // Priority 2 belongs to handler 2. Handler 0 moves in ahead of it, and every priority from 2
    // up shifts by one. The list 0,1,2,3 becomes h1:1, h0:2, h2:3, h3:4.
    EXPECT_TRUE(Dispatcher().SetPriority(3, DispatchHandler0, 2));
    EXPECT_EQ(Deliver(3), (std::vector<int>{1, 0, 2, 3}));
    EXPECT_EQ(Priorities(3), (std::vector<std::int32_t>{1, 2, 3, 4}));
    // Already there, or disabled: no change.
    EXPECT_FALSE(Dispatcher().SetPriority(3, DispatchHandler0, 2));
    Dispatcher().SetEnabled(3, DispatchHandler3, false);
    EXPECT_FALSE(Dispatcher().SetPriority(3, DispatchHandler3, 0));
    // A negative priority sends the handler behind the others.
    EXPECT_TRUE(Dispatcher().SetPriority(3, DispatchHandler1, -1));
    EXPECT_EQ(Deliver(3), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(Priorities(3), (std::vector<std::int32_t>{2, 3, 4, 5}));
    EXPECT_FALSE(Dispatcher().IsEnabled(3, DispatchHandler3));
}

TEST_F(AIEventDispatcherTest, ExplicitPrioritiesPlaceTheHandler)
{
    // Fails because handler 0 is not registered yet.
    EXPECT_FALSE(Dispatcher().SetPriority(3, DispatchHandler0, 1));  // empty list
    EXPECT_TRUE(Dispatcher().Register(3, DispatchHandler0, 10));  // alone: takes it
    EXPECT_EQ(Priorities(3), (std::vector<std::int32_t>{10}));
    // An explicit priority is kept as given, and the record is placed by it.
    EXPECT_TRUE(Dispatcher().Register(3, DispatchHandler1, 5));  // lower: ahead
    EXPECT_TRUE(Dispatcher().Register(3, DispatchHandler2, 20));
    EXPECT_EQ(Deliver(3), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(Priorities(3), (std::vector<std::int32_t>{5, 10, 20}));
}

TEST_F(AIEventDispatcherTest, AHandlerThatUnregistersItselfDoesNotStopTheDispatch)
{
    Dispatcher().Register(5, DispatchHandler0);
    Dispatcher().Register(5, SelfRemovingHandler);
    Dispatcher().Register(5, DispatchHandler1);
    // The handler that removes itself runs once, and the handler after it is still reached on the
    // first delivery.
    EXPECT_EQ(Deliver(5), (std::vector<int>{0, 9, 1}));
    EXPECT_EQ(Deliver(5), (std::vector<int>{0, 1}));
}

TEST_F(AIEventDispatcherTest, UnregisterAndClearKind)
{
    Dispatcher().Register(6, DispatchHandler0);
    Dispatcher().Register(6, DispatchHandler1);
    // Duplicates under one kind are allowed. Unregister removes only the first, priority 0, which
    // leaves handler 1 ahead of the second copy.
    Dispatcher().Register(6, DispatchHandler0);  // twice under one kind
    Dispatcher().Unregister(6, DispatchHandler0);
    EXPECT_EQ(Deliver(6), (std::vector<int>{1, 0}));
    // A null handler and an unregistered one both leave the two records in place.
    Dispatcher().Unregister(6, nullptr);
    Dispatcher().Unregister(6, DispatchHandler3);
    EXPECT_EQ(Dispatcher().ListOf(6).Count(), 2);
    Dispatcher().ClearKind(6);
    EXPECT_TRUE(Deliver(6).empty());
}

TEST_F(AIEventDispatcherTest, PostingRecordsTheMessageBeforeTheHandlersRun)
{
    Dispatcher().Register(12, HistoryReadingHandler);
    g_headSeenByHandler = nullptr;
    // A category other than 0 is recorded. The handler already sees the new head, a clone, so the
    // history add happens before dispatch.
    AITest::Message recorded(12, 2, 32, 7);
    PostAIMessage(&recorded);
    ASSERT_NE(g_headSeenByHandler, nullptr);
    EXPECT_EQ(g_headSeenByHandler, g_gameEventHistory.Head());
    EXPECT_EQ(g_headSeenByHandler->GetKind(), 12);
    EXPECT_NE(g_headSeenByHandler, &recorded);  // the history holds a clone

    // A category-0 message reaches its handlers and leaves no entry.
    Dispatcher().Register(8, DispatchHandler0);
    g_dispatchCalls.clear();
    AITest::Message unrecorded(8, 0);
    PostAIMessage(&unrecorded);
    EXPECT_EQ(g_dispatchCalls, (std::vector<int>{0}));
    // Only the first message was recorded.
    EXPECT_EQ(g_gameEventHistory.Count(), 1);
}

TEST_F(AIEventDispatcherTest, CreateTwiceKeepsTheTablesAndDestroyClearsThePointer)
{
    Dispatcher().Register(3, DispatchHandler0);
    // The second Create, with other sizes, is ignored. The kind count and the existing
    // registration both survive.
    Dispatcher().Create(10, 10);
    EXPECT_EQ(Dispatcher().KindCount(), kAIEventKindCount);
    EXPECT_EQ(Deliver(3), (std::vector<int>{0}));
    DestroyAIEventDispatcher();
    EXPECT_EQ(g_aiEventDispatcher, nullptr);
    DestroyAIEventDispatcher();  // nothing left to destroy
}
