// AnimAnchorController: a character's animation controller, which turns
// what the character plays into a pose and keeps its root, the anchor, in
// step with the animation's own motion. Each update evaluates every
// contributing animation into a layer of the character's rig, blends the
// layers into the current pose row, moves the anchor from the owner's base
// position and facing by the animations' root motion and writes it into the
// anchor bone "RTAnchor"; on request a pose row becomes local, world or
// skinning matrices with the least work. Rows 0 and 1 alternate as current
// and previous whenever the blend output is not empty; row 2 is the owner's.
#pragma once

#include "cmn/anim/AnimAlloc.h"
#include "cmn/anim/AnimBlendOutput.h"
#include "cmn/anim/AnimRig.h"
#include "cmn/anim/RootMotion.h"

#include <cstdint>

namespace ZK::Math {
struct Matrix44;
}

namespace ZkglAnim {
class Pose;
}

namespace Dravo {
class Animation;
class Record;
} // namespace Dravo

class AnimAnchorController : public Dravo::AnimAllocated {
public:
    static constexpr int kRowCount = 3;
    // Layers whose animation node the controller remembers: a full blend
    // output of raw tracks expanded in two.
    static constexpr int kMostLayers = 2 * kNodeTableSize;

    // What a pose row's matrices hold.
    enum RowMode : int { kRowNotConverted = 0, kRowLocal = 1, kRowWorld = 2, kRowSkinning = 3 };
    // UpdateFromBlendOutput: evaluate the nodes into layers (keeping the
    // slots that evaluate the same animation), and move the anchor by their
    // root motion.
    static constexpr std::uint32_t kManageSlots = 1;
    static constexpr std::uint32_t kApplyRootMotion = 2;

    // Construct: no anchor source, an empty blend output, scale 1.0, not
    // mirrored, no rig, no rows, current row 1.
    AnimAnchorController();
    AnimAnchorController(const AnimAnchorController&) = delete;
    AnimAnchorController& operator=(const AnimAnchorController&) = delete;

    // The virtual operations, in their slot order.
    // Gives the slots back to the rig and destroys the rows.
    virtual ~AnimAnchorController();  // 0
    // UpdateFromBlendOutput of the controller's own blend output, with the
    // anchor source as the base.
    virtual void Update(std::uint32_t flags);  // 1
    // Every slot of the slot list back to the rig's free stack.
    virtual void ReleaseAllSlots();  // 2
    // The rig's bone of the name, -1 without a rig or for a name it lacks.
    virtual int GetBoneIndex(const char* name) const;  // 3
    // Write into the current row's anchor bone and mark the row not
    // converted; the anchor source stays as it is.
    virtual void SetAnchor(const float* position, const float* rotation);  // 4
    virtual void SetAnchorRotation(const float* rotation);                 // 5
    virtual void SetAnchorPosition(const float* position);                 // 6
    // EvaluateAnimation of the record at the time (no root travel, not
    // mirrored), then GetBone.
    virtual void EvaluateAndGetBone(const Dravo::Record* record, float time, int bone, float* scale, float* rotation,
                                    float* translation);  // 7
    // The bone's scale, rotation and translation in the current row, four
    // floats each (scale and translation with w = 1); the identity without a
    // row.
    virtual void GetBone(int bone, float* scale, float* rotation, float* translation) const;  // 8
    // Evaluates one record into the current row: an "Animation" node as
    // layer 0 at the fraction time, a raw track expanded at (time,
    // parameter) into its weighted nodes; anything else adds no layer. The
    // anchor takes the root motion from time to parameter. Answers the
    // number of layers.
    virtual int EvaluateAnimation(const Dravo::Record* record, float time, float parameter, bool mirror);  // 9
    // Converts the row to matrices: wanted 1 local, 2 world, 3 skinning.
    // While the row's conversion still holds the anchor source, only the
    // missing passes run. Answers the row's previous mode.
    virtual int SetAnchorMode(int row, int wanted);  // 10

