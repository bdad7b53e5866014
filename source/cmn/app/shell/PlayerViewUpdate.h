// PlayerViewUpdate: one player's view in a match. It owns the player's pose
// object, the render side's object that binds the player to the scene's
// registered values, and the player's character with its animation object,
// which it keeps following the pose every time a render member of its
// system is brought up to date.
#pragma once

#include "cmn/app/framework/UpdateObject.h"

class PlayerAnimation;
class PlayerCharacter;
class PlayerRenderObject;

namespace ANIM {
class MotionSet;
class SkeletonHolder;
}
namespace Dravo {
class Handle;
}
namespace REPLAY {
class ReplayActor;
}

// What a view is made from: where it lives, the entry's registry folder
// format and index, and what its character is built over (no motion set:
// no character).
struct PlayerDescription {
    SYSTEM::System*   owner;
    const char*       name;
    int               index;
    ANIM::SkeletonHolder* bodySkeleton;
    ANIM::SkeletonHolder* faceSkeleton;
    ANIM::SkeletonHolder* handSkeleton;
    Dravo::Handle*    faceAnim;
    Dravo::Handle*    leftHand;
    Dravo::Handle*    rightHand;
    ANIM::MotionSet*  motion;
};

class PlayerViewUpdate final : public SYSTEM::ListenerObject {
public:
    // In the owner's listener list at priority 0. The pose object is the
    // render side's for the entry's name, bound to the entry; the character
    // animates the body skeleton into the pose object's pose matrices.
    explicit          PlayerViewUpdate(const PlayerDescription& description);
                      ~PlayerViewUpdate() override;

    // Show writes the pose object's enable value 1, Hide 0.
    void              Show();
    void              Hide();
    bool              IsShown() const { return shown_; }

    // The player's animation object; null without a character.
    PlayerAnimation*  GetCharacter() const;
    PlayerCharacter*  GetPlayerCharacter() const { return character_; }
    // The pose's scene node, null without a pose object.
    const float*      GetNodePosition() const;
    const float*      GetNodeRotation() const;
    // Null when memory for it ran out.
    PlayerRenderObject* GetPoseObject() const { return pose_; }

    // The AI's actor that records this player's replay, or null.
    void              SetActor(REPLAY::ReplayActor* actor) { actor_ = actor; }
    REPLAY::ReplayActor* GetActor() const { return actor_; }

    // Updates the pose object and marks the character's highlight from it;
    // the character follows the pose while the pose object is enabled, and
    // once at the first call.
    void              Notify(SYSTEM::RenderMember& member) override;

private:
    PlayerRenderObject* pose_;
    PlayerCharacter*  character_ = nullptr;
    bool              shown_ = false;
    bool              refresh_ = true;
    REPLAY::ReplayActor* actor_ = nullptr;
};
