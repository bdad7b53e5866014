// The teams' coach records and frames.
#include "cmn/ai/team/CoachRecord.h"

#include "cmn/ai/actors/Player.h"
#include "cmn/ai/match/MatchAI.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/match/PlayFlow.h"
#include "cmn/ai/shots/ShotLaunch.h"
#include "cmn/ai/skaterplay/MatchAIGlobals.h"
#include "cmn/ai/skaterplay/SkaterPlay.h"
#include "cmn/ai/tuning/AITuning.h"
#include "cmn/core/archive/XmlDump.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iterator>

// Indexed by team. Init links coach n to frame n, and each coach to the other team's coach.
Coach g_coaches[2];
CoachFrame g_coachFrames[2];

namespace {

constexpr std::uint8_t kCoachInitialLineFlag = 5;
// The pull test's reach at a pull time of 180: 72 feet towards direction B,
// 84 towards direction A.
constexpr float kCoachPullTimeScale = 1.0f / 180.0f;
constexpr float kCoachPullReachB = 3456.0002f;
constexpr float kCoachPullReachA = 4032.0f;
// In the third period a game is close only in its last five minutes.
constexpr std::int16_t kCoachLastPeriod = 2;
constexpr std::int16_t kCoachCloseGameSeconds = 300;
constexpr std::int32_t kCoachCloseGameGoals = 2;
// The member table: its first three entries are the head; the members block
// starts at the line flag, the fifth.
constexpr std::int32_t kCoachArchiveEntries = 33;
constexpr std::int32_t kCoachArchiveHeadEntries = 3;
constexpr std::int32_t kCoachArchiveMembersFirst = 4;

// Returns the decremented value even when it is negative, but stores it only when it is 0 or more.
// Example: at 0 the call returns -1 and the countdown stays 0.
std::int32_t TickCoachCountdown(std::int32_t* countdown)
{
    const std::int32_t next = *countdown - 1;
    if (next >= 0) *countdown = next;
    return next;
}

}  // namespace

// Any other index gives null rather than reading past the arrays.
Coach* GetCoach(std::int32_t team) { return team == 0 || team == 1 ? &g_coaches[team] : nullptr; }

// Energy is restored first, then the play flow is given the request.
void ApplyLineChangeRequest(std::int32_t value)
{
    RestoreAllPlayersEnergy();
    RequestLineChangeAtRestart(value);
}

ArchiveField* CoachFrame::ArchiveEntries()
{
    // One plain block of kDataSize bytes at offset 0. Archive passes data_ as its base, so the
    // block covers the whole frame data.
    static ArchiveField entries[] = {{kDataSize, 0, kArchivePlain}};
    return entries;
}

void CoachFrame::Reset()
{
    std::memset(data_, 0, sizeof data_);
    // The team comes from which global frame this is: g_coachFrames[1] resets formation 1, and any
    // other frame resets formation 0.
    ResetFormation(this == &g_coachFrames[1] ? 1 : 0);
}

void CoachFrame::Archive(DebugArchive* archive)
{
    if (!archiveTable_.IsRegistered()) return;
    XmlDump::OpenTag(archive, "CoachFrame", this);
    archiveTable_.Transfer(archive, data_);
    XmlDump::CloseTag(archive);
}

void Coach::Init(std::int32_t team)
{
    // lineMode_, active_, modeTimer_, flagD_, the pull time and actor, the penalty count, stateD_,
    // the A and B countdowns and mode_ are not touched here and keep their earlier values.
    team_ = static_cast<std::uint8_t>(team);
    situationCode_ = stateB_ = shotCountdown_ = stateWord_ = 0;
    std::memset(onIceLine_, 0, sizeof onIceLine_);
    std::memset(nextLine_, 0, sizeof nextLine_);
    goals_ = goalsAgainst_ = 0;
    for (CAIObject*& actor : specialActors_) actor = nullptr;
    for (CAIObject*& actor : twoActors_) actor = nullptr;
    flagA_ = flagB_ = flagC_ = 0;
    value_ = 0.0f;
    std::memset(lineTable_, 0, sizeof lineTable_);
    lineFlag_ = kCoachInitialLineFlag;
    frame_ = &g_coachFrames[team];
    // team must be 0 or 1, or both this index and the one above fall outside the arrays.
    opponent_ = &g_coaches[1 - team];
    // Runs after frame_ is linked, because Reset picks the formation from the frame's identity.
    frame_->Reset();
}