    // The rig and the matrices that conversions write: the slot list starts
    // empty on the rig, "RTAnchor" and "Trajectory" are looked up (bone 0
    // when missing) and the three rows are made from the rig's pose
    // template.
    void Bind(AnimRig* rig, ZK::Math::Matrix44* matrices);
    // One update from a blend output (see kManageSlots and
    // kApplyRootMotion). Out position and rotation, when given, receive the
    // anchor written into the current row: the base moved by the root
    // motion and the output's root offset, or the base itself without
    // kApplyRootMotion; the rotation's y is never negative.
    void UpdateFromBlendOutput(const AnimBlendOutput& output, const float* basePosition, const float* baseRotation,
                               float* outPosition, float* outRotation, std::uint32_t flags);
    // The rig's blended pose, whole, into the current row.
    void CopyBlendedPoseToRow();
    // SetAnchorMode of the current row with wanted 1.
    int ConvertCurrentRow();
    // The node's animation as layers from the index on, at the node's
    // fraction, mirror and combined weight (a raw track expanded); answers
    // the layers added.
    int AddNode(const AnimNodeRecord& node, int layer);
    // One layer: the animation's raw animation data at the frame of the
    // fraction time, in a slot that evaluated it before when one did (the
    // one at the same time first). Answers 1, or 0 without animation data,
    // a free slot or a layer of that index.
    int AddAnimation(const Dravo::Animation& animation, float time, bool mirror, float weight, int layer);

    // The owner's anchor position (three floats) and rotation (x, y, z, w);
    // both stay the owner's.
    void SetAnchorSource(const float* position, const float* rotation);
    // (0, 0, 0) and the identity while no source is set.
    const float* GetAnchorPosition() const;
    const float* GetAnchorRotation() const;

    AnimBlendOutput& GetBlendOutput() { return blendOutput_; }
    const AnimBlendOutput& GetBlendOutput() const { return blendOutput_; }
    bool IsMirrored() const { return mirror_; }
    void SetMirror(bool mirror) { mirror_ = mirror; }
    // The character's scale, which bone 0 takes when the rig animates it.
    void SetScale(const float* scale);
    const float* GetScale() const { return scale_; }

    AnimRig* GetRig() const { return rig_; }
    ZK::Math::Matrix44* GetMatrices() const { return matrices_; }
    int GetCurrentRowIndex() const { return currentRow_; }
    ZkglAnim::Pose* GetRow(int row) const;
    ZkglAnim::Pose* GetCurrentRow() const { return GetRow(currentRow_); }
    int GetRowMode(int row) const;
    void SetRowMode(int row, int mode);
    int GetSwapCount() const { return swapCount_; }
    int GetAnchorBone() const { return anchorBone_; }
    int GetTrajectoryBone() const { return trajectoryBone_; }
    // The layers of the last evaluation and the "Animation" node of each.
    int GetLayerCount() const { return layerCount_; }
    const Dravo::Animation* GetLayerNode(int layer) const;
    // The slots in use, the most recently used first.
    int GetSlotsInUse() const { return slots_.count; }
    const AnimRig::LayerSlot* GetFirstSlot() const { return slots_.head; }

private:
    // The rig's layer slots in use, most recently used first; the slots from
    // the cursor on are the previous update's not yet used again.
    struct SlotList {
        AnimRig* rig;
        int count;
        AnimRig::LayerSlot* head;
        AnimRig::LayerSlot* tail;
        AnimRig::LayerSlot* candidates;

        void Init(AnimRig* owner);
        void MarkCandidates() { candidates = head; }
        // A candidate that evaluated the data at the time, else one of the
        // data, else a free slot; at the front. Null when none is free.
        AnimRig::LayerSlot* Find(const void* animation, float time);
        void ReleaseCandidates();
        void ReleaseAll();
        void Unlink(AnimRig::LayerSlot* slot);
        void PushFront(AnimRig::LayerSlot* slot);
    };

    struct Row {
        ZkglAnim::Pose* pose;
        int mode;
    };

    int AddRecord(const Dravo::Record* record, float time, float parameter, bool mirror, float weight, int layer,
                  bool withRoot);
    void BlendLayers(int count);
    void ClearRoot();
    // The rotation and position into the current row's anchor bone, and
    // the scale into bone 0 when the rig animates it.
    void WriteAnchor(const float* position, const float* rotation);
    void DestroyRows();

    const float* anchorPosition_ = nullptr;
    const float* anchorRotation_ = nullptr;
    Dravo::RootMotionAccumulator root_ = {};
    float scale_[3] = {1.0f, 1.0f, 1.0f};
    AnimBlendOutput blendOutput_ = {};
    bool mirror_ = false;
    AnimRig* rig_ = nullptr;
    ZK::Math::Matrix44* matrices_ = nullptr;
    SlotList slots_ = {};
    Row rows_[kRowCount] = {};
    int currentRow_ = 1;
    int swapCount_ = 0;
    int anchorBone_ = 0;
    int trajectoryBone_ = 0;
    int layerCount_ = 0;
    const Dravo::Animation* layerNodes_[kMostLayers] = {};
};
