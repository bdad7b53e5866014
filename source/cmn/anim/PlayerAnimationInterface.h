// PlayerAnimationInterface: the small object through which the AI and the
// play code play and read an animated actor's animations, speaking in
// animation list numbers and frames. It keeps the actor's current list
// number and a flag word and forwards to the player's animation object; the
// one implementation is made by CreatePlayerAnimationInterface.
#pragma once

#include "cmn/core/math/Vector.h"

#include <cstdint>

class AnimList;
class PlayerAnimation;

namespace Dravo {
class Event;
}

// What a Play hands the interface.
struct PlayerAnimationRequest {
    using Callback = std::int32_t (*)(void* userData);

    std::int32_t number;
    std::int32_t flags;
    std::int32_t unused;
    float startFrame;
    float blend;
    Callback callback;
};

class PlayerAnimationInterface {
public:
    using Callback = PlayerAnimationRequest::Callback;

    // The flag word's bits the animation object acts on: restart at the end,
    // hold the request queue, hold it once the end is reached, end reached.
    static constexpr std::int32_t kFlagRestartAtEnd = 8;
    static constexpr std::int32_t kFlagHoldRequests = 16;
    static constexpr std::int32_t kFlagHoldAtEnd = 32;
    static constexpr std::int32_t kFlagEndReached = 64;

    virtual ~PlayerAnimationInterface() = default;

    virtual void SetNameList(AnimList* list) = 0;
    virtual void SetAnimationObject(PlayerAnimation* object) = 0;
    // The callback's answer when bit 0 (for NotifyIfFlag3 bit 0 or 1) is set
    // and there is a callback; otherwise the flag word.
    virtual std::int32_t NotifyIfFlag1() = 0;
    virtual std::int32_t NotifyIfFlag3() = 0;
    // The animation object's step at the end of its animation; -1 while no
    // list number plays.
    virtual std::int32_t Advance() = 0;
    virtual void Play(const PlayerAnimationRequest& request) = 0;
    virtual void DoNothing() = 0;
    // Operation 2 of the actor's view object.
    virtual std::int32_t ForwardToView() = 0;
    virtual const Dravo::Event* FindEventByKey(std::uint32_t key) const = 0;
    virtual const char* GetStateName() const = 0;
    // The list number playing now; -1 before the first play.
    virtual std::int32_t GetListNumber() const = 0;
    virtual bool IsBlending() const = 0;
    virtual std::int32_t GetLayerCount() const = 0;
    virtual Callback GetCallback() const = 0;
    // Of the controller's layers 0 to 2: the list number, the range start
    // and end of the animation it plays.
    virtual std::int32_t GetLayerListNumber(std::int32_t layer) const = 0;
    virtual float GetLayerStart(std::int32_t layer) const = 0;
    virtual float GetLayerEnd(std::int32_t layer) const = 0;
    // Durations in frames; -1.0 without a name list or for a number outside
    // the list.
    virtual float GetCurrentDuration() const = 0;
    virtual float GetFrameCount(std::int32_t number) const = 0;
    virtual float GetCurrentFrameCount() const = 0;
    // The current frame of the playing animation, truncated.
    virtual std::int32_t GetCurrentFrameIndex() const = 0;
    virtual float GetCurrentFrame() const = 0;
    virtual float GetPrimaryStartFrame() const = 0;
    virtual float GetDisplayFrame() const = 0;
    virtual void SetRate(float rate) = 0;
    virtual float GetRate() const = 0;
    virtual void SetFlags(std::int32_t bits) = 0;
    virtual std::int32_t GetFlags() const = 0;
    virtual void ClearFlags(std::int32_t bits) = 0;
    virtual std::int32_t GetOne() const = 0;
    // The animation object's root-motion statistics of this tick.
    virtual const float* GetHeadingChangeRef() const = 0;
    virtual const float* GetDirectionChangeRef() const = 0;
    virtual const float* GetRelativeDirectionRef() const = 0;
    virtual const float* GetDistanceRef() const = 0;
    // Where the character stands and the way it faces (radians).
    virtual void SetRootPose(const ZK::Math::Vector3& position, float heading) = 0;
    // The skeleton bone of the game bone (for the variant) in the number's
    // animation at the frame: scale, rotation and translation, four floats
    // each.
    virtual void GetBoneAtFrame(std::int32_t number, float frame, std::int32_t gameBone, std::int32_t variant,
                                float* scale, float* rotation, float* translation) = 0;
    virtual void PoseAtFrame(std::int32_t number, float frame, bool mirror) = 0;
    virtual void PlayListNumber(std::int32_t number, float warmUp) = 0;
};
