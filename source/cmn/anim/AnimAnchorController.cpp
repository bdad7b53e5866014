// The animation controller: layers from animations and blend outputs, the
// slot list, the root anchor and the conversion of pose rows to matrices.
#include "cmn/anim/AnimAnchorController.h"

#include "cmn/anim/AnimManager.h"
#include "cmn/anim/AnimNode.h"
#include "cmn/anim/RawAnimation.h"
#include "cmn/anim/RawTrack.h"
#include "cmn/anim/zkgl/Pose.h"
#include "cmn/core/math/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Builds one skeleton's pose from animation records. Each update calls MarkCandidates, adds one
// layer per played animation, blends the layers into the current pose row, writes the anchor bone
// from the accumulated root motion, and then hands unused candidate slots back to the rig. A layer
// reuses a candidate slot that holds the same data, preferring one at the same frame, and
// otherwise takes a free slot from the rig. There are two pose rows, and each has a mode (not
// converted, local, world or skinning) that SetAnchorMode uses to convert its matrices only when
// needed.
constexpr float kAnchorIdentityRotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr float kAnchorOrigin[3] = {0.0f, 0.0f, 0.0f};

// Both VerticalPart and the final anchor rotation clamp each component with this to stay in range.
float ClampUnit(float v) { return std::clamp(v, -1.0f, 1.0f); }

// The turn about y of a quaternion: its y and w parts, normalised, each
// component held to [-1, 1]; the identity when it has none.
ZK::Math::Quaternion VerticalPart(const ZK::Math::Quaternion& q)
{
    // For y 3 and w 4 the length is 5, which gives (0, 0.6, 0, 0.8).
    const float length = std::sqrt(q.y * q.y + q.w * q.w);
    if (length == 0.0f) return ZK::Math::Quaternion{0.0f, 0.0f, 0.0f, 1.0f};
    return ZK::Math::Quaternion{0.0f, ClampUnit(q.y / length), 0.0f, ClampUnit(q.w / length)};
}

ZK::Math::Quaternion TurnAboutY(float angle)
{
    // This is a half-angle quaternion: an angle of pi gives (0, 1, 0, 0).
    return ZK::Math::Quaternion{0.0f, std::sin(angle * 0.5f), 0.0f, std::cos(angle * 0.5f)};
}

const Dravo::Animation* AnimationOf(const Dravo::Record* record)
{
    // Null, a record of another kind or another node subkind all give null, so callers can try one
    // conversion after the other.
    if (!record || record->GetKind() != Dravo::kKindNode || record->GetSubkind() != Dravo::kNodeAnimation)
        return nullptr;
    return static_cast<const Dravo::Animation*>(record);
}

const Dravo::RawTrack* RawTrackOf(const Dravo::Record* record)
{
    if (!record || record->GetKind() != Dravo::kKindNode || record->GetSubkind() != Dravo::kNodeRawTrack)
        return nullptr;
    return static_cast<const Dravo::RawTrack*>(record);
}

} // namespace

// ---- the slot list

void AnimAnchorController::SlotList::Init(AnimRig* owner)
{
    // The cursor is null until MarkCandidates sets it.
    rig = owner;
    count = 0;
    head = tail = candidates = nullptr;
}

void AnimAnchorController::SlotList::Unlink(AnimRig::LayerSlot* slot)
{
    // The cursor moves past the slot before the unlink, so it never points at a detached slot.
    if (candidates == slot) candidates = slot->next;
    (slot->previous ? slot->previous->next : head) = slot->next;
    (slot->next ? slot->next->previous : tail) = slot->previous;
    // The count falls by one for every unlink; PushFront raises it again.
    slot->previous = slot->next = nullptr;
    --count;
}

void AnimAnchorController::SlotList::PushFront(AnimRig::LayerSlot* slot)
{
    slot->previous = nullptr;
    // When the list is empty, the new slot also becomes the tail.
    slot->next = head;
    (head ? head->previous : tail) = slot;
    head = slot;
    ++count;
}

