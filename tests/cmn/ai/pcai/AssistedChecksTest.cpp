// Assisted checking with the seeded AI generator (from state 0 its draws of
// 100 run 0, 25, 71, ...): the check target search, the plain and the capped
// decision with and without a target, and the busy and threatened cases.
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/AITestRand.h"
#include "cmn/ai/AITestTeams.h"
#include "cmn/ai/pcai/AssistedChecks.h"
#include "cmn/ai/playerai/PlayerAI.h"
#include "cmn/ai/random/AIRand.h"
#include "cmn/ai/tuning/AITuning.h"

#include <gtest/gtest.h>

namespace {

using AITest::kRandBeforeDraw0;
using AITest::kRandBeforeDraw25;
using AITest::kRandBeforeDraw71;

class AssistedChecksTest : public AITest::TeamsFixture {
protected:
    // The tuning gives a chance of 50 with a target and 10 without, plus caps of 20 and 30 for the
    // capped decision. The draws in the cases are chosen against these values.
    AssistedChecksTest()
    {
        g_aiTuning.checkChance = 50;
        g_aiTuning.bodyCheckChance = 10;
        g_aiTuning.assistCheckCap = 20;
        g_aiTuning.assistCheckSecondCap = 30;
        // The counter is a global that the capped decision reads, so it is zeroed on both sides of
        // each test.
        g_assistedCheckCounter = 0;
        // Both skaters attack the positive end, so for each of them deeper means larger z.
        for (AITest::Skater* player : {&actor_, &target_}) {
            player->SetNets(&positiveNet_, &negativeNet_);
            player->SetAttacksPositiveEnd(true);
        }
        actor_.SetPlayerAI(&actorRecord_);
        target_.SetPlayerAI(&targetRecord_);
        ListPlayers(homeLineup_, 0, {&actor_});
        // Attacking +z: deeper is larger z, across is x.
        actor_.PlacedBody().Place(0.0f, 0.0f, 0.0f);
        // Standing 600 across and 500 deep from the actor, the target passes every test of the
        // search.
        Place(target_, targetRecord_, 600.0f, 500.0f);
        actorRecord_.UpdateFrames();
    }
    ~AssistedChecksTest() override
    {
        g_assistedCheckCounter = 0;
    }

    static void Place(AITest::Skater& player, PlayerAI& record, float x, float z)
    {
        player.PlacedBody().Place(x, 0.0f, z);
        // A list-node distance of 1000 keeps the skater clear of the near-the-puck test, which the
        // case setting 480 fails.
        player.GetListNode(1).distance = 1000.0f;
        record.UpdateFrames();
    }
    void AddTarget() { ListTarget(true); }
    void ListTarget(bool listed)
    {
        if (listed) {
            ListPlayers(homeLineup_, 0, {&actor_, &target_});
        } else {
            ListPlayers(homeLineup_, 0, {&actor_});
        }
    }
    void Threaten() { actorRecord_.SetThreatOctants(0, 0x01); }
    // Seeding first makes the draw known. From kRandBeforeDraw25, for example, the decision's draw
    // of 100 is 25.
    static std::int32_t DecideFrom(std::uint32_t state, std::int32_t (*decide)(tCanSkate*), tCanSkate* actor)
    {
        SeedAIRand(state);
        return decide(actor);
    }

    AITest::KeepGlobal<CAITuning> tuning_{g_aiTuning};
    AITest::KeepAIRand rand_;
    AITest::Net positiveNet_{45, 4166.0f};
    AITest::Net negativeNet_{44, -4166.0f};
    AITest::Skater actor_{3};
    AITest::Skater target_{5};
    PlayerAI actorRecord_{&actor_};
    PlayerAI targetRecord_{&target_};
};

}  // namespace

TEST_F(AssistedChecksTest, TheTargetIsTheLastSkaterThatPassesEveryTest)
{
    // With only the actor listed, there is no one to check.
    EXPECT_EQ(FindCheckTarget(&actor_), nullptr);
    AddTarget();
    EXPECT_EQ(FindCheckTarget(&actor_), &target_);

    AITest::Skater second(6);
    PlayerAI secondRecord(&second);
    second.SetNets(&positiveNet_, &negativeNet_);
    second.SetPlayerAI(&secondRecord);
    Place(second, secondRecord, -700.0f, 900.0f);
    ListPlayers(homeLineup_, 0, {&actor_, &target_, &second});
    // When two skaters pass, the search answers the one listed last.
    EXPECT_EQ(FindCheckTarget(&actor_), &second);

    struct Case {
        const char* name;
        void (*spoil)(AITest::Skater&, PlayerAI&);
    };
    const Case cases[] = {
        {"near the puck", [](AITest::Skater& p, PlayerAI&) { p.GetListNode(1).distance = 480.0f; }},
        {"frozen", [](AITest::Skater& p, PlayerAI&) { p.SetFrozenTime(5); }},
        {"a handler pending", [](AITest::Skater&, PlayerAI& r) { r.SetPendingHandler(3); }},
        {"not deep enough", [](AITest::Skater& p, PlayerAI& r) { Place(p, r, -700.0f, 48.0f); }},
        {"too close across", [](AITest::Skater& p, PlayerAI& r) { Place(p, r, -480.0f, 900.0f); }},
    };
    // Each case spoils the second skater in one way, so the search falls back to target_. The
    // second skater is then put back, so the next case starts from a passing skater. x at -480
    // fails where -700 and 600 pass, and z at 48 fails where 500 passes.
    for (const Case& c : cases) {
        c.spoil(second, secondRecord);
        EXPECT_EQ(FindCheckTarget(&actor_), &target_) << c.name;
        second.SetFrozenTime(0);
        secondRecord.SetPendingHandler(0);
        Place(second, secondRecord, -700.0f, 900.0f);
    }
}

