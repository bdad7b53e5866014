// ZkglAnim::Skeleton ("ZkglAnim::Skeleton_0") and ZkglAnim::Dictionary
// ("ZkglAnim::Dictionary_0"): a skeleton's bone hierarchy, its inverse bind
// matrices and the channel map of its poses, as graphics data blocks hold
// them; and a table of names to values such as bone indices. Also the two
// matrix passes over a skeleton: local to world, and world to skinning.
#pragma once

#include "cmn/gfx/core/String.h"

#include "cmn/core/Ptr32.h"
#include "cmn/core/math/Matrix.h"

#include <cstdint>

namespace ZkglAnim {

class DofMask;
struct PoseDofMap;

class Skeleton {
public:
    static constexpr int kHeaderSize = 64;

    int BoneCount() const { return boneCount_; }
    // The parent of a bone; -1 for a root, and for a parent that does not
    // precede its child, which the passes could not have made world first.
    int Parent(int bone) const;
    // One matrix per bone right after the header, when the parent array does
    // not start there; null without them.
    const ZK::Math::Matrix44* InverseBind() const;
    // The channel map of the skeleton's poses, or null.
    const PoseDofMap* PoseMap() const { return poseMap_; }

    // Whether a skeleton that data made may be used: its header, parent
    // array, the inverse bind matrices it has and its map lie in the linked
    // block that holds it (BlockCheck), the map usable.
    static bool IsUsable(const Skeleton* skeleton);

    // Local matrices to world: in bone order, each bone's matrix times its
    // parent's. With a mask only the bones of its list 3 are processed.
    // count is the number of matrices at m; bones beyond it are left alone.
    void ToWorld(ZK::Math::Matrix44* m, int count, const DofMask* mask) const;
    // World matrices to skinning matrices: inverse bind matrix times matrix;
    // nothing without inverse bind matrices.
    void ToSkinning(ZK::Math::Matrix44* m, int count, const DofMask* mask) const;

private:
    template <typename Visit>
    void ForBones(int count, const DofMask* mask, Visit visit) const;

    std::uint16_t boneCount_;
    std::uint16_t bindCount_;                 // inverse bind matrices after the header
    Ptr32<const std::int16_t> parents_;
    Ptr32<const PoseDofMap> poseMap_;
    [[maybe_unused]] std::uint32_t reserved_[13];
};

static_assert(sizeof(Skeleton) == Skeleton::kHeaderSize);

struct DictionaryEntry {
    ZkglCore::String name;
    std::int32_t value;
};

class Dictionary {
public:
    // The value of the name; -1 when the name is not in the table.
    int Find(const char* name) const;
    int Count() const { return static_cast<int>(count_); }

private:
    std::uint32_t count_;
    // The entries follow.
};

} // namespace ZkglAnim