AnimRig::LayerSlot* AnimAnchorController::SlotList::Find(const void* animation, float time)
{
    AnimRig::LayerSlot* same = nullptr;
    // Only slots from the cursor on are searched; those before it are already taken this update. A
    // slot with the exact frame wins; otherwise the first slot with the same data is reused.
    for (AnimRig::LayerSlot* slot = candidates; slot; slot = slot->next) {
        if (slot->animation != animation) continue;
        if (slot->time == time) {
            same = slot;
            break;
        }
        if (!same) same = slot;
    }
    if (same) {
        // Kept slots stay before the cursor: they are this update's.
        Unlink(same);
    } else {
        // No candidate matched, so a fresh slot comes from the rig; without a rig, or with none
        // free, no layer is made.
        same = rig ? rig->TakeFreeSlot() : nullptr;
        if (!same) return nullptr;
    }
    // At the head the slot sits before the cursor, so ReleaseCandidates will not return it.
    PushFront(same);
    return same;
}

void AnimAnchorController::SlotList::ReleaseCandidates()
{
    // Unlink moves the cursor on, so this loop returns every slot from the cursor to the tail.
    while (candidates) {
        AnimRig::LayerSlot* slot = candidates;
        Unlink(slot);
        rig->ReturnSlot(slot);
    }
}

void AnimAnchorController::SlotList::ReleaseAll()
{
    // Moving the cursor to the head makes every slot a candidate.
    candidates = head;
    ReleaseCandidates();
}

// ---- construction and binding

AnimAnchorController::AnimAnchorController() { slots_.Init(nullptr); }

AnimAnchorController::~AnimAnchorController()
{
    // Slots go back before the rows are destroyed, both while rig_ still names the rig that gave
    // them.
    ReleaseAllSlots();
    DestroyRows();
}

void AnimAnchorController::DestroyRows()
{
    for (Row& row : rows_) {
        // Poses are destroyed only through a rig; each row is reset even without one.
        if (rig_ && row.pose) rig_->DestroyPose(row.pose);
        row = Row{};
    }
}

void AnimAnchorController::Bind(AnimRig* rig, ZK::Math::Matrix44* matrices)
{
    // Slots and poses go back to the old rig before rig_ changes; doing this after the change
    // would hand them to the new one.
    ReleaseAllSlots();
    DestroyRows();
    rig_ = rig;
    matrices_ = matrices;
    // A rig without these bones, or no rig at all, gives -1, which is clamped to bone 0.
    anchorBone_ = std::max(GetBoneIndex("RTAnchor"), 0);
    trajectoryBone_ = std::max(GetBoneIndex("Trajectory"), 0);
    if (rig_)
        for (Row& row : rows_) row.pose = rig_->CreatePose();
    slots_.Init(rig_);
    swapCount_ = 0;
    layerCount_ = 0;
}

void AnimAnchorController::SetAnchorSource(const float* position, const float* rotation)
{
    // Only the pointers are stored, so the caller's arrays must outlive their use by Update and
    // SetAnchorMode.
    anchorPosition_ = position;
    anchorRotation_ = rotation;
}

const float* AnimAnchorController::GetAnchorPosition() const { return anchorPosition_ ? anchorPosition_ : kAnchorOrigin; }

const float* AnimAnchorController::GetAnchorRotation() const
{
    return anchorRotation_ ? anchorRotation_ : kAnchorIdentityRotation;
}

// Always copies the full size of scale_, so the source must be at least that long.
void AnimAnchorController::SetScale(const float* scale) { std::memcpy(scale_, scale, sizeof scale_); }

int AnimAnchorController::GetBoneIndex(const char* name) const { return rig_ ? rig_->GetBoneIndex(name) : -1; }

ZkglAnim::Pose* AnimAnchorController::GetRow(int row) const
{
    // Out-of-range rows give null; GetRowMode answers 0 for them.
    return row >= 0 && row < kRowCount ? rows_[row].pose : nullptr;
}

int AnimAnchorController::GetRowMode(int row) const { return row >= 0 && row < kRowCount ? rows_[row].mode : 0; }

void AnimAnchorController::SetRowMode(int row, int mode)
{
    if (row >= 0 && row < kRowCount) rows_[row].mode = mode;
}

const Dravo::Animation* AnimAnchorController::GetLayerNode(int layer) const
{
    return layer >= 0 && layer < layerCount_ ? layerNodes_[layer] : nullptr;
}

void AnimAnchorController::ReleaseAllSlots() { slots_.ReleaseAll(); }

// ---- the anchor

void AnimAnchorController::SetAnchor(const float* position, const float* rotation)
{
    if (ZkglAnim::Pose* row = GetCurrentRow()) {
        row->SetBoneTranslation(anchorBone_, position);
        row->SetBoneRotation(anchorBone_, rotation);
    }
    // The mode is reset even when there is no row, so a later SetAnchorMode rebuilds its matrices.
    SetRowMode(currentRow_, kRowNotConverted);
}

