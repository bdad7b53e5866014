// The match's milestone archives: what a milestone writes, the swap of the
// archives, and the set-up of the match after one is read back.
#include "cmn/ai/milestones/MatchMilestoneArchive.h"

#include "cmn/ai/actordata/ActorData.h"
#include "cmn/ai/actors/AIObject.h"
#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/actors/Player.h"
#include "cmn/ai/actors/Puck.h"
#include "cmn/ai/history/GameEventHistory.h"
#include "cmn/ai/match/MatchAI.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/match/PlayFlow.h"
#include "cmn/ai/match/ShootoutAttempt.h"
#include "cmn/ai/match/PlayFlowServices.h"
#include "cmn/ai/outputs/AIAudioOutput.h"
#include "cmn/ai/outputs/AIRenderOutput.h"
#include "cmn/ai/pairs/PairManager.h"
#include "cmn/ai/skaterplay/MatchAIGlobals.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/tactics/TacticsSteps.h"
#include "cmn/ai/team/CoachRecord.h"
#include "cmn/ai/team/TeamAI.h"
#include "cmn/anim/AnimList.h"
#include "cmn/anim/BoneTable.h"
#include "cmn/core/MemHelpers.h"
#include "cmn/core/archive/DebugArchive.h"
#include "cmn/league/gamedata/GameData.h"
#include "cmn/physics/Library.h"

#include <utility>

// Set by CreateMilestoneArchive and cleared by DestroyMilestoneArchive; ResetForRematch reads it
// and returns at once while it is null.
MatchMilestoneArchive* g_matchMilestoneArchive = nullptr;

namespace {

// The reference and the first current archive share the saved offsets of
// slot 0; the archive that starts as the previous one has slot 1.
constexpr int kMilestoneSlotCurrent = 0;
constexpr int kMilestoneSlotPrevious = 1;
// A rematch lets the music run out over this many frames.
constexpr std::int32_t kRematchMusicFade = 30;
// A restored match waits for its face-off.
constexpr std::int32_t kRestoredPlayState = 3;

// The team's listed goalies (starter first) follow the one its team AI has
// in the net.
void ListActiveGoalieFirst(std::int32_t team)
{
    const CTeamAI* teamAI = GetTeamAI(team);
    const tPlayer* active = teamAI ? teamAI->GetActiveGoalie() : nullptr;
    // With no team AI, or no goalie in the net, the goalie list is left as it is.
    if (!active) return;
    std::uint8_t* listed = &g_gameData.teams[team].lineSlots[kLineSlotStartingGoalie];
    // The active goalie's global slot minus the team's base slot gives its index within the team;
    // for team 1, a goalie in global slot kTeamPlayerCount + 2 gives index 2.
    const std::int32_t index = active->GetSlot() - team * kTeamPlayerCount;
    // Only the first two listed entries take part; when the active goalie is not first, the swap
    // puts the second entry first.
    if (listed[0] != index) std::swap(listed[0], listed[1]);
}

}  // namespace

// Each archive gets kArchiveBytes; Destroy, which the destructor runs, releases the tables
// registered here in the same order.
MatchMilestoneArchive::MatchMilestoneArchive()
    : reference_(new DebugArchive(kArchiveBytes, kMilestoneSlotCurrent)),
      current_(new DebugArchive(kArchiveBytes, kMilestoneSlotCurrent)),
      previous_(new DebugArchive(kArchiveBytes, kMilestoneSlotPrevious))
{
    GameData::OpenArchive();
    GameDynamicStats::OpenArchive();
    g_actorData.RegisterArchiveTables();
    Coach::RegisterArchiveTable();
    ADFRAME::RegisterArchiveTable();
    CAIPrediction::RegisterArchiveTable();
    CTactician::RegisterArchiveTable();
    tCanSkate::RegisterArchiveTable();
    tPlayer::RegisterArchiveTable();
}

// Null slots and non-player actors are skipped, and the puck is archived only when one exists, so
// what goes into the archive depends on which actors exist at that moment.
void MatchMilestoneArchive::ArchiveAll(DebugArchive* archive)
{
    GameData::Archive(archive);
    GameDynamicStats::Archive(archive);
    g_actorData.Archive(archive);
    for (Coach& coach : g_coaches) coach.Archive(archive);
    for (CAIObject* actor : g_aiActorSlotTable)
        if (actor && actor->IsPlayer()) actor->Archive(archive);
    if (g_aiPuck) g_aiPuck->Archive(archive);
}

void MatchMilestoneArchive::TakeMilestone()
{
    // The swap comes before the write, so previous_ keeps the last milestone's state and the older
    // archive is overwritten. Example: at milestone 2 the slot-1 archive becomes current and is
    // written, while the milestone-1 archive becomes previous; at milestone 3 the milestone-1
    // archive is written over.
    if (hasMilestones_) {
        std::swap(current_, previous_);
        swapped_ = 1;
    }
    current_->SetMode(DebugArchive::kModeWrite, nullptr);
    ArchiveAll(current_);
    // hasMilestones_ is still 0 here only on the first call, so the reference is written once per
    // manager.
    if (!hasMilestones_) {
        reference_->SetMode(DebugArchive::kModeWrite, nullptr);
        ArchiveAll(reference_);
        referenceWritten_ = 1;
    }
    milestoneTick_ = g_matchRecord.frameCounter;
    milestoneCount_ = 0;
    hasMilestones_ = 1;
}

