// Character poses that a test sets per slot, in place of the players'
// animation objects, over bone tables made without a body skeleton (every
// game bone is skeleton bone 0, with its offset point).
#pragma once

#include "cmn/anim/BoneTable.h"

class TestPoses final : public CharacterPoses {
public:
    TestPoses()
    {
        InitBoneTables();
        SetCharacterPoses(this);
    }
    ~TestPoses()
    {
        SetCharacterPoses(nullptr);
        DestroyAllBoneTables();
    }
    TestPoses(const TestPoses&) = delete;
    TestPoses& operator=(const TestPoses&) = delete;

    // Null takes the slot's pose away.
    void Set(int slot, const ZK::Math::Matrix44* pose) { poses_[slot] = pose; }

    const ZK::Math::Matrix44* GetPoseMatrices(int slot) override
    {
        return slot >= 0 && slot < kCharacterSlots ? poses_[slot] : nullptr;
    }
    void InvalidatePose(int) override {}

private:
    const ZK::Math::Matrix44* poses_[kCharacterSlots] = {};
};
