// The play-event record: the snapshot of the actors, the puck, the teams'
// strength and counters, the goalie's stop and the recent history that a
// play event carries; and the seven-word event slot.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/AITestMessage.h"
#include "cmn/ai/AITestTeams.h"
#include "cmn/ai/history/GameEventHistory.h"
#include "cmn/ai/messages/PlayEventRecord.h"
#include "cmn/ai/messages/ShotMessage.h"
#include "cmn/ai/skaterplay/MatchAIGlobals.h"

#include <gtest/gtest.h>

namespace {

// A home skater with the puck at his feet, an away skater near his own net,
// and the history, match record and puck restored afterwards.
class PlayEventRecordTest : public AITest::TeamsFixture {
protected:
    // The KeepGlobal members are built before this body runs, so they capture the globals before
    // they are overwritten. lastTouchIndex -1 names no actor; the goalie test replaces it with a
    // real slot.
    PlayEventRecordTest()
    {
        g_aiPuck = &puck_;
        g_matchRecord = {};
        g_matchAIGlobals = {};
        g_matchRecord.frameCounter = 1000;
        g_matchRecord.clockSeconds = 321;
        g_matchRecord.lastTouchIndex = -1;
        awaySkater_.SetNets(&net0_, &net1_);
        awaySkater_.PlacedBody().Place(0.0f, 0.0f, 4000.0f);  // 166 from the net at +4166
        g_gameEventHistory.Reset();
    }
    ~PlayEventRecordTest() override { g_gameEventHistory.Clear(); }

    // frameCounter is set before Add, and the history cases depend on each entry taking that tick.
    void Record(std::int32_t tick, const CAIMessage& message)
    {
        g_matchRecord.frameCounter = tick;
        g_gameEventHistory.Add(message);
    }
    // The home skater is always the first actor, with caller flag 1, stamped at the given tick.
    CPlayEventRecord FillAt(std::int32_t tick, const CAIObject* second)
    {
        g_matchRecord.frameCounter = tick;
        CPlayEventRecord record;
        record.Fill(&homeSkater_, second, 1);
        return record;
    }

    // Members are destroyed after the destructor body runs. The history is therefore cleared
    // first, and only then are the globals and the puck pointer restored.
    AITest::KeepGlobal<MatchRecord> match_{g_matchRecord};
    AITest::KeepGlobal<MatchAIGlobals> globals_{g_matchAIGlobals};
    AITest::KeepGlobal<tPuck*> puckPointer_{g_aiPuck};
    AITest::Puck puck_;
    // The two nets sit at z = ∓4166, with slots 44 and 45.
    AITest::Net net0_{44, -4166.0f};
    AITest::Net net1_{45, 4166.0f};
    AITest::Skater homeSkater_{3};
    AITest::Skater awaySkater_{25};
};

// The shot messages below carry these two zero words.
constexpr std::int32_t kShotWords[2] = {0, 0};

}  // namespace

TEST_F(PlayEventRecordTest, AnEventWithoutASecondActorAndARestingPuckIsMarkedSo)
{
    const CPlayEventRecord record = FillAt(1000, nullptr);
    EXPECT_EQ(record.actor, &homeSkater_);
    EXPECT_EQ(record.actorSlot, 3);
    EXPECT_EQ(record.secondSlot, kPlayEventNoSlot);
    EXPECT_EQ(record.noSecondActor, 1);
    EXPECT_EQ(record.secondFarFromReference, 0);
    EXPECT_EQ(record.callerFlag, 1);
    EXPECT_EQ(record.tick, 1000);
    EXPECT_EQ(record.clockSeconds, 321);
    EXPECT_EQ(record.puckSpeedMph, 0);
    EXPECT_EQ(record.flags, kPlayEventSlowPuck);
    EXPECT_EQ(record.puckInAir, 0);
}

TEST_F(PlayEventRecordTest, ThePucksSpeedAndHeightAreTakenInMilesPerHourAndAgainstTheIce)
{
    struct Case {
        float height, speed;
        std::int32_t mph;
        bool slow, inAir;
    } const cases[] = {
        {6.0f, 18.0f, 7, true, false},   {6.0f, 19.0f, 8, false, false}, {39.0f, 2.0f, 0, true, false},
        {40.0f, 2.0f, 0, false, false},  {145.0f, 60.0f, 25, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " " << c.speed);
        puck_.PlacedBody().Place(10.0f, c.height, -20.0f);
        puck_.PlacedBody().SetMotion(c.speed);
        const CPlayEventRecord record = FillAt(1000, &awaySkater_);
        EXPECT_EQ(record.puckSpeedMph, c.mph);
        EXPECT_EQ((record.flags & kPlayEventSlowPuck) != 0, c.slow);
        EXPECT_EQ(record.puckInAir, c.inAir ? 1 : 0);
        // puckZ is the puck's z position, copied in every case.
        EXPECT_FLOAT_EQ(record.puckZ, -20.0f);
    }
}

