// The match's milestone archives: the first milestone writes the reference
// and the current archive, later ones swap current and previous; a
// milestone read back restores the game data, the actor data, the coach
// records and the players but no one else, and the match is then set up
// again for its face-off; a rematch starts again from the reference; the
// milestone header record.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/AITestOutputs.h"
#include "cmn/ai/actordata/ActorData.h"
#include "cmn/ai/history/GameEventHistory.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/match/PlayFlow.h"
#include "cmn/ai/match/PlayFlowServices.h"
#include "cmn/ai/milestones/DebugMilestoneHeader.h"
#include "cmn/ai/milestones/MatchMilestoneArchive.h"
#include "cmn/ai/skaterplay/MatchAIGlobals.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/team/CoachRecord.h"
#include "cmn/ai/team/TeamAI.h"
#include "cmn/core/archive/DebugArchive.h"
#include "cmn/league/gamedata/GameData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// What the milestones asked of the layers above.
struct MilestoneServiceCalls {
    // One counter or list per service routine, so each test can check how many times each was
    // asked for.
    std::int32_t scriptResets = 0;
    std::int32_t viewportRefreshes = 0;
    std::int32_t sceneRefreshes = 0;
    std::vector<std::int32_t> playValues;
};

// The installed routines capture nothing and record here instead.
MilestoneServiceCalls g_milestoneServiceCalls;

// Installs routines that record their calls, for the test's lifetime.
class RecordedMilestoneServices {
public:
    RecordedMilestoneServices()
    {
        // Cleared first, so counts from an earlier test never carry over.
        g_milestoneServiceCalls = {};
        PlayFlowServices services;
        services.resetScripts = [] { ++g_milestoneServiceCalls.scriptResets; };
        services.markReplayViewportForRefresh = [] { ++g_milestoneServiceCalls.viewportRefreshes; };
        services.refreshSceneAndOverlays = [] { ++g_milestoneServiceCalls.sceneRefreshes; };
        services.setPresentationPlayValue = [](std::int32_t value) { g_milestoneServiceCalls.playValues.push_back(value); };
        SetPlayFlowServices(services);
    }
    // Installing an empty set on destruction keeps later tests from calling into these recorders.
    ~RecordedMilestoneServices() { SetPlayFlowServices({}); }
    // Not copyable: each instance's destructor clears the installed services, so a copy would
    // clear them early.
    RecordedMilestoneServices(const RecordedMilestoneServices&) = delete;
    RecordedMilestoneServices& operator=(const RecordedMilestoneServices&) = delete;
};

// Two skaters, a goalie, the referee and the puck in their slots.
class MilestoneTest : public ::testing::Test {
protected:
    MilestoneTest()
    {
        // The whole tables and the puck pointer are saved byte for byte so the destructor can put
        // them back exactly.
        std::memcpy(savedSlots_, g_aiActorSlotTable, sizeof savedSlots_);
        std::memcpy(savedPlayers_, g_aiTeamPlayerTable, sizeof savedPlayers_);
        savedPuck_ = g_aiPuck;
        // Skaters go into both the actor slot table and the team player table; the referee and the
        // puck below go only into the slot table, which is why a milestone leaves the referee
        // alone.
        for (AITest::Skater* player : {&skater_, &goalie_, &opponent_}) {
            g_aiActorSlotTable[player->GetSlot()] = player;
            g_aiTeamPlayerTable[player->GetSlot()] = player;
        }
        g_aiActorSlotTable[kRefereeSlot] = &referee_;
        g_aiActorSlotTable[kPuckSlot] = &puck_;
        g_aiPuck = &puck_;
        CreateMilestoneArchive();
    }
    // The archive is destroyed before the tables are put back; the stats and actor frame data that
    // tests change are reset too.
    ~MilestoneTest() override
    {
        DestroyMilestoneArchive();
        std::memcpy(g_aiActorSlotTable, savedSlots_, sizeof savedSlots_);
        std::memcpy(g_aiTeamPlayerTable, savedPlayers_, sizeof savedPlayers_);
        g_aiPuck = savedPuck_;
        g_gameDynamicStats = GameDynamicStats{};
        ResetActorFrameData(&g_actorData);
    }

    // The same ArchiveAll that writes the milestone reads it back once the archive is switched to
    // read mode.
    static void Restore(DebugArchive* archive)
    {
        archive->SetMode(DebugArchive::kModeRead, nullptr);
        MatchMilestoneArchive::ArchiveAll(archive);
    }