ArchiveField* Coach::ArchiveEntries()
{
    constexpr std::uint16_t kPointer = sizeof(void*);
    constexpr std::uint16_t kWord = sizeof(std::int32_t);
    constexpr std::uint16_t kHalf = sizeof(std::int16_t);
    // The order is the declaration order. Each element of the actor arrays has its own entry,
    // offset by one pointer size, and the two links are references rather than actors.
    static ArchiveField entries[kCoachArchiveEntries] = {
        {kPointer, offsetof(Coach, opponent_), kArchiveKindReference},
        {kPointer, offsetof(Coach, frame_), kArchiveKindReference},
        {kWord, offsetof(Coach, situationCode_), kArchiveKindInt32},
        {kWord, offsetof(Coach, stateB_), kArchiveKindInt32},
        {1, offsetof(Coach, lineFlag_), kArchiveKindByte},
        {sizeof lineMode_, offsetof(Coach, lineMode_), kArchivePlain},
        {sizeof onIceLine_, offsetof(Coach, onIceLine_), kArchivePlain},
        {sizeof nextLine_, offsetof(Coach, nextLine_), kArchivePlain},
        {kWord, offsetof(Coach, stateWord_), kArchiveKindInt32},
        {kHalf, offsetof(Coach, goals_), kArchiveKindInt16},
        {kHalf, offsetof(Coach, goalsAgainst_), kArchiveKindInt16},
        {kPointer, offsetof(Coach, specialActors_), kArchiveKindActor},
        {kPointer, offsetof(Coach, specialActors_) + kPointer, kArchiveKindActor},
        {kPointer, offsetof(Coach, specialActors_) + 2 * kPointer, kArchiveKindActor},
        {1, offsetof(Coach, flagA_), kArchiveKindByte},
        {kPointer, offsetof(Coach, twoActors_), kArchiveKindActor},
        {kPointer, offsetof(Coach, twoActors_) + kPointer, kArchiveKindActor},
        {1, offsetof(Coach, flagB_), kArchiveKindByte},
        {1, offsetof(Coach, flagC_), kArchiveKindByte},
        {1, offsetof(Coach, active_), kArchiveKindByte},
        {1, offsetof(Coach, modeTimer_), kArchiveKindByte},
        {1, offsetof(Coach, flagD_), kArchiveKindByte},
        {1, offsetof(Coach, team_), kArchiveKindByte},
        {kWord, offsetof(Coach, pullTime_), kArchiveKindInt32},
        {kPointer, offsetof(Coach, pullActor_), kArchiveKindActor},
        {kWord, offsetof(Coach, shotCountdown_), kArchiveKindInt32},
        {kWord, offsetof(Coach, penaltyCount_), kArchiveKindInt32},
        {kWord, offsetof(Coach, value_), kArchiveKindFloat},
        {kWord, offsetof(Coach, stateD_), kArchiveKindInt32},
        {kWord, offsetof(Coach, countdownB_), kArchiveKindInt32},
        {kWord, offsetof(Coach, countdownA_), kArchiveKindInt32},
        {kWord, offsetof(Coach, mode_), kArchiveKindInt32},
        {sizeof lineTable_, offsetof(Coach, lineTable_), kArchivePlain},
    };
    return entries;
}

ArchiveMemberTable& Coach::ArchiveTable()
{
    // Built on first use over the same static entries the members and head tables use, which is
    // why registration starts with this one.
    static ArchiveMemberTable table(ArchiveEntries(), kCoachArchiveEntries);
    return table;
}

ArchiveMemberTable& Coach::ArchiveMembersTable()
{
    static ArchiveMemberTable table(ArchiveEntries() + kCoachArchiveMembersFirst,
                                    kCoachArchiveEntries - kCoachArchiveMembersFirst);
    return table;
}

ArchiveMemberTable& Coach::ArchiveHeadTable()
{
    static ArchiveMemberTable table(ArchiveEntries(), kCoachArchiveHeadEntries);
    return table;
}

void Coach::RegisterArchiveTable()
{
    // The whole table first: it sorts the entries, which the two parts share.
    ArchiveTable().Register();
    ArchiveMembersTable().Register();
    ArchiveHeadTable().Register();
}

void Coach::ReleaseArchiveTable()
{
    ArchiveTable().Release();
    ArchiveMembersTable().Release();
    ArchiveHeadTable().Release();
}

void Coach::Archive(DebugArchive* archive)
{
    if (!ArchiveTable().IsRegistered()) return;
    XmlDump::OpenTag(archive, "Coach", this);
    ArchiveTable().Transfer(archive, this);
    XmlDump::CloseTag(archive);
}

void Coach::ArchiveMembers(DebugArchive* archive) { ArchiveMembersTable().Transfer(archive, this); }

void Coach::ArchiveHead(DebugArchive* archive) { ArchiveHeadTable().Transfer(archive, this); }

// Example: team 1 with the ends not switched compares 1 with 0 and gives true.
bool Coach::DiffersFromEndsFlag() const { return team_ != (AreEndsSwitched() ? 1 : 0); }

