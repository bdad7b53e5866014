// The game bone table, the tracked bones, the per-slot snapshots and their
// swap, and the body skeleton's look-ups.
#include "cmn/anim/BoneTable.h"

#include "cmn/anim/AnimRig.h"
#include "cmn/core/VorMemory.h"

#include <cstring>

namespace {

using ZK::Math::Matrix44;

// One row per game bone id: the skeleton bone name used for variant 0 and the one used for variant
// 1, which swap left and right for the side-specific bones, plus an optional point offset; only a
// nonzero w marks the offset as present.
struct GameBoneName {
    const char* variant0;
    const char* variant1;
    float offset[4];   // w 0: none
};

// Indexed by game bone id, so the row order is the id numbering. The same skeleton bone can appear
// under several ids: StickHeel is listed bare and with two different offsets.
const GameBoneName kGameBoneNames[kGameBoneCount] = {
    {"RHand", "LHand", {}},
    {"LHand", "RHand", {}},
    {"StickHeel", "StickHeel", {}},
    {"StickHeel", "StickHeel", {-13.97f, -31.55f, 3.91f, 1}},
    {"Props_Stick", "Props_Stick", {}},
    {"StickHeel", "StickHeel", {-6.99f, -15.78f, 1.96f, 1}},
    {"RFoot", "LFoot", {21.35f, 0, 0, 1}},
    {"LFoot", "RFoot", {21.35f, 0, 0, 1}},
    {"RShin", "LShin", {}},
    {"RFoot", "LFoot", {}},
    {"LShin", "RShin", {}},
    {"LFoot", "RFoot", {}},
    {"LowerSpine", "LowerSpine", {}},
    {"UpperSpine", "UpperSpine", {}},
    {"Neck", "Neck", {}},
    {"RForearm", "LForearm", {}},
    {"LForearm", "RForearm", {}},
    {"RCollarBone", "LCollarBone", {}},
    {"LCollarBone", "RCollarBone", {}},
    {"Head", "Head", {}},
    {"RLeg", "LLeg", {}},
    {"LLeg", "RLeg", {}},
    {"Neck", "Neck", {}},
    {"MiddleSpine", "MiddleSpine", {}},
    {"Props_Puck", "Props_Puck", {}},
    {"RTAnchor", "RTAnchor", {}},
    {"LFoot", "RFoot", {42.7f, 0, 0, 1}},
    {"RFoot", "LFoot", {9.146f, 24.052f, 1.012f, 1}},
    {"Head", "Head", {25, 15, 0, 1}},
    {"Head", "Head", {0, 15, 0, 1}},
};

// InitBoneTables resolves these names once and stores the same indices in both variant rows, in
// columns 0 to 3.
const char* const kCommonBoneNames[4] = {"Head", "LowerSpine", "MiddleSpine", "Props_Puck"};
// Appended in this order by InitBoneTables, so StickHeel, LFoot and RFoot take buffer positions 0,
// 1 and 2 when their names resolve to distinct bones. A name the rig lacks resolves to bone 0, and
// TrackBone refuses a repeat of an already tracked bone.
const char* const kTrackedBoneNames[3] = {"StickHeel", "LFoot", "RFoot"};

// Filled by InitBoneTables and only read afterwards, through GetGameBone.
GameBone g_gameBones[kGameBoneCount];
int g_commonBones[2][4];
// The skeleton bone held at each buffer position; g_trackedPosition is its inverse.
int g_trackedBones[kMostTrackedBones];
int g_trackedCount = 0;
// Maps a skeleton bone to its buffer position, or -1 when untracked. It covers bones 0 to 63 only,
// so a higher bone can never be tracked or looked up.
int g_trackedPosition[kTrackedBoneMap];
// One table per character slot, null when empty; Destroy frees through this pointer.
BoneTable* g_boneTables[kCharacterSlots];
int g_liveBoneTables = 0;
// High-water mark of g_liveBoneTables, raised in Create; nothing here lowers it.
int g_mostBoneTables = 0;
// Not owned; SetBodyRig installs it, and every name look-up goes through it.
const AnimRig* g_bodyRig = nullptr;
CharacterPoses* g_characterPoses = nullptr;

// Each buffer holds one 64-byte matrix per tracked bone, so three tracked bones give 192 bytes.
int BufferBytes() { return g_trackedCount * kBoneMatrixBytes; }

bool InSlots(int slot) { return slot >= 0 && slot < kCharacterSlots; }

// (x, y, z, w) x m in the row-vector convention.
void TransformPoint(const float* p, const Matrix44& m, float* out)
{
    // Row vector times matrix: out[j] sums p[i] * m[i][j]. A point with w = 1 therefore picks up
    // row 3 as its translation.
    for (int j = 0; j < 4; ++j) out[j] = p[0] * m.m[0][j] + p[1] * m.m[1][j] + p[2] * m.m[2][j] + p[3] * m.m[3][j];
}

// The record's point in the frame of the bone matrix.
void PointOf(const GameBone& record, const Matrix44& m, float* out)
{
    // With an offset, the offset point is carried through the whole matrix. Without one, the
    // translation row is copied directly, which gives the same result as transforming (0, 0, 0,
    // 1).
    if (record.hasOffset) {
        TransformPoint(record.offset, m, out);
        return;
    }
    out[0] = m.m[3][0];
    out[1] = m.m[3][1];
    out[2] = m.m[3][2];
    out[3] = 1.0f;
}

// Any nonzero variant selects side 1.
int VariantOf(int variant) { return variant ? 1 : 0; }

} // namespace

