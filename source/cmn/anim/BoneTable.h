// Skeleton bone tables: a small fixed vocabulary of game bones (the stick's
// heel and blade, feet, hands, head ...), each a bone of the shared body
// skeleton for either side and optionally a point offset from it; per
// character slot a double-buffered snapshot of the few tracked bones, so the
// previous tick's pose stays readable; and bone look-ups by name against the
// body skeleton. Main thread only.
#pragma once

#include "cmn/core/math/Matrix.h"

#include <cstdint>

class AnimRig;

// Where the bone tables take a character's pose matrices from: the
// characters' animation objects install it.
class CharacterPoses {
public:
    // The world matrices of the character in the slot, one per skeleton
    // bone, evaluated first when this tick's pose is not ready; null when the
    // slot has no character.
    virtual const ZK::Math::Matrix44* GetPoseMatrices(int slot) = 0;
    // Makes the next request of the slot evaluate again.
    virtual void InvalidatePose(int slot) = 0;

protected:
    ~CharacterPoses() = default;
};

// The game bone ids and the table's sizes.
constexpr int kGameBoneCount = 30;
constexpr int kCharacterSlots = 40;
constexpr int kMostTrackedBones = 4;
constexpr int kTrackedBoneMap = 64;
constexpr int kBoneMatrixBytes = 64;

class BoneTable {
public:
    // A table for the slot, its two buffers of the tracked bones, both
    // invalid; null for a slot outside 0 to 39, an occupied slot, or without
    // memory.
    static BoneTable* Create(int slot);
    // Frees the slot's table; nothing for an empty slot.
    static void Destroy(int slot);
    // The slot's table, or null for an empty slot or one outside 0 to 39.
    static BoneTable* Get(int slot);
    // Once per tick at most: the tracked bones' matrices of the pose into the
    // current buffer, which becomes valid.
    static void Capture(BoneTable* table, const ZK::Math::Matrix44* poseMatrices);
    // Every table: current becomes previous, and the new current is invalid.
    static void SwapAll();
    // Every table: both buffers invalid.
    static void ResetAll();
    // The bone's matrix in a valid buffer; null when the buffer is not valid
    // or the bone is not tracked.
    static const ZK::Math::Matrix44* GetCurrent(const BoneTable* table, int bone);
    static const ZK::Math::Matrix44* GetPrevious(const BoneTable* table, int bone);
    // The world points of game bones from the live pose (captured into the
    // slot's table first): the offset point through the bone's matrix, or
    // the matrix's translation. Four floats each; answers the count.
    static int CopyBoneTransforms(float* out, const int* ids, int count, int slot, int variant);
    // The same point from the previous tick's snapshot; false when the slot
    // has no table, its previous buffer is not valid, or the bone is not
    // tracked (out is then left alone).
    static bool GetBoneTransform(float* out, int id, int slot, int variant);
    // The matrix of a bone of the common bone set from the live pose.
    static void GetBoneMatrix(ZK::Math::Matrix44* out, int column, int slot, int row);

    int Slot() const { return slot_; }
    bool IsPreviousValid() const { return previousValid_; }
    bool IsCurrentValid() const { return currentValid_; }

private:
    static const ZK::Math::Matrix44* Lookup(const std::uint8_t* buffer, bool valid, int bone);

    std::int32_t slot_;
    bool previousValid_;
    bool currentValid_;
    std::uint8_t* previous_;
    std::uint8_t* current_;
};

// At match start: the game bone table from the body skeleton's bone names,
// no table in any slot, the tracked bones "StickHeel", "LFoot" and "RFoot",
// and the common bone set.
void InitBoneTables();
// Tracks a skeleton bone (0 to 63, at most four): appended once.
void TrackBone(int bone);
// At match end: tracks nothing, frees every table.
void DestroyAllBoneTables();
int GetTrackedBoneCount();

// The body skeleton's rig, which the match set-up loads; null for none.
void SetBodyRig(const AnimRig* rig);
// The body skeleton's bone of the name; 0 for a name it does not have.
int GetBoneIndexByName(const char* name);
// 0 without a body skeleton.
int GetSkeletonBoneCount();

// Installs the characters' pose source (null for none).
void SetCharacterPoses(CharacterPoses* poses);
const ZK::Math::Matrix44* GetCharacterPoseMatrices(int slot);
void InvalidateCharacterPose(int slot);

// A game bone record: the skeleton bone for each side and the point offset
// from it in the bone's frame, (0, 0, 0, 1) without one.
struct GameBone {
    std::int32_t bone[2];
    std::int32_t hasOffset;
    float offset[4];
};
const GameBone& GetGameBone(int id);
// The common bone set: "Head", "LowerSpine", "MiddleSpine", "Props_Puck".
int GetCommonBone(int row, int column);
