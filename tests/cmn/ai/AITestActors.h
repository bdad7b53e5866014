// Small actors for the AI tests: a body that can be placed, turned and given
// a speed; a player whose role, kind, nets, attack direction and player AI
// record are given; a referee, a plain actor for the other slots, a net and
// a puck. Coaches and the crowd member are the game's own classes.
#pragma once

#include "cmn/ai/actors/Net.h"
#include "cmn/ai/actors/Skater.h"
#include "cmn/ai/actors/Puck.h"
#include "cmn/ai/bodies/SkelTrajectory.h"
#include "cmn/ai/actors/Referee.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/anim/PlayerAnimationStub.h"

namespace AITest {

// An actor's animation as the AI sees it: a list number, frame, duration and
// flag word that the test sets, and the root poses, plays and view calls
// handed to it.
class AnimationController : public PlayerAnimationStub {
public:
    std::int32_t GetListNumber() const override { return listNumber; }
    std::int32_t GetCurrentFrameIndex() const override { return frame; }
    void SetRootPose(const ZK::Math::Vector3& position, float heading) override
    {
        ++poses;
        lastPosition = position;
        lastHeading = heading;
    }
    void Play(const PlayerAnimationRequest& request) override
    {
        listNumber = request.number;
        flags = request.flags;
        lastPlay = request;
        ++plays;
    }
    std::int32_t ForwardToView() override { return ++viewCalls; }
    std::int32_t GetLayerCount() const override { return -1; }
    float GetCurrentDuration() const override { return duration; }
    float GetCurrentFrame() const override { return static_cast<float>(frame); }
    float GetDisplayFrame() const override { return static_cast<float>(frame); }
    void SetRate(float value) override { rate = value; }
    float GetRate() const override { return rate; }
    void SetFlags(std::int32_t bits) override { flags |= bits; }
    std::int32_t GetFlags() const override { return flags; }
    void ClearFlags(std::int32_t bits) override { flags &= ~bits; }
    void PlayListNumber(std::int32_t number, float) override { listNumber = number; }

    std::int32_t listNumber = -1;
    std::int32_t frame = 0;
    float duration = -1.0f;
    std::int32_t flags = 0;
    float rate = 1.0f;
    PlayerAnimationRequest lastPlay{};
    std::int32_t plays = 0;
    std::int32_t viewCalls = 0;
    std::int32_t poses = 0;
    ZK::Math::Vector3 lastPosition{};
    float lastHeading = 0.0f;
};

// A body the test places and moves: a skeleton body, as a person has (the
// puck and the plain actors take it as it is).
class Body : public CSkelTrajectory {
public:
    explicit Body(std::int32_t index) : CSkelTrajectory(index, nullptr, 1.0f) {}
    void Update() override { ++updates; }
    void Place(float x, float y, float z, float facing = 0.0f)
    {
        position_ = {x, y, z};
        facing_ = CAngle(facing);
    }
    void SetMotion(float speed) { speed_ = speed; }
    // Only the heading, without the velocity rule.
    using CTrajectory::SetHeading;
    void SetHeading(float heading) { heading_ = CAngle(heading); }

    std::int32_t updates = 0;
};

class Skater : public tSkater {
public:
    explicit Skater(std::uint8_t slot, std::int32_t role = 0, ActorKind kind = kActorKindSkater)
        : tSkater(slot), bodyOwned_(slot)
    {
        kind_ = kind;
        handBit_ = role;
        body_ = &bodyOwned_;
    }
    bool HandTest() const override { return IsRoleZero(); }
    tNet* GetAttackedNet() const override { return attacked_; }
    tNet* GetOwnNet() const override { return own_; }
    float GetRatingReachValue() const override { return reachValue; }
    bool MayTakePuck() const override { return mayTakePuck; }
    std::int32_t IntegerTest() const override { return integerTest; }