// ---- the game's bone vocabulary

void InitBoneTables()
{
    for (int id = 0; id < kGameBoneCount; ++id) {
        const GameBoneName& name = kGameBoneNames[id];
        GameBone& record = g_gameBones[id];
        // A name the rig lacks gives bone 0, so the record then refers to bone 0 instead of
        // failing.
        record.bone[0] = GetBoneIndexByName(name.variant0);
        record.bone[1] = GetBoneIndexByName(name.variant1);
        // Only w decides whether an offset is present, so a row with zero x, y, z and w = 1 still
        // counts as an offset.
        record.hasOffset = name.offset[3] != 0.0f;
        const float none[4] = {0, 0, 0, 1};
        // Without an offset the stored point is (0, 0, 0, 1).
        std::memcpy(record.offset, record.hasOffset ? name.offset : none, sizeof record.offset);
    }
    // Tracking is cleared and every table freed before the bones are tracked again. Tables made
    // afterwards are sized by the new tracked count.
    for (int& position : g_trackedPosition) position = -1;
    for (int slot = 0; slot < kCharacterSlots; ++slot) BoneTable::Destroy(slot);
    g_trackedCount = 0;
    for (const char* name : kTrackedBoneNames) TrackBone(GetBoneIndexByName(name));
    // Both variant rows get the same indices, so the row argument of GetCommonBone makes no
    // difference here.
    for (int column = 0; column < 4; ++column) g_commonBones[0][column] = g_commonBones[1][column] = GetBoneIndexByName(kCommonBoneNames[column]);
}

// Refuses a bone outside 0 to 63, a bone already tracked, and any bone once four are tracked.
void TrackBone(int bone)
{
    // Tables made before keep the buffer size they have: bones are tracked
    // at match start only.
    if (bone < 0 || bone >= kTrackedBoneMap || g_trackedPosition[bone] != -1 || g_trackedCount == kMostTrackedBones) return;
    // The position is the count before it advances, so the first tracked bone sits at position 0.
    g_trackedPosition[bone] = g_trackedCount;
    g_trackedBones[g_trackedCount++] = bone;
}

void DestroyAllBoneTables()
{
    // Tracking is cleared before the tables are freed. A table created before bones are tracked
    // again gets null buffers and never captures.
    g_trackedCount = 0;
    for (int& position : g_trackedPosition) position = -1;
    for (int slot = 0; slot < kCharacterSlots; ++slot) BoneTable::Destroy(slot);
}

int GetTrackedBoneCount() { return g_trackedCount; }

// An id outside 0 to 29 falls back to record 0.
const GameBone& GetGameBone(int id) { return g_gameBones[id >= 0 && id < kGameBoneCount ? id : 0]; }

// The row reduces to 0 or 1 and the column is masked to 0 to 3, so column 5 reads column 1.
int GetCommonBone(int row, int column) { return g_commonBones[VariantOf(row)][column & 3]; }

// ---- the body skeleton and the characters' poses

void SetBodyRig(const AnimRig* rig) { g_bodyRig = rig; }

int GetBoneIndexByName(const char* name)
{
    // A missing rig and an unknown name both come back as 0.
    const int bone = g_bodyRig ? g_bodyRig->GetBoneIndex(name) : -1;
    return bone < 0 ? 0 : bone;
}

int GetSkeletonBoneCount() { return g_bodyRig ? g_bodyRig->GetBoneCount() : 0; }

void SetCharacterPoses(CharacterPoses* poses) { g_characterPoses = poses; }

const Matrix44* GetCharacterPoseMatrices(int slot) { return g_characterPoses ? g_characterPoses->GetPoseMatrices(slot) : nullptr; }

void InvalidateCharacterPose(int slot)
{
    if (g_characterPoses) g_characterPoses->InvalidatePose(slot);
}

// ---- the tables

