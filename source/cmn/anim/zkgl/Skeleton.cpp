// Skeletons: parents, inverse bind matrices, the world and skinning passes;
// name tables.
#include "cmn/anim/zkgl/Skeleton.h"

#include "cmn/anim/zkgl/ChannelCheck.h"
#include "cmn/anim/zkgl/DofMask.h"
#include "cmn/anim/zkgl/Pose.h"

#include <algorithm>

namespace ZkglAnim {

using ZK::Math::Matrix44;

int Skeleton::Parent(int bone) const
{
    // An out-of-range bone, or a skeleton without a parent array, has no parent.
    if (bone < 0 || bone >= boneCount_ || !parents_) return -1;
    const int parent = parents_.Get()[bone];
    // Only a parent that precedes its child is returned, so passes that go in bone order always
    // find the parent already done.
    return parent >= 0 && parent < bone ? parent : -1;
}

const Matrix44* Skeleton::InverseBind() const
{
    // Inverse bind matrices, when present, start right after the 64-byte header. A parent array
    // starting at that address, or fewer matrices than bones, means there are none.
    const auto* behind = reinterpret_cast<const std::uint8_t*>(this) + kHeaderSize;
    if (reinterpret_cast<const std::uint8_t*>(parents_.Get()) == behind || bindCount_ < boneCount_) return nullptr;
    return reinterpret_cast<const Matrix44*>(behind);
}

bool Skeleton::IsUsable(const Skeleton* skeleton)
{
    const BlockCheck check(skeleton);
    // The parent array must hold one entry per bone.
    if (!check.Holds(skeleton, kHeaderSize) || !check.HoldsArray(skeleton->parents_.Get(), skeleton->boneCount_)) return false;
    // The passes read a matrix per bone; matrices may lie at any 4-byte boundary.
    const auto* inverseBind = reinterpret_cast<const std::uint8_t*>(skeleton->InverseBind());
    // 64 bytes per matrix, one per bone; a null map is allowed.
    return (!inverseBind || check.Holds(inverseBind, 64ull * skeleton->boneCount_)) &&
           (!skeleton->poseMap_ || PoseDofMap::IsUsable(skeleton->poseMap_));
}

template <typename Visit>
void Skeleton::ForBones(int count, const DofMask* mask, Visit visit) const
{
    // Bones are limited both by the matrices given and by the skeleton's own bone count.
    const int bones = std::min<int>(count, boneCount_);
    if (!mask) {
        for (int b = 0; b < bones; ++b) visit(b);
        return;
    }
    const DofRange* ranges;
    int rangeCount;
    // With a mask, each range of its bone list is visited in list order, clipped to the bone
    // limit.
    mask->GetList(kListBones, &ranges, &rangeCount);
    for (int r = 0; r < rangeCount; ++r) {
        const int end = std::min(ranges[r].start + ranges[r].Count(), bones);
        for (int b = ranges[r].start; b < end; ++b) visit(b);
    }
}

void Skeleton::ToWorld(Matrix44* m, int count, const DofMask* mask) const
{
    ForBones(count, mask, [this, m](int bone) {
        const int parent = Parent(bone);
        // The bone's matrix is combined with its parent's, which was processed earlier in bone
        // order, and stored back in place; root bones keep their matrix.
        if (parent >= 0) Matrix44::Mul(&m[bone], &m[parent], &m[bone]);
    });
}

void Skeleton::ToSkinning(Matrix44* m, int count, const DofMask* mask) const
{
    const Matrix44* inverseBind = InverseBind();
    if (!inverseBind) return;
    // Each visited bone's matrix is combined with its inverse bind matrix in place.
    ForBones(count, mask, [m, inverseBind](int bone) { Matrix44::Mul(&inverseBind[bone], &m[bone], &m[bone]); });
}

int Dictionary::Find(const char* name) const
{
    // The entries lie right after the count.
    const auto* entries = reinterpret_cast<const DictionaryEntry*>(this + 1);
    // A null name finds nothing. The scan is linear, and the first of any duplicate names wins.
    for (std::uint32_t i = 0; name && i < count_; ++i) {
        if (ZkglCore::String::Equals(entries[i].name, name)) return entries[i].value;
    }
    return -1;
}

} // namespace ZkglAnim
