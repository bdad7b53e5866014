// The on-ice skater table: look-ups and counts, and the pending action of a
// record: replaced unless the pending one ranks higher, stepped, and deleted
// once finished.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/executors/ActionExecutor.h"
#include "cmn/ai/tables/OnIceSkater.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The names of the actions deleted, in order.
std::vector<std::string> g_deletedActions;

class TestAction : public ActionExecutor {
public:
    TestAction(const char* name, std::int32_t priority, int runsToFinish = 1000)
        : name_(name), priority_(priority), runsLeft_(runsToFinish)
    {
    }
    ~TestAction() override { g_deletedActions.push_back(name_); }
    void Run() override { --runsLeft_; }
    std::int32_t GetPriority() const override { return priority_; }
    bool IsFinished() const override { return runsLeft_ <= 0; }
    const char* GetName() const override { return name_; }

private:
    const char* name_;
    std::int32_t priority_;
    int runsLeft_;
};

// Three records in the table, the second with an actor; deleted afterwards.
class OnIceSkaterTest : public ::testing::Test {
protected:
    OnIceSkaterTest()
    {
        g_deletedActions.clear();
        for (int i = 0; i < 3; ++i) g_onIceSkaterTable[i] = new OnIceSkater;
    }
    ~OnIceSkaterTest() override { DeleteOnIceSkaters(); }

    AITest::Skater skater_{5};
};

}  // namespace

TEST_F(OnIceSkaterTest, LookupsAndTheCountOfActorsOnTheIce)
{
    EXPECT_EQ(GetOnIceSkater(-1), nullptr);
    EXPECT_EQ(GetOnIceSkater(kOnIceSkaterCount), nullptr);
    EXPECT_EQ(GetOnIceSkater(5), nullptr);  // an empty entry
    EXPECT_EQ(GetOnIceSkater(1), g_onIceSkaterTable[1]);
    EXPECT_EQ(CountOnIceSkaters(), 0);
    g_onIceSkaterTable[1]->SetActor(&skater_);
    EXPECT_EQ(CountOnIceSkaters(), 1);
    EXPECT_EQ(GetOnIceSkater(1)->GetActor(), &skater_);
    DeleteOnIceSkaters();
    EXPECT_EQ(GetOnIceSkater(1), nullptr);
    EXPECT_EQ(CountOnIceSkaters(), 0);
}

TEST_F(OnIceSkaterTest, EqualPrioritiesReplaceAndHigherOnesStay)
{
    OnIceSkater* record = GetOnIceSkater(0);
    EXPECT_TRUE(ReplaceIfNotLowerPriority(record, new TestAction("first", 1)));
    EXPECT_TRUE(ReplaceIfNotLowerPriority(record, new TestAction("equal", 1)));
    EXPECT_EQ(g_deletedActions, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(ReplaceIfNotLowerPriority(record, new TestAction("higher", 2)));
    EXPECT_FALSE(ReplaceIfNotLowerPriority(record, new TestAction("lower", 0)));
    EXPECT_EQ(g_deletedActions, (std::vector<std::string>{"first", "equal", "lower"}));
    EXPECT_STREQ(record->GetPendingAction()->GetName(), "higher");
    ReleasePendingAction(record);
    EXPECT_EQ(record->GetPendingAction(), nullptr);
    ReleasePendingAction(record);  // nothing pending: nothing happens
    EXPECT_EQ(g_deletedActions.back(), "higher");
}

TEST_F(OnIceSkaterTest, UpdateStepsThePendingActionUntilItFinishes)
{
    OnIceSkater* record = GetOnIceSkater(2);
    record->Update();  // nothing pending
    ReplaceIfNotLowerPriority(record, new TestAction("two ticks", 0, 2));
    record->Update();
    EXPECT_NE(record->GetPendingAction(), nullptr);
    record->Update();
    EXPECT_EQ(record->GetPendingAction(), nullptr);
    EXPECT_EQ(g_deletedActions, (std::vector<std::string>{"two ticks"}));
    // A record deleted with a pending action deletes it too.
    ReplaceIfNotLowerPriority(record, new TestAction("left over", 0));
    DeleteOnIceSkaters();
    EXPECT_EQ(g_deletedActions.back(), "left over");
}