    // What the body-contest, puck-taking and checking queries answer.
    float reachValue = 0.0f;
    bool mayTakePuck = true;
    std::int32_t integerTest = 1;

    Body& PlacedBody() { return bodyOwned_; }
    void SetNets(tNet* attacked, tNet* own)
    {
        attacked_ = attacked;
        own_ = own;
    }
    void SetAttacksPositiveEnd(bool positive) { attacksPositiveEnd_ = positive ? 1 : 0; }
    void SetPlayerAI(PlayerAI* record) { playerAI_ = record; }
    void SetAttribute(std::int32_t row, std::int32_t n, std::int32_t value) { attributes_[row][n] = value; }
    void SetControllerIndex(std::int8_t index) { controllerIndex_ = index; }
    void SetLineChangeState(std::int32_t state) { archived_.lineChangeState = state; }
    void SetRadius(float radius) { radius_ = radius; }
    void SetSizeFactor(float factor) { sizeFactor_ = factor; }
    void SetMotionIndex(std::int32_t index) { motionIndex_ = index; }
    std::int32_t GetMotionIndex() const { return motionIndex_; }
    void SetArchivedWords(std::int32_t lineChangeState, std::int32_t benchFlag)
    {
        archived_.lineChangeState = lineChangeState;
        archived_.benchFlag = benchFlag;
    }
    std::int32_t GetBenchFlag() const { return archived_.benchFlag; }
    void SetModeWords(std::int32_t first, std::int32_t second)
    {
        archived_.modeWords[0] = first;
        archived_.modeWords[1] = second;
    }
    void SetEngagedWord(std::int32_t word) { archived_.engagedWord = word; }
    void SetLineState(std::int32_t state) { archived_.lineState = state; }
    void SetOnIceIndex(std::int32_t index) { onIceIndex_ = index; }
    void SetResetFlag(std::int32_t flag) { archivedPlayer_.resetFlag = flag; }
    std::int32_t GetResetFlag() const { return archivedPlayer_.resetFlag; }
    // The nearest wall as this AI frame's cached query found it.
    void CacheNearestSurface(float distance, const ZK::Math::Vector3& point = {})
    {
        nearestSurface_.distance = distance;
        nearestSurface_.point = point;
        nearestSurfaceFrame_ = g_matchRecord.frameCounter;
    }

private:
    Body bodyOwned_;
    tNet* attacked_ = nullptr;
    tNet* own_ = nullptr;
};

class Referee : public tReferee {
public:
    Referee() : bodyOwned_(kSlot) { body_ = &bodyOwned_; }
    tNet* GetAttackedNet() const override { return nullptr; }
    tNet* GetOwnNet() const override { return nullptr; }
    std::int32_t GetRole() const override { return 0; }
    Body& PlacedBody() { return bodyOwned_; }
    void SetEngagedWord(std::int32_t word) { archived_.engagedWord = word; }
    void SetLineChangeState(std::int32_t state) { archived_.lineChangeState = state; }

private:
    Body bodyOwned_;
};

// Any actor of a slot, such as the crowd member or a coach.
class SlotActor : public CAIObject {
public:
    SlotActor(std::uint8_t slot, ActorKind kind) : CAIObject(slot) { kind_ = kind; }
    void Archive(DebugArchive*) override {}
};

// The game's net of the slot, moved to the given z.
class Net : public tNet {
public:
    explicit Net(std::uint8_t slot, float z) : tNet(slot, slot == 44 ? 0 : 1) { SetPosition({0.0f, 0.0f, z}); }
    void Archive(DebugArchive*) override {}
};

class Puck : public tPuck {
public:
    Puck() : bodyOwned_(kSlot) { body_ = &bodyOwned_; }
    void Archive(DebugArchive*) override {}
    Body& PlacedBody() { return bodyOwned_; }
    void SetCarrierSlot(std::int32_t slot) { carrierSlot_ = slot; }

private:
    Body bodyOwned_;
};

}  // namespace AITest
