// PlayerAI: every player's AI role record, which the team tactics and the
// decision-tree nodes read and write. So far the handler that the think loop
// runs once for the player, the ready flag, the player's position seen from
// its own attacking direction (the own frame: depth z' grows towards the net
// the player attacks, so z' above 1324 is beyond the attacking blue line) and
// from the other team's (the mirrored frame), the rink area that position
// falls in, and the sectors around the player where opponents stand.
#pragma once

#include <cstdint>

class tCanSkate;

class PlayerAI {
public:
    static constexpr std::int32_t kThreatOctantSets = 3;

    explicit PlayerAI(tCanSkate* player) : player_(player) {}
    PlayerAI(const PlayerAI&) = delete;
    PlayerAI& operator=(const PlayerAI&) = delete;

    tCanSkate* GetPlayer() const { return player_; }
    // 0 for none.
    std::int32_t GetPendingHandler() const { return pendingHandler_; }
    void SetPendingHandler(std::int32_t handler) { pendingHandler_ = handler; }
    std::uint8_t GetReadyFlag() const { return readyFlag_; }
    void SetReadyFlag(std::uint8_t flag) { readyFlag_ = flag; }
    float GetOwnFrameX() const { return ownX_; }
    float GetOwnFrameZ() const { return ownZ_; }
    float GetMirroredFrameX() const { return mirroredX_; }
    float GetMirroredFrameZ() const { return mirroredZ_; }

    // 0 to 15; what kind of situation the player's place on the rink makes.
    std::int32_t GetAreaCode() const { return areaCode_; }
    void SetAreaCode(std::int32_t code) { areaCode_ = code; }
    // Non-zero while the player's play is of the special kind that lowers
    // his depth option's weight.
    std::uint8_t GetPlayKind() const { return playKind_; }
    void SetPlayKind(std::uint8_t kind) { playKind_ = kind; }
    // Bit n for the 45-degree sector n around the player (from its heading)
    // where an opponent stands: set 0 within 192, set 1 within 720 (goalie)
    // or 864, set 2 within 1344 (goalie) or 1920.
    std::uint8_t GetThreatOctants(std::int32_t set) const;
    void SetThreatOctants(std::int32_t set, std::uint8_t octants);

    // From the player's position (x, z) and the z of the net it attacks: for
    // a net at z >= 0 own = (-x, z) and mirrored = (x, -z), else own = (x, -z)
    // and mirrored = (-x, z).
    void UpdateFrames();

private:
    tCanSkate* player_;
    std::int32_t pendingHandler_ = 0;
    std::uint8_t readyFlag_ = 1;
    float ownX_ = 0.0f;
    float ownZ_ = 0.0f;
    float mirroredX_ = 0.0f;
    float mirroredZ_ = 0.0f;
    std::int32_t areaCode_ = 0;
    std::uint8_t playKind_ = 0;
    std::uint8_t threatOctants_[kThreatOctantSets] = {};
};

// The actor's record puts him beyond the blue line he attacks (own-frame
// depth above 1324); false without a record.
bool IsBeyondAttackingBlueLine(const tCanSkate* actor);

// Whether the record's player may engage the other player: the other stands
// in a sector of the record's middle set; else, beyond the tuning's engage
// reach (x 40 x 48), in a sector of its outer set or the player in one of
// the other's outer set; else, beyond 1920, in its outer set or the player
// in the other's middle set.
bool IsCheckPairInRange(const PlayerAI& record, const tCanSkate* other);
