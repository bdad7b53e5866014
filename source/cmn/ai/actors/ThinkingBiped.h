// tThinkingBiped: the actor base of everything on the rink side that has a
// skeleton body, plays animations and decides: skaters, goalies, referee,
// coaches and crowd members. So far the three queries every derived class
// supplies, the actor's state machine, its movement goal (its tactician), its
// control record, its animation controller with the animation starts and
// tests, its character's head look and the end of the rink its team attacks.
#pragma once

#include "cmn/ai/actors/AIObject.h"
#include "cmn/ai/states/ActorStateMachine.h"
#include "cmn/ai/tactician/Tactician.h"

#include <memory>

class PlayerAnimState;
class PlayerAnimationInterface;
struct PlayStateRecord;

class tNet;

class tThinkingBiped : public CAIObject {
public:
    using MotionCallback = CActorStateMachine::MotionCallback;
    // The blend time of the member form of an animation start, in frames.
    static constexpr float kScriptedBlendTime = 3.0f;

    // So far: CAIObject::Reset, the state machine re-initialised, the
    // decision interval 72.0 and the attack direction taken from the match's
    // ends flag (team 0 attacks the positive end while it is set, team 1
    // while it is clear; every other team byte attacks the negative end).
    void Reset() override;

    // Coaches and crowd members answer no; skaters forward it to their
    // role-0 test, goalies to their role-1 test.
    virtual bool HandTest() const = 0;
    // The net that the actor's team attacks, and the one it defends.
    virtual tNet* GetAttackedNet() const = 0;
    virtual tNet* GetOwnNet() const = 0;

    CActorStateMachine* GetStateMachine() { return &stateMachine_; }
    const CActorStateMachine* GetStateMachine() const { return &stateMachine_; }
    CTactician* GetTactician() { return &tactician_; }
    const CTactician* GetTactician() const { return &tactician_; }
    // The control record of the actor's slot.
    PlayStateRecord* GetControlRecord() const { return controlRecord_; }
    // The interface to the actor's animations: its own, made with the
    // actor (null when memory ran out), until another is set; the match
    // attaches it to the actor's character.
    PlayerAnimationInterface* GetAnimationController() const { return animController_; }
    void SetAnimationController(PlayerAnimationInterface* controller) { animController_ = controller; }
    // The controller's end-reached bit (bit 6 of its flag word); no without
    // a controller.
    bool GetAnimationFlag() const;
    // The current animation's length less its current frame is at most the
    // time; no while no animation plays.
    bool AnimationEndsWithin(float time) const;
    // The current animation's length less its current frame; 0 while no
    // animation plays.
    float GetAnimationTimeLeft() const;
    // StartActorAnimation of this actor with the scripted blend time.
    void StartAnimation(std::int32_t animation, std::int32_t playMode, MotionCallback update, MotionCallback motion,
                        float rate, float start);
    // The head look of the actor's character; null until the match gives
    // the actor its character.
    PlayerAnimState* GetHeadLook() const { return headLook_; }
    void SetHeadLook(PlayerAnimState* headLook) { headLook_ = headLook; }
    // The character's head look reset, or aimed at the point.
    void ResetAnimationNode();
    void LookAtPoint(const ZK::Math::Vector3& point);
    // The current movement state's turning flag.
    bool CallStateSlot8() const;
    // Two marks that movement callbacks set on the actor (0 or 1 each).
    std::uint8_t GetActorFlag(std::int32_t which) const { return actorFlags_[which]; }
    void SetActorFlag(std::int32_t which, std::uint8_t value) { actorFlags_[which] = value; }
    // The team attacks the net at positive z (slot 45) and defends the one at
    // negative z (slot 44).
    bool AttacksPositiveEnd() const { return attacksPositiveEnd_ != 0; }

    // The tag "tThinkingBiped" over the CAIObject part and the tactician.
    void Archive(DebugArchive* archive) override;

protected:
    // The tactician's owner is the actor for handles 0 to 40 only.
    explicit tThinkingBiped(std::uint8_t slot);
    ~tThinkingBiped() override;

    CTactician tactician_;
    CActorStateMachine stateMachine_;
    PlayStateRecord* controlRecord_;
    std::unique_ptr<PlayerAnimationInterface> ownController_;
    PlayerAnimationInterface* animController_;
    PlayerAnimState* headLook_ = nullptr;
    std::uint8_t actorFlags_[2] = {0, 0};
    std::uint8_t attacksPositiveEnd_ = 0;
};