void AnimAnchorController::SetAnchorRotation(const float* rotation)
{
    if (ZkglAnim::Pose* row = GetCurrentRow()) row->SetBoneRotation(anchorBone_, rotation);
    SetRowMode(currentRow_, kRowNotConverted);
}

void AnimAnchorController::SetAnchorPosition(const float* position)
{
    if (ZkglAnim::Pose* row = GetCurrentRow()) row->SetBoneTranslation(anchorBone_, position);
    SetRowMode(currentRow_, kRowNotConverted);
}

// Unlike SetAnchor, this leaves the row mode alone; the evaluation paths have already marked the
// row as not converted.
void AnimAnchorController::WriteAnchor(const float* position, const float* rotation)
{
    ZkglAnim::Pose* row = GetCurrentRow();
    if (!row) return;
    row->SetBoneRotation(anchorBone_, rotation);
    row->SetBoneTranslation(anchorBone_, position);
    // Bone 0 takes the controller's scale only when the rig has a root scale.
    if (rig_ && rig_->HasRootScale()) row->SetBoneScale(0, scale_);
}

void AnimAnchorController::ClearRoot()
{
    root_ = Dravo::RootMotionAccumulator{};
    // The accumulator is reset, but the controller's mirror flag is carried over.
    root_.mirror = mirror_;
}

// ---- layers

int AnimAnchorController::AddAnimation(const Dravo::Animation& animation, float time, bool mirror, float weight,
                                       int layer)
{
    const Dravo::RawAnimation* raw = animation.GetRawAnimation();
    const void* data = raw ? raw->GetAnimation() : nullptr;
    // The layer must be below both the rig's layer count and kMostLayers; otherwise no layer is
    // added and 0 is returned.
    if (!data || !rig_ || layer < 0 || layer >= std::min(rig_->GetLayerCount(), kMostLayers)) return 0;
    ZkglAnim::Pose* pose = rig_->GetLayerPose(layer);
    if (!pose) return 0;
    // The blended frame, not the raw time, is the key that slot reuse compares.
    const float frame = animation.GetBlendedValue(time);
    AnimRig::LayerSlot* slot = slots_.Find(data, frame);
    if (!slot) return 0;
    // A layer is mirrored only when its flag differs from the controller's: a mirrored animation
    // on a mirrored controller plays unmirrored.
    rig_->SetLayer(slot, layer, data, frame, pose, weight, mirror != mirror_);
    // This is what GetLayerNode later returns, for layers below the blended count.
    layerNodes_[layer] = &animation;
    return 1;
}

int AnimAnchorController::AddRecord(const Dravo::Record* record, float time, float parameter, bool mirror, float weight,
                                    int layer, bool withRoot)
{
    if (const Dravo::Animation* animation = AnimationOf(record)) {
        if (withRoot) Dravo::AddNodeRootMotion(root_, *animation, time, parameter, mirror, weight);
        return AddAnimation(*animation, time, mirror, weight, layer);
    }
    const Dravo::RawTrack* track = RawTrackOf(record);
    if (!track) return 0;
    int added = 0;
    // A raw track expands into a chain of node records, and each played animation takes the next
    // layer from the starting one. A failed add takes no layer, so the layers stay contiguous.
    AnimNodeRecord* node = Dravo::ExpandRawTrack(*track, time, parameter, weight, mirror);
    while (node) {
        // The next link is read before the node is freed.
        AnimNodeRecord* next = node->next;
        const Dravo::Record* played = node->animation ? node->animation->GetOfKind(Dravo::kKindNode) : nullptr;
        if (const Dravo::Animation* animation = AnimationOf(played)) {
            added += AddAnimation(*animation, node->timeFraction, node->mirror, node->weight, layer + added);
            if (withRoot) Dravo::AddRecordRootMotion(root_, *node);
        }
        // Every expanded node goes back to the animation manager, whether or not it gave a layer.
        GetAnimManager()->FreeNode(node);
        node = next;
    }
    return added;
}

