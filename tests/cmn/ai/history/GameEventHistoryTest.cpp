// The game event history: cloning and stamping of recorded messages, the
// trim of category 1 by age, the thinning of categories 2 and 3 over the
// byte budget, and the stop of recording until the next reset.
#include "cmn/ai/AITestMessage.h"
#include "cmn/ai/history/GameEventHistory.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/league/gamedata/GameData.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A history of its own, with the match record and game data restored after.
class GameEventHistoryTest : public ::testing::Test {
protected:
    GameEventHistoryTest() : savedMatch_(g_matchRecord), savedData_(g_gameData) {}
    ~GameEventHistoryTest() override
    {
        g_matchRecord = savedMatch_;
        g_gameData = savedData_;
    }

    void AddAt(std::int32_t tick, std::uint16_t kind, std::int32_t category, std::int32_t size = 32)
    {
        g_matchRecord.frameCounter = tick;
        history.Add(AITest::Message(kind, category, size));
    }

    // Kinds from the oldest entry to the newest.
    std::vector<std::int32_t> Kinds() const
    {
        std::vector<std::int32_t> kinds;
        for (const CAIMessage* e = history.Tail(); e; e = e->GetNewer()) kinds.push_back(e->GetKind());
        return kinds;
    }

    GameEventHistory history;

private:
    MatchRecord savedMatch_;
    GameData savedData_;
};

}  // namespace

TEST_F(GameEventHistoryTest, ACloneIsLinkedAtTheHeadAndStamped)
{
    g_matchRecord.periodSegment = 0x102;  // only the low byte is kept
    g_matchRecord.clockSeconds = 754;
    g_matchRecord.clockTicks = -3;
    g_gameData.match.leagueType = 4;
    AddAt(0x1234567, 10, 2, 40);  // the tick keeps its low 24 bits
    AddAt(5, 11, 1);

    ASSERT_EQ(history.Count(), 2);
    const CAIMessage* older = history.Tail();
    const CAIMessage* newer = history.Head();
    EXPECT_EQ(older->GetKind(), 10);
    EXPECT_EQ(older->GetNewer(), newer);
    EXPECT_EQ(newer->GetOlder(), older);
    EXPECT_EQ(newer->GetNewer(), nullptr);
    EXPECT_EQ(older->GetTick(), 0x234567);
    EXPECT_EQ(older->GetPeriodByte(), 2);
    EXPECT_EQ(older->GetClockSeconds(), 754);
    EXPECT_EQ(older->GetClockFraction(), -3);
    EXPECT_EQ(older->GetStamp(), 4);
    EXPECT_EQ(history.TotalSize(), 40 + 32);
    EXPECT_EQ(history.OldestOfCategory(2), older);
    EXPECT_EQ(history.OldestOfCategory(1), newer);

    g_matchRecord.frameCounter = 0xFFFFFF;  // reads back sign-extended
    history.Add(AITest::Message(12, 3));
    EXPECT_EQ(history.Head()->GetTick(), -1);
}

TEST_F(GameEventHistoryTest, CategoryZeroIsNeverRecorded)
{
    AddAt(0, 8, 0);
    EXPECT_EQ(history.Count(), 0);
    EXPECT_EQ(history.Head(), nullptr);
}

TEST_F(GameEventHistoryTest, CategoryOneOlderThanTheAgeLimitIsDropped)
{
    AddAt(0, 20, 1);
    AddAt(0, 21, 2);
    AddAt(1, 22, 1);
    AddAt(1801, 23, 2);  // limit 1: the category-1 entry of tick 0 goes
    EXPECT_EQ(Kinds(), (std::vector<std::int32_t>{21, 22, 23}));
    EXPECT_EQ(history.OldestOfCategory(1)->GetKind(), 22);
    EXPECT_EQ(history.TotalSize(), 3 * 32);
}

TEST_F(GameEventHistoryTest, TheNewestEntryIsNeverTrimmed)
{
    AddAt(0, 30, 1);
    history.TrimCategory(1, 100000);
    EXPECT_EQ(Kinds(), (std::vector<std::int32_t>{30}));
    AddAt(5000, 31, 1);  // the old one goes, the new head stays
    EXPECT_EQ(Kinds(), (std::vector<std::int32_t>{31}));
}

TEST_F(GameEventHistoryTest, OverTheBudgetCategoryTwoIsThinnedFirst)
{
    // 1024 entries of 32 bytes fill the budget exactly: categories 2 and 3
    // alternate, ticks 0 to 1023; nothing is thinned yet.
    for (std::int32_t i = 0; i < 1024; ++i) AddAt(i, static_cast<std::uint16_t>(i % 2 ? 3 : 2), i % 2 ? 3 : 2);
    ASSERT_EQ(history.TotalSize(), GameEventHistory::kSizeLimit);
    ASSERT_EQ(history.Count(), 1024);
    // One more: category 2 is thinned below tick 1800, that is all of it.
    AddAt(3000, 3, 3);
    EXPECT_EQ(history.Count(), 513);
    EXPECT_EQ(history.OldestOfCategory(2), nullptr);
    for (const CAIMessage* e = history.Tail(); e; e = e->GetNewer()) EXPECT_EQ(e->GetCategory(), 3);
    EXPECT_TRUE(history.IsEnabled());
}

TEST_F(GameEventHistoryTest, RecordingStopsWhenNothingCanBeThinnedUntilReset)
{
    // Category 4 is never thinned: at tick 10 both marks reach the tick at once.
    for (std::int32_t i = 0; i < 1025; ++i) AddAt(10, 40, 4);
    EXPECT_FALSE(history.IsEnabled());
    const std::int32_t count = history.Count();
    AddAt(10, 41, 4);
    EXPECT_EQ(history.Count(), count);

    history.Reset();
    EXPECT_TRUE(history.IsEnabled());
    EXPECT_EQ(history.Count(), 0);
    EXPECT_EQ(history.TotalSize(), 0);
    AddAt(11, 42, 4);
    EXPECT_EQ(Kinds(), (std::vector<std::int32_t>{42}));
}

TEST_F(GameEventHistoryTest, ClearFreesEverythingButKeepsTheRecordingFlag)
{
    AddAt(1, 50, 2);
    AddAt(2, 51, 3);
    history.Clear();
    EXPECT_EQ(history.Count(), 0);
    EXPECT_EQ(history.Head(), nullptr);
    EXPECT_EQ(history.Tail(), nullptr);
    EXPECT_EQ(history.OldestOfCategory(2), nullptr);
    EXPECT_TRUE(history.IsEnabled());
}
