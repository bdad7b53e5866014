// A player animation interface that plays nothing: every query answers as
// for a character without an animation. Tests derive from it and override
// what they watch or set.
#pragma once

#include "cmn/anim/PlayerAnimationInterface.h"

// Answers queries as for a character with nothing playing. List numbers, durations and frame
// counts are -1; frames, counts and flags are 0; the rate is 1. There is no event, callback or
// layer, and commands do nothing.
class PlayerAnimationStub : public PlayerAnimationInterface {
public:
    std::int32_t GetListNumber() const override { return -1; }
    void SetNameList(AnimList*) override {}
    void SetAnimationObject(PlayerAnimation*) override {}
    std::int32_t NotifyIfFlag1() override { return 0; }
    std::int32_t NotifyIfFlag3() override { return 0; }
    std::int32_t Advance() override { return -1; }
    void Play(const PlayerAnimationRequest&) override {}
    void DoNothing() override {}
    std::int32_t ForwardToView() override { return 0; }
    const Dravo::Event* FindEventByKey(std::uint32_t) const override { return nullptr; }
    // Returns an empty string rather than null, so a state name can always be read.
    const char* GetStateName() const override { return ""; }
    bool IsBlending() const override { return false; }
    std::int32_t GetLayerCount() const override { return 0; }
    Callback GetCallback() const override { return nullptr; }
    std::int32_t GetLayerListNumber(std::int32_t) const override { return -1; }
    float GetLayerStart(std::int32_t) const override { return -1.0f; }
    float GetLayerEnd(std::int32_t) const override { return -1.0f; }
    float GetCurrentDuration() const override { return -1.0f; }
    float GetFrameCount(std::int32_t) const override { return -1.0f; }
    float GetCurrentFrameCount() const override { return -1.0f; }
    std::int32_t GetCurrentFrameIndex() const override { return 0; }
    float GetCurrentFrame() const override { return 0.0f; }
    float GetPrimaryStartFrame() const override { return 0.0f; }
    float GetDisplayFrame() const override { return 0.0f; }
    void SetRate(float) override {}
    float GetRate() const override { return 1.0f; }
    // Flags are not stored. SetFlags and ClearFlags have no effect, and GetFlags answers 0.
    void SetFlags(std::int32_t) override {}
    std::int32_t GetFlags() const override { return 0; }
    void ClearFlags(std::int32_t) override {}
    std::int32_t GetOne() const override { return 1; }
    // The four statistic getters share one zero field, so each pointer reads 0 and stays valid
    // while the stub lives.
    const float* GetHeadingChangeRef() const override { return &noStatistic_; }
    const float* GetDirectionChangeRef() const override { return &noStatistic_; }
    const float* GetRelativeDirectionRef() const override { return &noStatistic_; }
    const float* GetDistanceRef() const override { return &noStatistic_; }
    void SetRootPose(const ZK::Math::Vector3&, float) override {}
    // The out-parameters are left as the caller set them; nothing is written to them.
    void GetBoneAtFrame(std::int32_t, float, std::int32_t, std::int32_t, float*, float*, float*) override {}
    void PoseAtFrame(std::int32_t, float, bool) override {}
    void PlayListNumber(std::int32_t, float) override {}

private:
    // Nothing in the stub writes this field, so it stays 0.
    float noStatistic_ = 0.0f;
};