    AITest::KeepGlobal<MatchRecord> keepRecord_{g_matchRecord};
    AITest::Skater skater_{2};
    AITest::Skater goalie_{18, 1, kActorKindGoalie};
    AITest::Skater opponent_{25};
    AITest::Referee referee_;
    AITest::Puck puck_;
    CAIObject* savedSlots_[kActorSlotCount];
    // Two teams of kTeamPlayerCount players each.
    tPlayer* savedPlayers_[2 * kTeamPlayerCount];
    tPuck* savedPuck_;
};

}  // namespace

TEST_F(MilestoneTest, TheFirstMilestoneWritesTheReferenceAndLaterOnesSwapTheArchives)
{
    // CreateMilestoneArchive in the fixture made this manager; before any milestone it reports
    // none.
    MatchMilestoneArchive* manager = g_matchMilestoneArchive;
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(manager->HasMilestones());
    // The frame counter becomes the milestone tick.
    g_matchRecord.frameCounter = 300;
    manager->TakeMilestone();
    EXPECT_TRUE(manager->HasMilestones());
    EXPECT_TRUE(manager->IsReferenceWritten());
    EXPECT_FALSE(manager->IsSwapped());
    EXPECT_EQ(manager->GetMilestoneTick(), 300);
    // The first milestone writes the reference and the current archive with identical size and
    // checksum, leaves the previous archive empty and keeps the count at 0.
    EXPECT_EQ(manager->GetMilestoneCount(), 0);
    ASSERT_GT(manager->GetCurrentArchive()->Used(), 0);
    EXPECT_EQ(manager->GetReferenceArchive()->Used(), manager->GetCurrentArchive()->Used());
    EXPECT_EQ(manager->GetReferenceArchive()->Checksum(), manager->GetCurrentArchive()->Checksum());
    EXPECT_EQ(manager->GetPreviousArchive()->Used(), 0);

    DebugArchive* first = manager->GetCurrentArchive();
    const std::uint32_t referenceSum = manager->GetReferenceArchive()->Checksum();
    // Changing the energy makes the second milestone's data differ, so its checksum can be told
    // apart from the first.
    skater_.SetEnergy(12.0f);
    g_matchRecord.frameCounter = 600;
    manager->TakeMilestone();
    EXPECT_TRUE(manager->IsSwapped());
    // The second milestone swaps: the former current archive becomes the previous one, while the
    // reference keeps the checksum of the first milestone.
    EXPECT_EQ(manager->GetPreviousArchive(), first);
    EXPECT_NE(manager->GetCurrentArchive()->Checksum(), first->Checksum());
    EXPECT_EQ(manager->GetReferenceArchive()->Checksum(), referenceSum);
    EXPECT_EQ(manager->GetMilestoneTick(), 600);
}

TEST_F(MilestoneTest, AMilestoneReadBackRestoresTheGameDataTheActorDataAndThePlayers)
{
    g_gameDynamicStats.teams[1].values[kTeamStatGoals] = 3;
    g_actorData.SetIndex(9);
    // It is set to 4 before the milestone and 5 after it, and the restore leaves 5.
    g_actorData.GetFrame()->first = 4;  // the per-frame indices are not part of a milestone
    skater_.SetEnergy(40.0f);
    goalie_.SetEnergyReserve(2.0f);
    // These archived words are read back below as line-change state 3.
    opponent_.SetArchivedWords(3, 1);
    referee_.SetEnergy(70.0f);
    // The coach record is part of the milestone, so a changed countdown must come back as 77.
    g_coaches[1].SetShotCountdown(77);
    g_matchMilestoneArchive->TakeMilestone();

    // Every value is changed after the milestone so each check below shows what the read restored.
    g_gameDynamicStats.teams[1].values[kTeamStatGoals] = 0;
    g_actorData.SetIndex(-1);
    g_actorData.GetFrame()->first = 5;
    skater_.SetEnergy(100.0f);
    goalie_.SetEnergyReserve(15.0f);
    opponent_.SetArchivedWords(0, 0);
    referee_.SetEnergy(10.0f);
    g_coaches[1].SetShotCountdown(0);
    Restore(g_matchMilestoneArchive->GetCurrentArchive());

    EXPECT_EQ(g_gameDynamicStats.teams[1].values[kTeamStatGoals], 3);
    EXPECT_EQ(g_actorData.GetIndex(), 9);
    EXPECT_EQ(g_actorData.GetFrame()->first, 5);
    EXPECT_EQ(skater_.GetEnergy(), 40.0f);
    EXPECT_EQ(goalie_.GetEnergyReserve(), 2.0f);
    EXPECT_EQ(opponent_.GetLineChangeState(), 3);
    EXPECT_EQ(g_coaches[1].GetShotCountdown(), 77);
    // g_coaches is not restored by the fixture, so the test clears the countdown itself.
    g_coaches[1].SetShotCountdown(0);
    EXPECT_EQ(referee_.GetEnergy(), 10.0f);  // the referee is no player: not in a milestone
}

