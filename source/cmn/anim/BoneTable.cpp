// The game bones and the bone points of the characters' poses.
#include "cmn/anim/BoneTable.h"

#include <cassert>

namespace {

struct GameBone {
    const char* names[2];  // by variant
    bool hasOffset;
    ZK::Math::Vector4 offset;
};

constexpr ZK::Math::Vector4 kNoBoneOffset{0.0f, 0.0f, 0.0f, 1.0f};

const GameBone kGameBones[kGameBoneCount] = {
    {{"RHand", "LHand"}, false, kNoBoneOffset},
    {{"LHand", "RHand"}, false, kNoBoneOffset},
    {{"StickHeel", "StickHeel"}, false, kNoBoneOffset},
    {{"StickHeel", "StickHeel"}, true, {-13.97f, -31.55f, 3.91f, 1.0f}},
    {{"Props_Stick", "Props_Stick"}, false, kNoBoneOffset},
    {{"StickHeel", "StickHeel"}, true, {-6.99f, -15.78f, 1.96f, 1.0f}},
    {{"RFoot", "LFoot"}, true, {21.35f, 0.0f, 0.0f, 1.0f}},
    {{"LFoot", "RFoot"}, true, {21.35f, 0.0f, 0.0f, 1.0f}},
    {{"RShin", "LShin"}, false, kNoBoneOffset},
    {{"RFoot", "LFoot"}, false, kNoBoneOffset},
    {{"LShin", "RShin"}, false, kNoBoneOffset},
    {{"LFoot", "RFoot"}, false, kNoBoneOffset},
    {{"LowerSpine", "LowerSpine"}, false, kNoBoneOffset},
    {{"UpperSpine", "UpperSpine"}, false, kNoBoneOffset},
    {{"Neck", "Neck"}, false, kNoBoneOffset},
    {{"RForearm", "LForearm"}, false, kNoBoneOffset},
    {{"LForearm", "RForearm"}, false, kNoBoneOffset},
    {{"RCollarBone", "LCollarBone"}, false, kNoBoneOffset},
    {{"LCollarBone", "RCollarBone"}, false, kNoBoneOffset},
    {{"Head", "Head"}, false, kNoBoneOffset},
    {{"RLeg", "LLeg"}, false, kNoBoneOffset},
    {{"LLeg", "RLeg"}, false, kNoBoneOffset},
    {{"Neck", "Neck"}, false, kNoBoneOffset},
    {{"MiddleSpine", "MiddleSpine"}, false, kNoBoneOffset},
    {{"Props_Puck", "Props_Puck"}, false, kNoBoneOffset},
    {{"RTAnchor", "RTAnchor"}, false, kNoBoneOffset},
    {{"LFoot", "RFoot"}, true, {42.7f, 0.0f, 0.0f, 1.0f}},
    {{"RFoot", "LFoot"}, true, {9.146f, 24.052f, 1.012f, 1.0f}},
    {{"Head", "Head"}, true, {25.0f, 15.0f, 0.0f, 1.0f}},
    {{"Head", "Head"}, true, {0.0f, 15.0f, 0.0f, 1.0f}},
};

constexpr const char* kCommonBoneNames[4] = {"Head", "LowerSpine", "MiddleSpine", "Props_Puck"};

// Skeleton bone indices, by game bone and variant, and of the common bone
// set by variant and column.
std::int32_t g_gameBoneIndex[kGameBoneCount][2] = {};
std::int32_t g_commonBoneIndex[2][4] = {};

const ZK::Math::Matrix44* g_characterPoses[kBoneTableSlots] = {};

}  // namespace

void SetUpBoneTables()
{
    for (std::int32_t id = 0; id < kGameBoneCount; ++id)
        for (std::int32_t variant = 0; variant < 2; ++variant)
            g_gameBoneIndex[id][variant] = GetBoneIndexByName(kGameBones[id].names[variant]);
    for (auto& row : g_commonBoneIndex)
        for (std::int32_t column = 0; column < 4; ++column) row[column] = GetBoneIndexByName(kCommonBoneNames[column]);
}

void BoneTable::ResetAll() {}
void BoneTable::Evaluate() {}
void BoneTable::Release() {}

std::int32_t BoneTable::CopyBoneTransforms(ZK::Math::Vector4* out, const std::int32_t* ids, std::int32_t count,
                                           std::int32_t slot, std::int32_t variant)
{
    const ZK::Math::Matrix44* pose = GetCharacterPoseMatrices(slot);
    if (!pose) return 0;
    assert(variant == 0 || variant == 1);
    for (std::int32_t i = 0; i < count; ++i) {
        assert(ids[i] >= 0 && ids[i] < kGameBoneCount);
        const GameBone& bone = kGameBones[ids[i]];
        const ZK::Math::Matrix44* m = &pose[g_gameBoneIndex[ids[i]][variant]];
        if (bone.hasOffset)
            ZK::Math::Vector4::Transform(&bone.offset, m, &out[i]);
        else
            out[i] = {m->m[3][0], m->m[3][1], m->m[3][2], 1.0f};
    }
    return count;
}

void BoneTable::GetBoneMatrix(ZK::Math::Matrix44* out, std::int32_t column, std::int32_t slot, std::int32_t row)
{
    const ZK::Math::Matrix44* pose = GetCharacterPoseMatrices(slot);
    if (!pose) return;
    assert(row == 0 || row == 1);
    assert(column >= 0 && column < 4);
    *out = pose[g_commonBoneIndex[row][column]];
}

std::int32_t GetBoneIndexByName(const char*) { return 0; }

const ZK::Math::Matrix44* GetCharacterPoseMatrices(std::int32_t slot)
{
    return slot >= 0 && slot < kBoneTableSlots ? g_characterPoses[slot] : nullptr;
}

void SetCharacterPoseMatrices(std::int32_t slot, const ZK::Math::Matrix44* pose)
{
    assert(slot >= 0 && slot < kBoneTableSlots);
    g_characterPoses[slot] = pose;
}