TEST_F(PlayEventRecordTest, TheTeamsStrengthCountersAndNetsAreCopied)
{
    homeSkater_.SetNets(&net1_, &net0_);
    home_.SetCounter(0, 4);
    home_.SetCounter(1, 7);
    home_.SetPassCount(9);
    home_.SetSkatersOnIce(5);
    away_.SetSkatersOnIce(4);
    away_.SetGoaliePulled(true);  // and no goalie in the net
    // The first record's manpower flag 3 and situation 6 come from the third and fourth values
    // here.
    g_matchAIGlobals.situationRecord = {1, 1, 3, 6};
    CPlayEventRecord record = FillAt(1000, &awaySkater_);
    EXPECT_EQ(record.secondSlot, 25);
    EXPECT_EQ(record.teamCounters[1], 7);
    EXPECT_EQ(record.teamCounters16[0], 4);
    // 4 + 7 = 11. The pass count comes back as 10 from a stored 9, and five skaters against four
    // give a difference of 1.
    EXPECT_EQ(record.counterSum, 11);
    EXPECT_EQ(record.passCount, 10);
    EXPECT_EQ(record.moreSkaters, 1);
    EXPECT_EQ(record.manpowerDifference, 1);
    EXPECT_EQ(record.emptyOpposingNet, 1);
    EXPECT_EQ(record.manpowerFlag, 3);
    EXPECT_EQ(record.situation, 6);
    EXPECT_EQ(record.secondFarFromReference, 0);

    // 166 out gave 0 and 296 out gives 1, so the far threshold lies between them.
    awaySkater_.PlacedBody().Place(0.0f, 0.0f, 3870.0f);  // 296 out
    g_matchRecord.penaltyShotOrShootout = 1;
    g_matchRecord.period = kPeriodShootout;
    g_matchAIGlobals.situationRecord.difference = 0;
    record = FillAt(1000, &awaySkater_);
    EXPECT_EQ(record.secondFarFromReference, 1);
    // The 16-bit copy still holds 7.
    EXPECT_EQ(record.teamCounters[1], 0);  // not counted in a penalty shot or the shootout
    EXPECT_EQ(record.teamCounters16[1], 7);
    EXPECT_EQ(record.manpowerDifference, 0);
    EXPECT_EQ(record.manpowerFlag, 0);
    EXPECT_EQ(record.shootout, 1);
}

TEST_F(PlayEventRecordTest, AGoalieStopsOnlyWithTheStoppingPuckCodes)
{
    // Slot 38 becomes a goalie and the last toucher. KeepGlobal puts the table entry back
    // afterwards.
    AITest::KeepGlobal<CAIObject*> slot(g_aiActorSlotTable[38]);
    AITest::Skater goalie(38, 0, kActorKindGoalie);
    g_aiActorSlotTable[38] = &goalie;
    g_matchRecord.lastTouchIndex = 38;
    for (std::int16_t code : {-1, 0, 1, 2, 5, 6}) {
        SCOPED_TRACE(code);
        puck_.SetCode(code);
        // Of the codes tried, only 0, 1 and 5 give a goalie stop.
        EXPECT_EQ(FillAt(1000, nullptr).goalieStop, code == 0 || code == 1 || code == 5 ? 1 : 0);
    }
}

TEST_F(PlayEventRecordTest, TheRecentHistoryMarksALoosePuckAShotsFlagAndAHitOffAShot)
{
    // At tick 1000 an entry from 900 or 905 is too old. The loose-puck entry at 950, 50 ticks
    // back, does count, and so does the shot at 990.
    Record(900, AITest::Message(61, 1, 32));
    Record(905, CAIMessage35(0x08, 0, kShotWords));  // carries flag bit 3, but is too old
    EXPECT_EQ(FillAt(1000, nullptr).flags & (kPlayEventFromHistory | kPlayEventAfterLoosePuck), 0u);

    g_gameEventHistory.Reset();
    Record(950, AITest::Message(61, 1, 32));
    EXPECT_EQ(FillAt(1000, nullptr).flags & kPlayEventAfterLoosePuck, kPlayEventAfterLoosePuck);
    Record(990, CAIMessage35(0x08, 0, kShotWords));
    EXPECT_EQ(FillAt(1000, nullptr).flags & kPlayEventFromHistory, kPlayEventFromHistory);

    // A shot on the net after a puck event, both within 45 ticks.
    puck_.SetCode(6);
    EXPECT_EQ(FillAt(1000, nullptr).flags & kPlayEventAfterHit, 0u);
    g_gameEventHistory.Reset();
    // The puck event at 960 and the shot at 980 mark the hit at tick 1000, when the puck event is
    // 40 ticks old. At 1010 it is 50 ticks old.
    Record(960, AITest::Message(57, 3, 36));
    Record(980, CAIMessage35(0, 0, kShotWords));
    EXPECT_EQ(FillAt(1000, nullptr).flags & kPlayEventAfterHit, kPlayEventAfterHit);
    EXPECT_EQ(FillAt(1010, nullptr).flags & kPlayEventAfterHit, 0u);  // the puck event is too old
}

TEST(EventSlotTest, TheSlotIsSetAndCopiedWordByWord)
{
    EventSlotRecord slot{};
    // All seven words are set, and the copy is checked at both ends.
    InitEventSlot(&slot, {1, 2, 3, 4, 5, 6, 7});
    EventSlotRecord copy{};
    CopyEventSlot(&copy, &slot);
    EXPECT_EQ(copy.words[0], 1);
    EXPECT_EQ(copy.words[6], 7);
}
