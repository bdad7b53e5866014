// MatchMilestoneArchive: the match's milestone manager. At each milestone it
// writes the whole AI state into a state archive, so that the match can be
// put back to that point and two runs can be compared: a reference archive
// written at the first milestone, and a current and a previous archive that
// swap at every later one. One manager lives from match start to match end.
#pragma once

#include <cstdint>

class DebugArchive;

class MatchMilestoneArchive {
public:
    // Bytes of each of the three archives.
    static constexpr int kArchiveBytes = 512 * 1024;

    // Makes the three archives and opens the archive tables of the records
    // the milestones write.
    MatchMilestoneArchive();
    ~MatchMilestoneArchive() { Destroy(); }
    MatchMilestoneArchive(const MatchMilestoneArchive&) = delete;
    MatchMilestoneArchive& operator=(const MatchMilestoneArchive&) = delete;

    // In this order: the game data, the dynamic statistics, the actor data
    // record, the two coach records, every player (kind 0 or 1) of the slot
    // table in slot order, then the puck. In read mode the same call
    // restores them.
    static void ArchiveAll(DebugArchive* archive);
    // From the second milestone on, the current and previous archives swap
    // first; the current archive is written, and at the first milestone the
    // reference archive too. The milestone's tick is the match's frame.
    void TakeMilestone();
    // The game data's block into the current archive once there has been a
    // milestone.
    void ArchiveGameDataPart(std::int32_t value);
    // Every team player into the current archive.
    void ArchivePlayers();
    // Once there has been a milestone, the team's coach record into the
    // current archive: its lines (the members from the line flag on), or its
    // state (the first three members).
    void ArchiveTeamLine(std::int32_t team);
    void ArchiveTeamState(std::int32_t team, std::int32_t value);
    // While play is stopped, once there has been a milestone: both teams'
    // states.
    void ArchiveStoppage();
    // Closes the archive tables and deletes the three archives.
    void Destroy();

    DebugArchive* GetReferenceArchive() const { return reference_; }
    DebugArchive* GetCurrentArchive() const { return current_; }
    DebugArchive* GetPreviousArchive() const { return previous_; }
    std::int32_t GetMilestoneTick() const { return milestoneTick_; }
    std::int32_t GetMilestoneCount() const { return milestoneCount_; }
    bool HasMilestones() const { return hasMilestones_ != 0; }
    bool IsSwapped() const { return swapped_ != 0; }
    bool IsReferenceWritten() const { return referenceWritten_ != 0; }

private:
    friend void ResetForRematch();

    DebugArchive* reference_ = nullptr;
    DebugArchive* current_ = nullptr;
    DebugArchive* previous_ = nullptr;
    std::int32_t milestoneTick_ = 0;
    std::int32_t milestoneCount_ = 0;
    std::uint8_t hasMilestones_ = 0;
    std::uint8_t swapped_ = 0;
    std::uint8_t referenceWritten_ = 0;
};

// The match's manager; null outside a match.
extern MatchMilestoneArchive* g_matchMilestoneArchive;

void CreateMilestoneArchive();
// Destroys the manager and clears the pointer.
void DestroyMilestoneArchive();

// After an archive has been read back, brings the match into a consistent
// state: the bone tables and the physics contacts reset, every actor's
// Reset, the puck-control record cleared, play back in its face-off state, the face-off player slots and the
// pair table cleared, a penalty shot's shooter and goalie put back, each
// team's listed goalies following the one in its net, the players'
// animations and the AI globals reset, the presentation's play value 0, and
// the replay viewport and the rendering refreshed.
void RelinkAfterRestore();
// Puts the match back to its reference milestone for a rematch (nothing
// before it is written): the physics contacts cleared, the current archive a
// fresh copy of the reference, the game's statistics, events and event
// history started again, the cut-scene scripts reset, the music faded out,
// the render mode bits cleared and the scene and overlays refreshed.
void ResetForRematch();
