// Coach and CoachFrame: the team-level state of the match AI, one pair per
// team. The coach record keeps the team's line table, the players on the ice,
// its goals and several countdowns that line changes, fights, face-offs and
// tactics read and write; the frame keeps the team's per-frame data with the
// flags byte that gives the team's attack direction. Both pairs live for the
// whole run and are initialised at each match start.
#pragma once

#include "cmn/ai/archive/ArchiveMemberTable.h"
#include "cmn/ai/lines/LineTables.h"

#include <cstdint>

class CAIObject;
class DebugArchive;
class tPlayer;

// Flags byte of a coach frame.
inline constexpr std::uint8_t kCoachFrameDirectionA = 0x01;
inline constexpr std::uint8_t kCoachFrameDirectionB = 0x02;
// Blocks the direction setters and, with the next bit, the pull time.
inline constexpr std::uint8_t kCoachFrameLocked = 0x08;
inline constexpr std::uint8_t kCoachFrameSpecialCleared = 0x10;

class CoachFrame {
public:
    static constexpr std::int32_t kDataSize = 168;

    CoachFrame() = default;
    CoachFrame(const CoachFrame&) = delete;
    CoachFrame& operator=(const CoachFrame&) = delete;

    // Clears the frame data, keeping the archive handle, then resets the
    // formation of the frame's team.
    void Reset();
    // The tag "CoachFrame" over the data; nothing while not registered.
    void Archive(DebugArchive* archive);
    void RegisterArchiveTable() { archiveTable_.Register(); }
    void ReleaseArchiveTable() { archiveTable_.Release(); }
    // Forgets the registration without giving it up.
    void ClearArchiveHandle() { archiveTable_.Forget(); }

    // The flags byte is the first byte of the frame data.
    std::uint8_t GetFlags() const { return data_[0]; }
    void SetFlags(std::uint8_t flags) { data_[0] = flags; }

private:
    static ArchiveField* ArchiveEntries();

    std::uint8_t data_[kDataSize] = {};
    ArchiveMemberTable archiveTable_{ArchiveEntries(), 1};
};

class Coach {
public:
    static constexpr std::int32_t kSpecialActorCount = 3;
    // Steps of the situation manager's shot decision.
    static constexpr std::int32_t kShotDecisionSteps = 90;

    Coach() = default;
    Coach(const Coach&) = delete;
    Coach& operator=(const Coach&) = delete;

    // At match start: the team index, the team's state cleared, line flag 5,
    // linked to the team's frame and the other team's record, the frame
    // reset.
    void Init(std::int32_t team);

    // The class's member table, built and registered once per run.
    static void RegisterArchiveTable();
    static void ReleaseArchiveTable();
    // The tag "Coach" over the members; nothing while not registered.
    void Archive(DebugArchive* archive);
    // The members from the line flag on, and the first three alone.
    void ArchiveMembers(DebugArchive* archive);
    void ArchiveHead(DebugArchive* archive);

    // The team index differs from the match's ends flag taken as 0 or 1.
    bool DiffersFromEndsFlag() const;
    // Steps the shot decision: false once it has run out, or when the shot
    // launch record holds a valid aim of kind 1 (which ends it).
    bool CountdownUntilShot();
    bool IsActive() const { return active_ != 0; }
    // The player's line-change byte and the active byte are both set.
    bool IsActiveFor(const tPlayer* player) const;
    // At most two goals apart, in overtime or in the third period's last
    // 300 seconds.
    bool IsCloseGame() const;
    // The frame's flags byte becomes 1 / 2, unless it is locked.
    void SetDirectionA();
    void SetDirectionB();
    // By the frame's direction bit 0 / 1: the puck in the half of negative /
    // positive z.
    bool IsPuckInAttackHalf() const;
    // The pull actor's distance to the puck beyond pullTime / 180 of 4032
    // (direction bit 0) or 3456 (bit 1).
    bool IsPullDue() const;
    // Keeps t only while the pull is due; otherwise no pull time and no pull
    // actor.
    void SetPullTime(std::int32_t t);
    void SetPullActor(tPlayer* actor) { pullActor_ = actor; }
    // Negative counts are not taken.
    void SetCountdownA(std::int32_t n);
    void SetCountdownB(std::int32_t n);
    // Returns n - 1, stored only when not negative.
    std::int32_t TickCountdownA();
    std::int32_t TickCountdownB();
    // Negative counts are not taken; a count of 0 or below is 0.
    void SetPenaltyCount(std::int32_t n);
    // The tuning's fight penalty count.
    void ResetPenaltyCount();
    // Mode 0 clears the mode timer; mode 1 starts it from the tuning's coach
    // mode time.
    void SetMode(std::int32_t mode);
    // The three special actors none, and the frame's flag of it set.
    void ClearSpecialActors();

