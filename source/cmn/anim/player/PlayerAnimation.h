// PlayerAnimation: a hockey player's animation object, which plays the
// player's numbered animations through its controller and state player and
// keeps, per tick, the root motion the AI reads. The interface of its actor
// speaks to it in list numbers; the request queue of its pose object asks
// the player motion set's "State" motion for a child to play.
#pragma once

#include "cmn/anim/PlayerRootMotion.h"

#include <cstdint>

class AnimAnchorController;
class AnimStatePlayer;
class PlayerAnimationInterface;

namespace Dravo {
class AnimNode;
class Animation;
class Event;
class StateInstance;
} // namespace Dravo

// The pose object's request queue as the animation object drives it.
class PlayerRequestQueue {
public:
    // Whether the state player has no current state, or a transition leads
    // from it to the motion set's first motion.
    virtual bool CanRequestFirstMotion() const = 0;
    // Asks for motion 0 playing the child of that index.
    virtual void RequestChild(std::int32_t child) = 0;
    virtual void Update() = 0;

protected:
    ~PlayerRequestQueue() = default;
};

class PlayerAnimation {
public:
    // Over the pose object's controller, state player and request queue,
    // which outlive it. No interface, no child requested.
    PlayerAnimation(AnimAnchorController& controller, AnimStatePlayer& player, PlayerRequestQueue& requests);
    PlayerAnimation(const PlayerAnimation&) = delete;
    PlayerAnimation& operator=(const PlayerAnimation&) = delete;

    // Stores the interface and makes this its animation object.
    void AttachInterface(PlayerAnimationInterface* interface);
    PlayerAnimationInterface* GetInterface() const { return interface_; }

    // Asks for the child when the state player can go to the first motion;
    // clears the interface's end-reached bit.
    void RequestChild(std::int32_t child);
    // RequestChild, blended over one step, then warm-up + 1 updates (for an
    // integral warm-up) from the origin.
    void PlayChild(std::int32_t child, float warmUp);
    // The first instance at the frame of the current animation, resynchronised.
    void SetInstanceTime(float frame);
    // At the end of the animation: end reached, a restart or a hold as the
    // flag word asks; answers the interface's notification or flag word, -1
    // while no list number plays.
    std::int32_t Advance();
    // The newest instance's blend time becomes x + 1.
    void PresetBlendTime(float x);
    void SetRootPose(const float* position, float heading);
    // One node at frame / its frame count, into the controller's current
    // row as world matrices.
    void PoseAtFrame(const Dravo::AnimNode* node, float frame, bool mirror);
    // Whether one of the first three layers plays a raw animation of that
    // list number.
    bool IsPlayingListNumber(std::int32_t number) const;
    // Over the layers' animations in order, the first event of the type id.
    const Dravo::Event* FindEventByKey(std::uint32_t key) const;
    // One update: warm-up runs only this part of the object's Update.
    void Update();
    // What the newest active instance's animation moved the root by.
    void MeasureRootMotion();

    AnimAnchorController& GetController() const { return controller_; }
    AnimStatePlayer& GetStatePlayer() const { return player_; }
    const PlayerRootMotion& GetRootMotion() const { return rootMotion_; }
    const float* GetRootPosition() const { return position_; }
    const float* GetRootRotation() const { return rotation_; }
    std::int32_t GetRequestedChild() const { return requestedChild_; }
    bool IsRequestPending() const { return requestPending_; }
    void MarkRequestPending() { requestPending_ = true; }
    // The first instance when it is playing or leaving, else null.
    Dravo::StateInstance* GetActiveFirstInstance() const;
    // Layers 0 to 2 of the last update: the raw animation's id (0 for none)
    // and the range of the animation node.
    std::uint32_t GetLayerRawId(std::int32_t layer) const;
    float GetLayerStart(std::int32_t layer) const;
    float GetLayerEnd(std::int32_t layer) const;
    bool UsedLayers() const;

private:
    const Dravo::Animation* QueriedLayerNode(std::int32_t layer) const;

    AnimAnchorController& controller_;
    AnimStatePlayer& player_;
    PlayerRequestQueue& requests_;
    PlayerAnimationInterface* interface_ = nullptr;
    float position_[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float rotation_[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    PlayerRootMotion rootMotion_ = {};
    std::int32_t requestedChild_ = -1;
    bool requestPending_ = false;
};