TEST_F(AssistedChecksTest, APlainDecisionDrawsAgainstTheChances)
{
    struct Case {
        const char* name;
        bool target, threat;
        std::uint32_t state;
        std::int32_t expected;
    };
    // With a target, the draw is held against 50 and a threat does not help. Without one, it is
    // held against 10, yet under threat a draw of 25 still starts a check.
    const Case cases[] = {
        {"a target, draw 25 below 50", true, false, kRandBeforeDraw25, kAssistCheckStarted},
        {"a target, draw 71", true, false, kRandBeforeDraw71, kAssistCheckNothing},
        {"a target, draw 71 under threat", true, true, kRandBeforeDraw71, kAssistCheckNothing},
        {"no target, draw 0 below 10", false, false, kRandBeforeDraw0, kAssistCheckStarted},
        {"no target, draw 25", false, false, kRandBeforeDraw25, kAssistCheckNothing},
        {"no target, draw 25 under threat", false, true, kRandBeforeDraw25, kAssistCheckStarted},
    };
    for (const Case& c : cases) {
        ListTarget(c.target);
        actorRecord_.SetThreatOctants(0, c.threat ? 0x01 : 0x00);
        EXPECT_EQ(DecideFrom(c.state, AssistCheckDecision, &actor_), c.expected) << c.name;
    }
}

TEST_F(AssistedChecksTest, ABusySkaterDecidesNothingAndDrawsNothing)
{
    AddTarget();
    actor_.SetLineChangeState(2);
    // Line change state 2 makes the skater busy. Neither decision starts anything, and the
    // generator state is unchanged, so no draw was taken.
    for (auto decide : {AssistCheckDecision, AssistCheckDecisionCapped}) {
        EXPECT_EQ(DecideFrom(kRandBeforeDraw0, decide, &actor_), kAssistCheckNothing);
        EXPECT_EQ(GetAIRandState(), kRandBeforeDraw0);
    }
}

TEST_F(AssistedChecksTest, TheCappedDecisionHoldsBackPastItsCaps)
{
    struct Case {
        const char* name;
        std::int32_t counter;
        bool target, threat;
        std::uint32_t state;
        std::int32_t expected;
    };
    // A counter over the cap of 20 holds the check back. From 11 under threat, the draw is held
    // against the second cap of 30, and a draw below it holds back. At 10 under threat, and with
    // no target, nothing starts even on a draw of 0.
    const Case cases[] = {
        {"over the cap", 21, true, false, kRandBeforeDraw0, kAssistCheckHeld},
        {"at the cap", 20, true, false, kRandBeforeDraw0, kAssistCheckStarted},
        {"above 10 under threat, draw 25 below 30", 11, true, true, kRandBeforeDraw25, kAssistCheckHeld},
        {"above 10 under threat, draw 71", 11, true, true, kRandBeforeDraw71, kAssistCheckNothing},
        {"10 under threat", 10, true, true, kRandBeforeDraw0, kAssistCheckNothing},
        {"no target", 0, false, false, kRandBeforeDraw0, kAssistCheckNothing},
        {"a target, draw 71", 0, true, false, kRandBeforeDraw71, kAssistCheckNothing},
        {"a target, draw 25", 0, true, false, kRandBeforeDraw25, kAssistCheckStarted},
    };
    for (const Case& c : cases) {
        // Each case sets the global counter itself, so no case depends on the one before it.
        g_assistedCheckCounter = c.counter;
        ListTarget(c.target);
        actorRecord_.SetThreatOctants(0, c.threat ? 0x01 : 0x00);
        EXPECT_EQ(DecideFrom(c.state, AssistCheckDecisionCapped, &actor_), c.expected) << c.name;
    }
}

TEST_F(AssistedChecksTest, TheMiniGameCheckAlwaysStarts)
{
    EXPECT_EQ(MiniGameCheck(&actor_), kAssistCheckStarted);
}

TEST_F(AssistedChecksTest, TheMiniGameCheckZonesComeFromTheOtherTeam)
{
    AITest::Skater opponent(25);
    AITest::Skater goalie(38, 0, kActorKindGoalie);
    PlayerAI goalieRecord(&goalie);
    goalie.SetPlayerAI(&goalieRecord);
    AITest::Skater recordless(7);
    ListPlayers(homeLineup_, 0, {&actor_, &recordless});
    ListPlayers(awayLineup_, 0, {&goalie});
    awayLineup_.SetOnIcePlayer(&opponent, 1);
    homeLineup_.SetOnIcePlayer(&actor_, 1);
    // The opponent 800 ahead of the actor; the goalie 800 from the actor too.
    opponent.PlacedBody().Place(0.0f, 0.0f, 800.0f);
    goalie.PlacedBody().Place(800.0f, 0.0f, 0.0f);
    // Set 0 is filled with every bit first, to show that the zones overwrite it with nothing.
    actorRecord_.SetThreatOctants(0, 0xFF);
    // The zones of each listed record are filled from the other team's skaters: the actor's from
    // the opponent on the away side, the goalie's from the actor.
    SetMiniGameCheckZones();
    EXPECT_EQ(actorRecord_.GetThreatOctants(0), 0x00);
    EXPECT_EQ(actorRecord_.GetThreatOctants(1), 0x01) << "a skater's middle set reaches 864";
    EXPECT_EQ(actorRecord_.GetThreatOctants(2), 0x01);
    // The same distance of 800 lies beyond a goalie's middle reach but inside its outer one.
    EXPECT_EQ(goalieRecord.GetThreatOctants(1), 0x00) << "a goalie's reaches 720";
    EXPECT_EQ(goalieRecord.GetThreatOctants(2), 0x40) << "the actor at his side, within 1344";
}