bool Coach::CountdownUntilShot()
{
    // A countdown of 0 means no shot decision is running.
    if (shotCountdown_ == 0) return false;
    TickCoachCountdown(&shotCountdown_);
    // The countdown is ticked before the launch check, so the step that sees the launch also ends
    // the decision by zeroing it.
    if (IsValidWithKindOne(g_shotLaunch)) {
        shotCountdown_ = 0;
        return false;
    }
    return true;
}

bool Coach::IsActiveFor(const tPlayer* player) const { return player->GetLineChangeByte() != 0 && active_ != 0; }

bool Coach::IsCloseGame() const
{
    // Example: 3 to 1 is a difference of 2 and can be close, while 4 to 1 never is.
    if (std::abs(goals_ - opponent_->goals_) > kCoachCloseGameGoals) return false;
    const std::int16_t period = GetPeriod();
    return period == kPeriodOvertime || (period == kCoachLastPeriod && GetClockSeconds() < kCoachCloseGameSeconds);
}

void Coach::SetDirectionA()
{
    // SetFlags writes the whole byte, so the other direction bit and kCoachFrameSpecialCleared are
    // dropped as well.
    if (!(frame_->GetFlags() & kCoachFrameLocked)) frame_->SetFlags(kCoachFrameDirectionA);
}

void Coach::SetDirectionB()
{
    if (!(frame_->GetFlags() & kCoachFrameLocked)) frame_->SetFlags(kCoachFrameDirectionB);
}

bool Coach::IsPuckInAttackHalf() const
{
    const std::int32_t z = g_matchAIGlobals.puckControl.z;
    // Direction A is tested first. With neither bit set, the puck is never in the attack half.
    if (frame_->GetFlags() & kCoachFrameDirectionA) return z < 0;
    if (frame_->GetFlags() & kCoachFrameDirectionB) return z > 0;
    return false;
}

bool Coach::IsPullDue() const
{
    // With no pull actor the pull is never due.
    if (!pullActor_) return false;
    float reach = 0.0f;
    // Here B is tested before A. With neither bit set the reach is 0, so any positive distance to
    // the puck counts as due.
    if (frame_->GetFlags() & kCoachFrameDirectionB) {
        reach = kCoachPullReachB;
    } else if (frame_->GetFlags() & kCoachFrameDirectionA) {
        reach = kCoachPullReachA;
    }
    // Example: pullTime 90 in direction A gives 90 / 180 * 4032 = 2016, so the pull is due once
    // the actor is more than 2016 from the puck.
    const float b = static_cast<float>(pullTime_) * kCoachPullTimeScale * reach;
    return pullActor_->GetDistanceToPuck() > b;
}

void Coach::SetPullTime(std::int32_t t)
{
    // The pull actor must be set before this call, because IsPullDue reads it with the new time. A
    // locked or special-cleared frame, or a t of 0 or below, drops both the time and the actor.
    if (t > 0 && !(frame_->GetFlags() & (kCoachFrameLocked | kCoachFrameSpecialCleared))) {
        pullTime_ = t;
        if (IsPullDue()) return;
    }
    pullTime_ = 0;
    pullActor_ = nullptr;
}

void Coach::SetCountdownA(std::int32_t n)
{
    if (n >= 0) countdownA_ = n;
}

void Coach::SetCountdownB(std::int32_t n)
{
    if (n >= 0) countdownB_ = n;
}

std::int32_t Coach::TickCountdownA() { return TickCoachCountdown(&countdownA_); }

std::int32_t Coach::TickCountdownB() { return TickCoachCountdown(&countdownB_); }

void Coach::SetPenaltyCount(std::int32_t n)
{
    // A negative n leaves the old count; the next line then clamps any count that is not positive
    // to 0.
    if (n >= 0) penaltyCount_ = n;
    if (penaltyCount_ <= 0) penaltyCount_ = 0;
}

void Coach::ResetPenaltyCount() { penaltyCount_ = g_aiTuning.fightPenaltyCount; }

void Coach::SetMode(std::int32_t mode)
{
    if (mode == 0) {
        modeTimer_ = 0;
    } else if (mode == 1) {
        // A negative tuning value keeps the old timer, which is then clamped to 0 or more.
        const std::int8_t time = static_cast<std::int8_t>(g_aiTuning.coachModeTime);
        if (time >= 0) modeTimer_ = time;
        if (modeTimer_ <= 0) modeTimer_ = 0;
    }
    // Modes other than 0 and 1 are stored without touching the timer.
    mode_ = mode;
}

void Coach::ClearSpecialActors()
{
    for (CAIObject*& actor : specialActors_) actor = nullptr;
    // Unlike the direction setters, this keeps the other bits. The bit it adds makes SetPullTime
    // drop any pull.
    frame_->SetFlags(frame_->GetFlags() | kCoachFrameSpecialCleared);
}
