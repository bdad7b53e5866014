// PlayerCharacter: the character a player's view animates. As yet it only
// follows its pose object's scene node and keeps the highlight flag that
// marks its face animation; its layers, skeletons and motions come with the
// player animation object.
#pragma once

class PlayerCharacter {
public:
    // At the origin with no rotation, not highlighted.
                      PlayerCharacter() = default;
                      PlayerCharacter(const PlayerCharacter&) = delete;
    PlayerCharacter&  operator=(const PlayerCharacter&) = delete;

    // Takes the node's position (x, y, z, w) and rotation (x, y, z, w).
    void              FollowPose(const float* position, const float* rotation);
    void              SetHighlighted(bool highlighted) { highlighted_ = highlighted; }
    bool              IsHighlighted() const { return highlighted_; }
    const float*      GetPosition() const { return position_; }
    const float*      GetRotation() const { return rotation_; }

private:
    float             position_[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float             rotation_[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    bool              highlighted_ = false;
};