int AnimAnchorController::AddNode(const AnimNodeRecord& node, int layer)
{
    // A played leaf keeps its fraction of this update in the second field.
    const Dravo::Record* record = node.animation ? node.animation->GetOfKind(Dravo::kKindNode) : nullptr;
    // The fraction serves as both time and parameter, and no root motion is added here;
    // UpdateFromBlendOutput adds it per node.
    return AddRecord(record, node.parameterFraction, node.parameterFraction, node.mirror, node.combinedWeight, layer,
                     false);
}

void AnimAnchorController::BlendLayers(int count)
{
    // Stored first so that GetLayerNode is bounded by this blend's count.
    layerCount_ = count;
    if (rig_) rig_->BlendPoses(GetCurrentRow(), count);
}

void AnimAnchorController::CopyBlendedPoseToRow()
{
    const ZkglAnim::Pose* blended = rig_ ? rig_->GetBlendedPose() : nullptr;
    ZkglAnim::Pose* row = GetCurrentRow();
    if (!blended || !row) return;
    // Only the floats common to both poses are copied.
    const int floats = std::min(blended->FloatCount(), row->FloatCount());
    std::memcpy(row->Data(), blended->Data(), sizeof(float) * static_cast<std::size_t>(floats));
}

// ---- evaluation

int AnimAnchorController::EvaluateAnimation(const Dravo::Record* record, float time, float parameter, bool mirror)
{
    // Order matters: candidates are marked before layers are added and released only after, so
    // slots taken this evaluation stay.
    slots_.MarkCandidates();
    SetRowMode(currentRow_, kRowNotConverted);
    ClearRoot();
    const int layers = AddRecord(record, time, parameter, mirror, 1.0f, 0, true);
    BlendLayers(layers);

    const ZK::Math::Quaternion rotation = VerticalPart(TurnAboutY(root_.heading));
    // The anchor is set straight from the root motion's position and heading, ignoring the anchor
    // source.
    WriteAnchor(root_.position, &rotation.x);
    slots_.ReleaseCandidates();
    return layers;
}

void AnimAnchorController::Update(std::uint32_t flags)
{
    // This uses the stored blend output and anchor source, wants no results back, and lets the
    // flags decide slots and root motion.
    UpdateFromBlendOutput(blendOutput_, GetAnchorPosition(), GetAnchorRotation(), nullptr, nullptr, flags);
}

void AnimAnchorController::UpdateFromBlendOutput(const AnimBlendOutput& output, const float* basePosition,
                                                 const float* baseRotation, float* outPosition, float* outRotation,
                                                 std::uint32_t flags)
{
    const bool manageSlots = (flags & kManageSlots) != 0;
    const bool applyRoot = (flags & kApplyRootMotion) != 0;
    if (manageSlots) slots_.MarkCandidates();
    // An empty output leaves the rows unswapped and keeps the current row's mode.
    if (output.nodes.count > 0) {
        if (currentRow_ == 1) {
            // Row 0 keeps the previous update's pose.
            std::swap(rows_[0], rows_[1]);
            ++swapCount_;
        }
        SetRowMode(currentRow_, kRowNotConverted);
    }
    // Cleared on every update, so that an empty output moves nothing.
    ClearRoot();

    int layers = 0;
    for (std::int32_t i = 0; i < output.nodes.count; ++i) {
        const AnimNodeRecord* node = output.nodes.nodes[i];
        if (!node) continue;
        // AddNode returns how many layers it added, so the next node starts after them.
        if (manageSlots) layers += AddNode(*node, layers);
        if (applyRoot) Dravo::AddRecordRootMotion(root_, *node);
    }
    BlendLayers(layers);

    float position[3];
    ZK::Math::Quaternion rotation{baseRotation[0], baseRotation[1], baseRotation[2], baseRotation[3]};
    if (applyRoot) {
        const ZK::Math::Vector3 travel{root_.position[0], root_.position[1], root_.position[2]};
        ZK::Math::Vector3 turned;
        // The accumulated travel is turned into the base rotation's frame, then the base position
        // and the output's first three root values are added.
        ZK::Math::Quaternion::Rotate(&turned, &rotation, &travel);
        position[0] = basePosition[0] + turned.x + output.rootValues[0];
        position[1] = basePosition[1] + turned.y + output.rootValues[1];
        position[2] = basePosition[2] + turned.z + output.rootValues[2];
        const ZK::Math::Quaternion yaw = TurnAboutY(root_.heading);
        // The accumulated heading is combined with the base rotation, and only the turn about y is
        // kept.
        ZK::Math::Quaternion::Multiply(&yaw, &rotation, &rotation);
        rotation = VerticalPart(rotation);
        // Root value 4 is a further turn about y.
        const ZK::Math::Quaternion offset = TurnAboutY(output.rootValues[4]);
        ZK::Math::Quaternion::Multiply(&rotation, &offset, &rotation);
        rotation = {ClampUnit(rotation.x), ClampUnit(rotation.y), ClampUnit(rotation.z), ClampUnit(rotation.w)};
    } else {
        std::memcpy(position, basePosition, sizeof position);
    }
    // q and -q are the same rotation, so keeping y non-negative gives the anchor one sign;
    // SetAnchorMode compares anchor rotations exactly.
    if (rotation.y < 0.0f) rotation = {-rotation.x, -rotation.y, -rotation.z, -rotation.w};
    WriteAnchor(position, &rotation.x);
    if (outPosition) {
        std::memcpy(outPosition, position, sizeof position);
        // outPosition needs four floats: the position plus w = 1.
        outPosition[3] = 1.0f;
    }
    // Four floats, in x, y, z, w order.
    if (outRotation) std::memcpy(outRotation, &rotation.x, sizeof rotation);
    if (manageSlots) slots_.ReleaseCandidates();
}

