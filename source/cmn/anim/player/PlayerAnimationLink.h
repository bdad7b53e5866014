// PlayerAnimationLink: the one implementation of the player animation
// interface, made for interface type 1 by CreatePlayerAnimationInterface.
// What it asks of the actor it belongs to (its two-player pairing and its
// view object) goes through PlayerAnimationActors, which the AI installs.
#pragma once

#include "cmn/anim/PlayerAnimationInterface.h"

namespace YOM {
class Listener;
}

// The actor's side as the interface and the animation object reach it.
class PlayerAnimationActors {
public:
    // The actor's kind (0 skater, 1 goalie, ...).
    virtual std::int32_t GetKind(void* actor) = 0;
    // Who hears the state player's events for the actor; null for none.
    virtual YOM::Listener* GetListener(void* actor) = 0;
    // The actor's body: position (x, y, z) and facing heading.
    virtual void GetRoot(void* actor, float* position, float* heading) = 0;
    // Whether the actor plays its animations mirrored.
    virtual bool IsMirrored(void* actor) = 0;
    // A skater or goalie on the ice whose skeleton takes the full body
    // set-up, and the hand side and scale the stick grip is fitted with.
    virtual bool TakesBodyFixups(void* actor) = 0;
    virtual std::int32_t GetSide(void* actor) = 0;
    virtual float GetScale(void* actor) = 0;
    // The player's build, by which its bones are thickened.
    virtual float GetThickness(void* actor) = 0;
    // The player's side flags; kSpecialStanceSide stands it in the replay's
    // special stance.
    virtual std::int32_t GetSideFlags(void* actor) = 0;

    // The pairing's animation value for the actor (the first of its kind-2
    // record, else the second of its kind-3 record); false without one.
    virtual bool GetPairAnimation(void* actor, std::int32_t* number) = 0;
    // Releases the actor's pairing without the still-active check.
    virtual void ReleasePairing(void* actor) = 0;
    // Operation 2 of the actor's view object.
    virtual std::int32_t ForwardToView(void* actor) = 0;

protected:
    ~PlayerAnimationActors() = default;
};

// Null: no pairings, views answer 0 and actors are of no kind.
void SetPlayerAnimationActors(PlayerAnimationActors* actors);
PlayerAnimationActors* GetPlayerAnimationActors();

constexpr std::int32_t kPlayerAnimationInterfaceType = 1;
// The interface for type 1 over the actor; null for any other type or
// without memory. Deleted through the interface.
PlayerAnimationInterface* CreatePlayerAnimationInterface(std::int32_t type, void* actor);

class PlayerAnimationLink final : public PlayerAnimationInterface {
public:
    explicit PlayerAnimationLink(void* actor) : actor_(actor) {}

    void SetNameList(AnimList* list) override { list_ = list; }
    void SetAnimationObject(PlayerAnimation* object) override { object_ = object; }
    std::int32_t NotifyIfFlag1() override { return Notify(1); }
    std::int32_t NotifyIfFlag3() override { return Notify(3); }
    std::int32_t Advance() override;
    void Play(const PlayerAnimationRequest& request) override;
    void DoNothing() override {}
    std::int32_t ForwardToView() override;
    const Dravo::Event* FindEventByKey(std::uint32_t key) const override;
    const char* GetStateName() const override { return "NOT_ENABLED"; }
    std::int32_t GetListNumber() const override { return number_; }
    bool IsBlending() const override;
    std::int32_t GetLayerCount() const override;
    Callback GetCallback() const override { return callback_; }
    std::int32_t GetLayerListNumber(std::int32_t layer) const override;
    float GetLayerStart(std::int32_t layer) const override;
    float GetLayerEnd(std::int32_t layer) const override;
    float GetCurrentDuration() const override;
    float GetFrameCount(std::int32_t number) const override;
    float GetCurrentFrameCount() const override { return GetFrameCount(number_); }
    std::int32_t GetCurrentFrameIndex() const override { return static_cast<std::int32_t>(GetCurrentFrame()); }
    float GetCurrentFrame() const override;
    float GetPrimaryStartFrame() const override;
    float GetDisplayFrame() const override;
    void SetRate(float rate) override;
    float GetRate() const override;
    void SetFlags(std::int32_t bits) override { flags_ |= bits; }
    std::int32_t GetFlags() const override { return flags_; }
    void ClearFlags(std::int32_t bits) override { flags_ &= ~bits; }
    std::int32_t GetOne() const override { return 1; }
    const float* GetHeadingChangeRef() const override;
    const float* GetDirectionChangeRef() const override;
    const float* GetRelativeDirectionRef() const override;
    const float* GetDistanceRef() const override;
    void SetRootPose(const ZK::Math::Vector3& position, float heading) override;
    void GetBoneAtFrame(std::int32_t number, float frame, std::int32_t gameBone, std::int32_t variant, float* scale,
                        float* rotation, float* translation) override;
    void PoseAtFrame(std::int32_t number, float frame, bool mirror) override;
    void PlayListNumber(std::int32_t number, float warmUp) override;

    void* GetActor() const { return actor_; }
    std::int32_t GetPreviousListNumber() const { return previous_; }

private:
    std::int32_t Notify(std::int32_t bits);
    // Frames of the current animation: the instance's fraction times the
    // duration of the animation object's interface.
    float FramesOf(float fraction) const;

    AnimList* list_ = nullptr;
    PlayerAnimation* object_ = nullptr;
    std::int32_t number_ = -1;
    std::int32_t flags_ = 0;
    void* actor_;
    // What the statistics answer without an animation object.
    float noStatistic_ = 0.0f;
    void* userData_ = nullptr;
    Callback callback_ = nullptr;
    // Names no list number, so that the first play releases no pairing.
    std::int32_t previous_ = INT32_MIN;
};
