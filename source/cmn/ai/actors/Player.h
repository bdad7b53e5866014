// tPlayer: a team player, slots 0-39 (team = slot / 20; within a team 0-17
// skaters, 18 and 19 goalies). So far its role (the hand bit), its nodes in
// the team's three sorted player lists, its attribute table, its injury, its
// availability, its pending action, its reset, its archive, the transform it
// gives its render record, the world object that stands for its helmet, its
// line-change byte, its distance to the puck, and the body-contest,
// puck-taking and checking queries that skaters and goalies answer.
#pragma once

#include "cmn/ai/actors/CanSkate.h"

// A move the skater code has queued for a player: idle (state 0) until it
// runs; its value is the frame by which it is due.
struct PendingAction {
    std::int32_t state;
    std::int32_t value;
};

class tPlayer : public tCanSkate {
public:
    // The player's place in one of the team's sorted lists: list 0 by depth,
    // 1 by distance to the puck, 2 by distance to the net the team attacks.
    struct ListNode {
        tPlayer* next;
        tPlayer* previous;
        std::int32_t rank;
        float distance;  // negative until computed
        float distanceSquared;
        std::int32_t listNumber;  // 3: in no list
    };
    static constexpr std::int32_t kSortedListCount = 3;
    static constexpr std::int32_t kNoList = 3;
    static constexpr std::int32_t kListByPuck = 1;
    static constexpr std::int32_t kListByAttackedNet = 2;
    // A carrier who has held the puck longer than this many frames starts
    // no pending action.
    static constexpr std::int32_t kPendingActionPossessionFrames = 5;

    // The attribute table: row 0 the base values (0-100) filled at match
    // start, rows 1-3 additive modifiers.
    static constexpr std::int32_t kAttributeCount = 20;
    static constexpr std::int32_t kAttributeRows = 4;

    std::int32_t GetRole() const override { return handBit_; }

    // The player's weight against others in a body contest: a skater's from
    // his roster weight, a goalie's fixed.
    virtual float GetRatingReachValue() const = 0;
    // Whether the player may take the puck now; goalies never. The check
    // code reads it as whether the player may be checked.
    virtual bool MayTakePuck() const = 0;
    // Non-zero when the player may check; goalies answer 1.
    virtual std::int32_t IntegerTest() const = 0;
    // The skating reset, then no pending action and the flag byte 0.
    void Reset() override;
    // The tags "tPlayer" and "tCanSkate" over the thinking part, then the
    // skating members and the player's members.
    void Archive(DebugArchive* archive) override;
    static void RegisterArchiveTable();
    static void ReleaseArchiveTable();

    // The matrix becomes the render record's transform (nothing without a
    // record).
    void SetRecordTransform(const ZK::Math::Matrix44& matrix);
    // The world object that marks the player; -1 none.
    std::int32_t GetWorldObjectSlot() const { return archivedPlayer_.worldObjectSlot; }
    // Outside game types 3-5, while the render record's bit 10 is set: a
    // world object slot for the player, which clears the bit when one is
    // given.
    void AcquireWorldObjectSlot();
    // Gives a held slot back (-1 afterwards) and sets the render record's
    // bits 10 and 6.
    void ReleaseWorldObjectSlot();

    // Set while the player takes part in his coach's line change.
    std::uint8_t GetLineChangeByte() const { return lineChangeByte_; }
    void SetLineChangeByte(std::uint8_t value) { lineChangeByte_ = value; }
    // The distance to the puck as the list by that distance keeps it.
    float GetDistanceToPuck() const { return listNodes_[kListByPuck].distance; }

    ListNode& GetListNode(std::int32_t list);
    const ListNode& GetListNode(std::int32_t list) const;
    // The distance to the net the team attacks as the list by that distance
    // keeps it; in the skills mini-game, for a user-controlled player while
    // another actor carries the puck, measured afresh on the ice.
    float GetDistanceToOpponent() const;