BoneTable* BoneTable::Create(int slot)
{
    // Refuses a slot outside 0 to 39 and a slot that already holds a table.
    if (!InSlots(slot) || g_boneTables[slot]) return nullptr;
    auto* table = static_cast<BoneTable*>(MemAllocNamed(sizeof(BoneTable), "BoneTable", 0));
    if (!table) return nullptr;
    // The buffer size is fixed here from the tracked count at the time of creation.
    const int bytes = BufferBytes();
    table->slot_ = slot;
    table->previousValid_ = table->currentValid_ = false;
    // With no tracked bones both buffers stay null, and Capture then does nothing for this table.
    table->previous_ = bytes ? static_cast<std::uint8_t*>(MemAllocNamed(bytes, "BoneTable::buffer", 0)) : nullptr;
    table->current_ = bytes ? static_cast<std::uint8_t*>(MemAllocNamed(bytes, "BoneTable::buffer", 0)) : nullptr;
    // If either buffer allocation fails, everything allocated so far is freed and the slot stays
    // empty.
    if (bytes && (!table->previous_ || !table->current_)) {
        MemFree(table->previous_);
        MemFree(table->current_);
        MemFree(table);
        return nullptr;
    }
    g_boneTables[slot] = table;
    if (++g_liveBoneTables > g_mostBoneTables) g_mostBoneTables = g_liveBoneTables;
    return table;
}

void BoneTable::Destroy(int slot)
{
    BoneTable* table = Get(slot);
    if (!table) return;
    // Get has already rejected a slot outside the range or an empty slot.
    --g_liveBoneTables;
    MemFree(table->previous_);
    MemFree(table->current_);
    MemFree(table);
    g_boneTables[slot] = nullptr;
}

BoneTable* BoneTable::Get(int slot) { return InSlots(slot) ? g_boneTables[slot] : nullptr; }

void BoneTable::Capture(BoneTable* table, const Matrix44* poseMatrices)
{
    // Returns early when the current buffer is already valid, so several requests in one tick
    // capture only once; SwapAll opens the buffer again.
    if (!table || !poseMatrices || table->currentValid_ || !table->current_) return;
    for (int i = 0; i < g_trackedCount; ++i) {
        // Copies the tracked bones' matrices in buffer-position order, 64 bytes each.
        std::memcpy(table->current_ + kBoneMatrixBytes * i, &poseMatrices[g_trackedBones[i]], kBoneMatrixBytes);
    }
    table->currentValid_ = true;
}

// Swaps the pointers, not the contents. The old previous buffer becomes the new current one and is
// overwritten by the next Capture.
void BoneTable::SwapAll()
{
    for (BoneTable* table : g_boneTables) {
        if (!table) continue;
        std::uint8_t* buffer = table->previous_;
        table->previous_ = table->current_;
        table->current_ = buffer;
        table->previousValid_ = table->currentValid_;
        table->currentValid_ = false;
    }
}

void BoneTable::ResetAll()
{
    for (BoneTable* table : g_boneTables) {
        if (table) table->previousValid_ = table->currentValid_ = false;
    }
}

const Matrix44* BoneTable::Lookup(const std::uint8_t* buffer, bool valid, int bone)
{
    // Null for an invalid or absent buffer, and for any bone outside 0 to 63 or without a buffer
    // position.
    if (!valid || !buffer || bone < 0 || bone >= kTrackedBoneMap || g_trackedPosition[bone] < 0) return nullptr;
    return reinterpret_cast<const Matrix44*>(buffer + kBoneMatrixBytes * g_trackedPosition[bone]);
}

const Matrix44* BoneTable::GetCurrent(const BoneTable* table, int bone)
{
    return table ? Lookup(table->current_, table->currentValid_, bone) : nullptr;
}

const Matrix44* BoneTable::GetPrevious(const BoneTable* table, int bone)
{
    return table ? Lookup(table->previous_, table->previousValid_, bone) : nullptr;
}

// Captures the live pose first, so this tick's snapshot is there for GetBoneTransform after the
// next SwapAll. An entry whose bone is not below the skeleton's bone count leaves its four floats
// untouched, yet the returned count still includes it. Without a rig that check is skipped.
int BoneTable::CopyBoneTransforms(float* out, const int* ids, int count, int slot, int variant)
{
    const Matrix44* pose = GetCharacterPoseMatrices(slot);
    // Without a pose source, or without a character in the slot, nothing is written and 0 is
    // returned.
    if (!pose) return 0;
    Capture(Get(slot), pose);
    const int bones = GetSkeletonBoneCount();
    for (int i = 0; i < count; ++i) {
        const GameBone& record = GetGameBone(ids[i]);
        const int bone = record.bone[VariantOf(variant)];
        if (bones && bone >= bones) continue;
        PointOf(record, pose[bone], out + 4 * i);
    }
    return count;
}

bool BoneTable::GetBoneTransform(float* out, int id, int slot, int variant)
{
    const GameBone& record = GetGameBone(id);
    // Reads the previous buffer, so it only answers for tracked bones once a capture has been
    // followed by a SwapAll.
    const Matrix44* m = GetPrevious(Get(slot), record.bone[VariantOf(variant)]);
    if (!m) return false;
    PointOf(record, *m, out);
    return true;
}

void BoneTable::GetBoneMatrix(Matrix44* out, int column, int slot, int row)
{
    // Returns with out untouched when the slot has no pose; otherwise it captures like
    // CopyBoneTransforms and copies the whole matrix.
    const Matrix44* pose = GetCharacterPoseMatrices(slot);
    if (!pose) return;
    Capture(Get(slot), pose);
    *out = pose[GetCommonBone(row, column)];
}