TEST_F(MilestoneTest, TheGameDataPartAndThePlayersAreAppendedToTheCurrentArchive)
{
    MatchMilestoneArchive* manager = g_matchMilestoneArchive;
    // The game-data part, like the other appends, writes only once a first milestone has been
    // taken.
    manager->ArchiveGameDataPart(0);  // before the first milestone: nothing
    EXPECT_EQ(manager->GetCurrentArchive()->Used(), 0);
    manager->TakeMilestone();
    const int written = manager->GetCurrentArchive()->Used();
    manager->ArchiveGameDataPart(0);
    // After a milestone the game-data part appends exactly sizeof(GameData) bytes.
    EXPECT_EQ(manager->GetCurrentArchive()->Used(), written + static_cast<int>(sizeof(GameData)));
    const int withGameData = manager->GetCurrentArchive()->Used();
    manager->ArchivePlayers();
    EXPECT_GT(manager->GetCurrentArchive()->Used(), withGameData);
}

TEST_F(MilestoneTest, TeamLinesAndStatesGoIntoTheCurrentArchiveAfterTheFirstMilestone)
{
    MatchMilestoneArchive* manager = g_matchMilestoneArchive;
    DebugArchive* current = manager->GetCurrentArchive();
    // Before the first milestone, neither the team line nor the team state adds a byte.
    manager->ArchiveTeamLine(0);
    manager->ArchiveTeamState(1, 0);
    EXPECT_EQ(current->Used(), 0);

    manager->TakeMilestone();
    int used = current->Used();
    manager->ArchiveTeamState(1, 0);
    // The size of one team state record, used below to measure the lines and the stoppage.
    const int state = current->Used() - used;
    EXPECT_GT(state, 0);
    used = current->Used();
    manager->ArchiveTeamLine(0);
    EXPECT_GT(current->Used() - used, state);  // the lines are most of the record
    used = current->Used();
    // A team index of 2 writes nothing.
    manager->ArchiveTeamLine(2);  // no such team
    EXPECT_EQ(current->Used(), used);

    ClearWhistle();
    manager->ArchiveStoppage();  // play runs: nothing
    EXPECT_EQ(current->Used(), used);
    BlowWhistle();
    manager->ArchiveStoppage();
    // With the whistle blown, the stoppage appends exactly two team state records.
    EXPECT_EQ(current->Used(), used + 2 * state);
}

TEST_F(MilestoneTest, ARematchStartsAgainFromTheReferenceArchive)
{
    // With no milestone taken, a rematch leaves the current archive empty.
    ResetForRematch();  // no milestone yet: nothing to go back to
    EXPECT_EQ(g_matchMilestoneArchive->GetCurrentArchive()->Used(), 0);

    skater_.SetEnergy(55.0f);
    g_matchMilestoneArchive->TakeMilestone();
    // The reference comes from the first milestone, with energy 55; the second milestone at energy
    // 20 must not change it.
    const std::uint32_t referenceSum = g_matchMilestoneArchive->GetReferenceArchive()->Checksum();
    skater_.SetEnergy(20.0f);
    g_matchMilestoneArchive->TakeMilestone();
    g_gameDynamicStats.teams[0].values[kTeamStatShots] = 8;
    AppendMatchEventRecord(4, 4);
    AppendMatchEventRecord(5, 5);

    // The recorders are installed only now, so nothing from the milestones above is counted.
    RecordedMilestoneServices services;
    AITest::RecordedOutputs outputs;
    ResetForRematch();
    const MilestoneServiceCalls& calls = g_milestoneServiceCalls;
    EXPECT_EQ(calls.scriptResets, 1);
    // A rematch asks for one script reset, a music fade of 30, one render-mode clear and one scene
    // refresh, but no output refresh.
    EXPECT_EQ(outputs.musicFades, std::vector<std::int32_t>{30});
    EXPECT_EQ(outputs.renderModeClears, 1);
    EXPECT_EQ(calls.sceneRefreshes, 1);
    EXPECT_EQ(outputs.refreshes, 0);
    DebugArchive* current = g_matchMilestoneArchive->GetCurrentArchive();
    EXPECT_EQ(current->Checksum(), referenceSum);
    // The current archive takes the reference's contents but stays a separate archive.
    EXPECT_NE(current, g_matchMilestoneArchive->GetReferenceArchive());
    EXPECT_EQ(g_gameDynamicStats.teams[0].values[kTeamStatShots], 0);
    // Shots are cleared, and of the two appended event records only one remains, with field 4 at
    // 0.
    EXPECT_EQ(g_matchRecord.eventCount, 1);
    EXPECT_EQ(g_matchRecord.events[0][4], 0);
    // Reading the current archive back gives the reference's state: energy 55, not the later 20.
    Restore(current);
    EXPECT_EQ(skater_.GetEnergy(), 55.0f);
}

