// The puck's touchers: the last-touch index in live play and the face-off
// state, each team's three latest distinct touchers, and the list forgotten
// on a new possession.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/match/PlayFlow.h"
#include "cmn/ai/puck/PuckTouches.h"
#include "cmn/ai/skaterplay/MatchAIGlobals.h"

#include <gtest/gtest.h>

#include <array>

namespace {

class PuckTouchesTest : public ::testing::Test {
protected:
    PuckTouchesTest() { g_matchRecord.whistle = 0; }
    ~PuckTouchesTest() override
    {
        g_puckTouchers[0] = saved_[0];
        g_puckTouchers[1] = saved_[1];
    }

    std::array<std::int32_t, 3> Team(std::int32_t team) const
    {
        const std::int32_t* s = g_puckTouchers[team].slots;
        return {s[0], s[1], s[2]};
    }

    AITest::KeepGlobal<MatchRecord> match_{g_matchRecord};
    AITest::KeepGlobal<PlayFlow> flow_{g_playFlow};
    AITest::KeepGlobal<MatchAIGlobals> globals_{g_matchAIGlobals};
    PuckTouchers saved_[2] = {g_puckTouchers[0], g_puckTouchers[1]};
    AITest::Skater a_{1}, b_{2}, c_{3}, d_{4}, away_{21};
    AITest::Referee referee_;
};

}  // namespace

TEST_F(PuckTouchesTest, ATeamKeepsItsThreeLatestDistinctTouchers)
{
    g_matchAIGlobals.puckController = &a_;
    for (const CAIObject* toucher : {&a_, &b_, &c_}) RecordPuckTouch(toucher, false);
    EXPECT_EQ(Team(0), (std::array<std::int32_t, 3>{3, 2, 1}));
    EXPECT_EQ(GetLastTouchIndex(), 3);

    RecordPuckTouch(&c_, false);  // the first again: nothing changes
    EXPECT_EQ(Team(0), (std::array<std::int32_t, 3>{3, 2, 1}));
    RecordPuckTouch(&a_, false);  // the third moves to the front
    EXPECT_EQ(Team(0), (std::array<std::int32_t, 3>{1, 3, 2}));
    RecordPuckTouch(&c_, false);  // the second: the third place is cleared
    EXPECT_EQ(Team(0), (std::array<std::int32_t, 3>{3, 1, -1}));
    RecordPuckTouch(&d_, true);  // a new possession within the team keeps it
    EXPECT_EQ(Team(0), (std::array<std::int32_t, 3>{4, 3, 1}));

    // The other team had the puck, or nobody: the list starts again.
    g_matchAIGlobals.puckController = &away_;
    RecordPuckTouch(&a_, true);
    EXPECT_EQ(Team(0), (std::array<std::int32_t, 3>{1, -1, -1}));
    g_matchAIGlobals.puckController = nullptr;
    RecordPuckTouch(&b_, true);
    EXPECT_EQ(Team(0), (std::array<std::int32_t, 3>{2, -1, -1}));
    EXPECT_EQ(Team(1)[0], saved_[1].slots[0]);
}

TEST_F(PuckTouchesTest, OnlyLivePlayAndTheFaceoffRecordTouches)
{
    RecordPuckTouch(&referee_, true);
    EXPECT_EQ(GetLastTouchIndex(), 40);
    const auto before = Team(0);

    g_matchRecord.whistle = 1;
    g_playFlow.state = 2;
    RecordPuckTouch(&a_, true);
    EXPECT_EQ(GetLastTouchIndex(), 40);
    EXPECT_EQ(Team(0), before);

    g_playFlow.state = 3;
    RecordPuckTouch(&a_, true);
    EXPECT_EQ(GetLastTouchIndex(), 1);
    EXPECT_EQ(Team(0)[0], 1);
}