void MatchMilestoneArchive::ArchiveGameDataPart(std::int32_t)
{
    // Like the coach writes below, this does nothing before TakeMilestone has run, so current_ is
    // not touched early.
    if (hasMilestones_) GameData::Archive(current_);
}

void MatchMilestoneArchive::ArchivePlayers()
{
    // This one has no milestone guard and writes to current_ whenever it is called; null entries
    // in the team player table are skipped.
    for (tPlayer* player : g_aiTeamPlayerTable)
        if (player) player->Archive(current_);
}

void MatchMilestoneArchive::ArchiveTeamLine(std::int32_t team)
{
    Coach* coach = GetCoach(team);
    if (hasMilestones_ && coach) coach->ArchiveMembers(current_);
}

void MatchMilestoneArchive::ArchiveTeamState(std::int32_t team, std::int32_t)
{
    Coach* coach = GetCoach(team);
    if (hasMilestones_ && coach) coach->ArchiveHead(current_);
}

void MatchMilestoneArchive::ArchiveStoppage()
{
    // Teams 0 and 1 in that order, each only when its coach exists and a milestone has been taken.
    if (!IsPlayStopped()) return;
    ArchiveTeamState(0, 0);
    ArchiveTeamState(1, 0);
}

void MatchMilestoneArchive::Destroy()
{
    GameData::CloseArchive();
    GameDynamicStats::CloseArchive();
    g_actorData.ReleaseArchiveTables();
    Coach::ReleaseArchiveTable();
    ADFRAME::ReleaseArchiveTable();
    CAIPrediction::ReleaseArchiveTable();
    CTactician::ReleaseArchiveTable();
    tCanSkate::ReleaseArchiveTable();
    tPlayer::ReleaseArchiveTable();
    delete reference_;
    delete current_;
    delete previous_;
    // With the pointers nulled, the deletes of a repeated Destroy act on null.
    reference_ = current_ = previous_ = nullptr;
}

void CreateMilestoneArchive()
{
    // A second call while a manager exists keeps that manager and its archives.
    if (!g_matchMilestoneArchive) g_matchMilestoneArchive = new MatchMilestoneArchive();
}

void DestroyMilestoneArchive()
{
    // The delete runs the destructor and therefore Destroy; when no manager exists it deletes
    // null.
    delete g_matchMilestoneArchive;
    g_matchMilestoneArchive = nullptr;
}

void RelinkAfterRestore()
{
    BoneTable::ResetAll();
    Physics::ClearContacts();
    for (CAIObject* actor : g_aiActorSlotTable)
        if (actor) actor->Reset();
    g_matchAIGlobals.puckControl = PuckControlRecord{};
    // kRestoredPlayState is the face-off wait, so play resumes from a face-off whatever state the
    // milestone recorded.
    g_playFlow.state = kRestoredPlayState;
    ClearPlayerSlots();
    if (g_pairManager) g_pairManager->ResetAll();
    if (IsPenaltyShotOrShootout() && !IsShootout()) RestoreShootoutAttempt();
    ListActiveGoalieFirst(0);
    ListActiveGoalieFirst(1);
    if (AnimList* names = AnimList::Current()) names->ResetPlayerAnimations();
    ResetAIGlobals();
    CallPlayFlowService(&PlayFlowServices::setPresentationPlayValue, 0);
    CallPlayFlowService(&PlayFlowServices::markReplayViewportForRefresh);
    GetAIRenderOutput()->RaiseRefreshFlag();
}

void ResetForRematch()
{
    MatchMilestoneArchive* manager = g_matchMilestoneArchive;
    if (!manager || !manager->referenceWritten_) return;
    Physics::ClearContacts();
    // The copy is built before the old current archive is deleted, and the reference itself stays
    // untouched for later rematches.
    DebugArchive* fresh = new DebugArchive(*manager->reference_);
    delete manager->current_;
    manager->current_ = fresh;
    g_gameDynamicStats = GameDynamicStats{};
    g_matchRecord.eventCount = 0;
    // The events are zeroed and the count reset, then one record (0, 0) is appended, so the log
    // starts again with a single entry.
    MemZero(g_matchRecord.events, sizeof g_matchRecord.events);
    AppendMatchEventRecord(0, 0);
    CallPlayFlowService(&PlayFlowServices::resetScripts);
    g_gameEventHistory.Reset();
    GetAIAudioOutput()->FadeOutMusic(kRematchMusicFade);
    GetAIRenderOutput()->ClearRenderModeBits();
    CallPlayFlowService(&PlayFlowServices::refreshSceneAndOverlays);
}