TEST_F(MilestoneTest, AfterARestoreTheActorsAreResetForTheFaceoffWithTheGoalieInTheNetListedFirst)
{
    AITest::KeepGlobal<PlayFlow> flow(g_playFlow);
    AITest::KeepGlobal<GameData> gameData(g_gameData);
    AITest::Skater backup{19, 1, kActorKindGoalie};
    CTeamAI teamAI(0);
    // The test expects slot 19, the first goalie passed here, to be moved to the front of the
    // listed pair after relinking.
    teamAI.SetGoalies(&backup, &goalie_);
    // The real entry is saved and put back at the end, because the local team AI goes out of
    // scope.
    CTeamAI* savedTeamAI = g_teamAITable[0];
    g_teamAITable[0] = &teamAI;
    std::uint8_t* listed = &g_gameData.teams[0].lineSlots[kLineSlotStartingGoalie];
    listed[0] = 18;
    listed[1] = 19;
    AITest::KeepGlobal<MatchAIGlobals> globals(g_matchAIGlobals);
    // Play-flow state 4, puck control and frozen time are set so the checks show what relinking
    // resets for the face-off.
    g_playFlow.state = 4;
    g_matchAIGlobals.puckControl = {900, 1};
    skater_.SetFrozenTime(40);
    RecordedMilestoneServices services;
    AITest::RecordedOutputs outputs;

    RelinkAfterRestore();
    const MilestoneServiceCalls& calls = g_milestoneServiceCalls;
    // Relinking sets the presentation play value to 0 once, refreshes the viewport and the outputs
    // once each, and, unlike a rematch, never resets scripts.
    EXPECT_EQ(calls.playValues, std::vector<std::int32_t>{0});
    EXPECT_EQ(calls.viewportRefreshes, 1);
    EXPECT_EQ(outputs.refreshes, 1);
    EXPECT_EQ(calls.scriptResets, 0);
    // The play flow goes from state 4 to 3, puck control is cleared and the skater's frozen time
    // goes to 0.
    EXPECT_EQ(g_playFlow.state, 3);
    EXPECT_EQ(g_matchAIGlobals.puckControl.z, 0);
    EXPECT_EQ(g_matchAIGlobals.puckControl.team, 0);
    EXPECT_EQ(skater_.GetFrozenTime(), 0);
    EXPECT_EQ(listed[0], 19);
    EXPECT_EQ(listed[1], 18);

    // A second call leaves an order that is already right unchanged.
    RelinkAfterRestore();  // the goalie in the net already comes first
    EXPECT_EQ(listed[0], 19);
    g_teamAITable[0] = savedTeamAI;
}

TEST(DebugMilestoneHeader, TheHeaderIsWrittenUntilItsEntryIsReleased)
{
    DebugArchive archive(64, 0);
    DebugMilestoneHeader header;
    header.Set(900, 2);
    header.Archive(&archive);
    // Tick 900 and count 2 take 8 bytes, and a tag depth of 0 means every tag opened was closed.
    EXPECT_EQ(archive.Used(), 8);
    EXPECT_EQ(archive.TagDepth(), 0);
    header.Release();
    EXPECT_FALSE(header.HasEntry());
    // Once its entry is released, the header writes nothing.
    header.Archive(&archive);
    EXPECT_EQ(archive.Used(), 8);

    DebugMilestoneHeader back;
    archive.SetMode(DebugArchive::kModeRead, nullptr);
    // The same Archive call reads the fields back once the archive is in read mode.
    back.Archive(&archive);
    EXPECT_EQ(back.GetTick(), 900);
    EXPECT_EQ(back.GetCount(), 2);
}