    std::int32_t GetTeam() const { return team_; }
    Coach* GetOpponent() const { return opponent_; }
    CoachFrame* GetFrame() const { return frame_; }
    std::int32_t GetSituationCode() const { return situationCode_; }
    void SetSituationCode(std::int32_t code) { situationCode_ = code; }
    std::int32_t GetShotCountdown() const { return shotCountdown_; }
    void SetShotCountdown(std::int32_t steps) { shotCountdown_ = steps; }
    std::int16_t GetGoals() const { return goals_; }
    void SetGoals(std::int16_t goals) { goals_ = goals; }
    std::int16_t GetGoalsAgainst() const { return goalsAgainst_; }
    void SetGoalsAgainst(std::int16_t goals) { goalsAgainst_ = goals; }
    void SetActive(bool active) { active_ = active ? 1 : 0; }
    std::uint8_t GetLineFlag() const { return lineFlag_; }
    // Team state the archive keeps with the record.
    std::uint8_t GetFlagD() const { return flagD_; }
    std::int32_t GetStateD() const { return stateD_; }
    CAIObject* GetSpecialActor(std::int32_t n) const { return specialActors_[n]; }
    void SetSpecialActor(std::int32_t n, CAIObject* actor) { specialActors_[n] = actor; }
    std::int32_t GetPullTime() const { return pullTime_; }
    tPlayer* GetPullActor() const { return pullActor_; }
    std::int32_t GetCountdownA() const { return countdownA_; }
    std::int32_t GetCountdownB() const { return countdownB_; }
    std::int32_t GetPenaltyCount() const { return penaltyCount_; }
    std::int32_t GetMode() const { return mode_; }
    std::int8_t GetModeTimer() const { return modeTimer_; }
    // The team's five lines of seven positions (LineTables.h).
    LineTable& GetLineTable() { return lineTable_; }

private:
    static ArchiveMemberTable& ArchiveTable();
    static ArchiveMemberTable& ArchiveMembersTable();
    static ArchiveMemberTable& ArchiveHeadTable();
    static ArchiveField* ArchiveEntries();

    // In the order of the member table.
    Coach* opponent_ = nullptr;
    CoachFrame* frame_ = nullptr;
    std::int32_t situationCode_ = 0;
    std::int32_t stateB_ = 0;
    std::uint8_t lineFlag_ = 0;
    std::uint8_t lineMode_[2] = {};
    std::int32_t onIceLine_[kLineEntryCount] = {};
    std::int32_t nextLine_[kLineEntryCount] = {};
    std::int32_t stateWord_ = 0;
    std::int16_t goals_ = 0;
    std::int16_t goalsAgainst_ = 0;
    CAIObject* specialActors_[kSpecialActorCount] = {};
    std::uint8_t flagA_ = 0;
    CAIObject* twoActors_[2] = {};
    std::uint8_t flagB_ = 0;
    std::uint8_t flagC_ = 0;
    std::uint8_t active_ = 0;
    std::int8_t modeTimer_ = 0;
    // Archived as it stands; no accessor reads it yet.
    [[maybe_unused]] std::uint8_t flagD_ = 0;
    std::uint8_t team_ = 0;
    std::int32_t pullTime_ = 0;
    tPlayer* pullActor_ = nullptr;
    std::int32_t shotCountdown_ = 0;
    std::int32_t penaltyCount_ = 0;
    float value_ = 0.0f;
    [[maybe_unused]] std::int32_t stateD_ = 0;
    std::int32_t countdownB_ = 0;
    std::int32_t countdownA_ = 0;
    std::int32_t mode_ = 0;
    LineTable lineTable_ = {};
};

// The coach records and frames of teams 0 and 1.
extern Coach g_coaches[2];
extern CoachFrame g_coachFrames[2];

// Null for anything but 0 and 1.
Coach* GetCoach(std::int32_t team);

// A line change asked for at the next restart: every player's energy
// restored, then the request handed to the play flow with the value.
void ApplyLineChangeRequest(std::int32_t value);