    // Whether the player may take part in play now: not while frozen, while
    // leading a two-player move, or, computer-controlled, while its AI record
    // has a handler pending.
    bool CanPlayPuck() const;

    // The flag byte that every reset clears.
    std::int32_t GetFlagByte() const { return archivedPlayer_.resetFlag; }
    // The mode bit and the ability to hand the puck off (0 to 1) that weigh
    // a carrier's skill.
    bool HasModeBit() const { return modeBit_ != 0; }
    void SetModeBit(bool set) { modeBit_ = set ? 1 : 0; }
    float GetHandOffAbility() const { return handOffAbility_; }
    void SetHandOffAbility(float ability) { handOffAbility_ = ability; }

    // Not owned; null for none.
    PendingAction* GetPendingAction() const { return pendingAction_; }
    void SetPendingAction(PendingAction* action) { pendingAction_ = action; }
    // An idle pending action, unless the player carries the puck and has
    // held it longer than kPendingActionPossessionFrames.
    bool CanStartPendingAction() const;

    // Base attribute n (0-19).
    std::int32_t GetAttribute(std::int32_t n) const;
    // The sum of the four rows at n, clamped to [50, 100].
    std::int32_t GetAttributeRating(std::int32_t n) const;
    // The rating as a factor: (rating - 49) / 51, 1/51 to 1.
    float GetAttributeFactor(std::int32_t n) const;

    // 0 none, 1 minor, 2 major, 3 severe.
    std::int32_t GetInjurySeverity() const { return injurySeverity_; }
    void SetInjurySeverity(std::int32_t severity) { injurySeverity_ = severity; }
    std::int32_t GetInjuryKind() const { return injuryKind_; }
    void SetInjuryKind(std::int32_t kind) { injuryKind_ = kind; }
    // Counted down every 10 s of game clock; an injury starts it at 100 to
    // 199.
    std::int32_t GetInjuryCountdown() const { return injuryCountdown_; }
    void SetInjuryCountdown(std::int32_t countdown) { injuryCountdown_ = countdown; }
    // The two availability fields, both 1 when a healed player may be called
    // up again.
    std::int32_t GetOnBenchState() const { return onBenchState_; }
    std::int32_t GetListCode() const { return listCode_; }
    void SetAvailability(std::int32_t onBenchState, std::int32_t listCode)
    {
        onBenchState_ = onBenchState;
        listCode_ = listCode;
    }

protected:
    explicit tPlayer(std::uint8_t slot) : tCanSkate(slot) {}

    // The members the state archive keeps, in their archived order.
    struct ArchivedPlayer {
        // A flag byte cleared by every reset, archived as its word.
        std::int32_t resetFlag;
        std::int32_t words[2];
        std::uint8_t readyByte;
        std::uint8_t countByte;
        std::int32_t worldObjectSlot;
    };

    static ArchiveMemberTable& PlayerArchiveTable();

    ArchivedPlayer archivedPlayer_{0, {0, 0}, 0, 0, -1};
    ListNode listNodes_[kSortedListCount] = {{nullptr, nullptr, 0, 0.0f, 0.0f, kNoList},
                                             {nullptr, nullptr, 0, 0.0f, 0.0f, kNoList},
                                             {nullptr, nullptr, 0, 0.0f, 0.0f, kNoList}};
    PendingAction* pendingAction_ = nullptr;
    // Bit 30 of the player's rating word in the match roster: selects the
    // mirrored bone set.
    std::int32_t handBit_ = 0;
    std::int32_t attributes_[kAttributeRows][kAttributeCount] = {};
    std::int32_t injurySeverity_ = 0;
    std::int32_t injuryKind_ = 0;
    std::int32_t injuryCountdown_ = 0;
    std::int32_t onBenchState_ = 0;
    std::int32_t listCode_ = 0;
    std::uint8_t lineChangeByte_ = 0;
    std::uint8_t modeBit_ = 0;
    float handOffAbility_ = 0.0f;
};