// ---- bones and matrices

void AnimAnchorController::GetBone(int bone, float* scale, float* rotation, float* translation) const
{
    const ZkglAnim::Pose* row = GetCurrentRow();
    if (row && row->Map()) {
        // With no row, or a row without a map, the identity transform is returned.
        row->Map()->GetBoneSqt(bone, *row, scale, rotation, translation);
        return;
    }
    const ZkglAnim::Sqt& identity = ZkglAnim::Sqt::kIdentity;
    std::memcpy(scale, identity.scale, sizeof identity.scale);
    std::memcpy(rotation, identity.rotation, sizeof identity.rotation);
    std::memcpy(translation, identity.translation, sizeof identity.translation);
}

void AnimAnchorController::EvaluateAndGetBone(const Dravo::Record* record, float time, int bone, float* scale,
                                              float* rotation, float* translation)
{
    // The time also serves as the parameter, unmirrored; this overwrites the current row and
    // anchor.
    EvaluateAnimation(record, time, time, false);
    GetBone(bone, scale, rotation, translation);
}

int AnimAnchorController::SetAnchorMode(int row, int wanted)
{
    ZkglAnim::Pose* pose = GetRow(row);
    const int previous = GetRowMode(row);
    // A bad row, no rig or a mode outside local to skinning changes nothing and returns the
    // previous mode.
    if (!pose || !rig_ || wanted < kRowLocal || wanted > kRowSkinning) return previous;
    const float* position = GetAnchorPosition();
    const float* rotation = GetAnchorRotation();
    float held[4];
    // The matrices can be reused only when the row was converted and its anchor bone still matches
    // the current anchor exactly.
    const bool valid = previous != kRowNotConverted && pose->GetBoneRotation(anchorBone_, held) &&
                 std::equal(held, held + 4, rotation) && pose->GetBoneTranslation(anchorBone_, held) &&
                 std::equal(held, held + 3, position);
    if (valid) {
        if (wanted == previous) return previous;
        // The skeleton pass: 0 local to world, 1 times inverse bind, 2 both.
        int pass = -1;
        // From local, world takes pass 0 and skinning takes pass 2; from world, skinning takes
        // pass 1. Any other change, such as world to local, is rebuilt from the pose.
        if (previous == kRowLocal) pass = wanted == kRowWorld ? 0 : 2;
        if (previous == kRowWorld && wanted == kRowSkinning) pass = 1;
        if (pass >= 0) {
            rig_->SkeletonMatrices(matrices_, pass);
            rows_[row].mode = wanted;
            return previous;
        }
    }
    // The current anchor is written into the pose first, so the rebuilt matrices and a later
    // validity check agree.
    pose->SetBoneRotation(anchorBone_, rotation);
    pose->SetBoneTranslation(anchorBone_, position);
    // The wanted mode minus one is the conversion index given to the rig.
    rig_->PoseToMatrices(pose, matrices_, wanted - 1);
    rows_[row].mode = wanted;
    return previous;
}

// Returns the row's previous mode, as SetAnchorMode does.
int AnimAnchorController::ConvertCurrentRow() { return SetAnchorMode(currentRow_, kRowLocal); }
