// ZkglAnim::Pose ("ZkglAnim::Pose_0") and its channel map ZkglAnim::PoseDofMap
// ("ZkglAnim::PoseDofMap_0"): a skeleton pose as packed channel runs, where
// each bone's scale, rotation and translation live, and the expansion of a
// pose into one scale-rotation-translation triple or one matrix per bone,
// whole or for the bones a mask selects. Also the blending of poses channel
// by channel. Channel positions are float offsets into the pose's data (or
// into the map's constant data for channels that do not animate). Maps live
// in graphics data blocks; poses are instantiated from object templates.
#pragma once

#include "cmn/core/Ptr32.h"
#include "cmn/core/math/Matrix.h"

#include <cstdint>

namespace ZkglAnim {

class DofMask;

// Channel codes of bone access.
enum ChannelCode : int {
    kChannelScaleX = 1,
    kChannelScaleY = 2,
    kChannelScaleZ = 4,
    kChannelScale = 7,
    kChannelRotation = 8,
    kChannelTranslationX = 16,
    kChannelTranslationY = 32,
    kChannelTranslationZ = 64,
    kChannelTranslation = 112,
};

// A channel position that names no data: the identity default applies.
constexpr std::uint16_t kNoPosition = 0xFFFF;

// A scale-rotation-translation triple ("ZkglAnim::Sqt_0"): scale (x, y, z, 1),
// rotation (x, y, z, w), translation (x, y, z, 1).
struct Sqt {
    float scale[4];
    float rotation[4];
    float translation[4];

    static const Sqt kIdentity;
};

static_assert(sizeof(Sqt) == 48);

// Where one bone's channels live.
struct BoneDof {
    static constexpr std::uint16_t kScaleBits = 7;         // x, y, z animated
    static constexpr std::uint16_t kRotationBit = 8;
    static constexpr std::uint16_t kTranslationBits = 0x70;

    std::uint16_t flags;
    std::uint16_t scale;        // positions: of the component's first float
    std::uint16_t rotation;
    std::uint16_t translation;
};

static_assert(sizeof(BoneDof) == 8);

// Run codes: bits 0-2 read scale, rotation, translation from the constant
// stream (else from the pose data), bits 3-5 which of them the run has (its
// routine), bits 6-15 the run's bone count.
constexpr int RunConstantBits(std::uint16_t code) { return code & 7; }
constexpr int RunPresence(std::uint16_t code) { return (code >> 3) & 7; }
constexpr int RunBoneCount(std::uint16_t code) { return code >> 6; }
constexpr std::uint16_t MakeRunCode(int constantBits, int presence, int bones)
{
    return static_cast<std::uint16_t>((bones << 6) | (presence << 3) | constantBits);
}

// Components of a run, as presence and constant-source bits give them.
enum RunComponent : int { kRunScale = 1, kRunRotation = 2, kRunTranslation = 4 };

class Pose;

struct PoseDofMap {
    // The float offset of a channel: scale and translation codes add 1 for y
    // and 2 for z; codes other than the ones above give 0.
    int GetChannelPosition(int bone, int code) const;
    // One float for a single component, three for 7 and 112, four for 8,
    // from the constant data (the default at kNoPosition). False for a bone
    // or code the map does not have, or a position outside the constants.
    bool GetBoneChannel(int bone, int code, float* out) const;
    // Each component from the pose data when all its flag bits are set,
    // else from the constant data at its position, else the identity; a
    // position outside the data it names also gives the identity. Scale and
    // translation get w = 1.
    void GetBoneSqt(int bone, const Pose& pose, float* scale, float* rotation, float* translation) const;
    // The floats of pose data the runs read: four per bone for each
    // component a run takes from the pose.
    int PoseFloatCount() const;
    // Whether a map that data made may be used: it, each table with its
    // count of entries and its default mask lie in the linked block that
    // holds the map (BlockCheck).
    static bool IsUsable(const PoseDofMap* map);

    std::uint16_t boneCount;
    std::uint16_t runCount;
    std::uint16_t constantCount;   // floats of the constant data
    std::uint16_t slotCount;       // four-float slots of the pose data: mirror partners
    Ptr32<const float> constants;
    Ptr32<const BoneDof> bones;
    Ptr32<const std::uint16_t> partners;  // the partner slot of each slot
    Ptr32<const std::uint16_t> runCodes;
    Ptr32<const DofMask> defaultMask;     // covers every channel

private:
    // count floats at a position in the constant data, or null.
    const float* Constant(std::uint16_t position, int count) const;
};

static_assert(sizeof(PoseDofMap) == 28);

class Pose {
public:
    // The pose data: floatCount floats after the 16-byte header.
    float* Data() { return reinterpret_cast<float*>(this + 1); }
    const float* Data() const { return reinterpret_cast<const float*>(this + 1); }
    int FloatCount() const { return static_cast<int>(floatCount_); }
    const PoseDofMap* Map() const { return map_; }
    // count floats at an offset of the data, or null when they lie outside it.
    float* At(int offset, int count);
    const float* At(int offset, int count) const;

    // Three scale, four rotation or three translation floats of a bone, read
    // from the constant data when the component does not animate; false for
    // a bone the map does not have. Writing a component that does not animate
    // changes nothing and gives false.
    bool GetBoneScale(int bone, float* out) const;
    bool SetBoneScale(int bone, const float* scale);
    bool GetBoneRotation(int bone, float* out) const;
    bool SetBoneRotation(int bone, const float* rotation);
    bool GetBoneTranslation(int bone, float* out) const;
    bool SetBoneTranslation(int bone, const float* translation);

    // The whole pose, one element per bone of the map (out holds that many).
    // False when the runs overrun the pose data, the constants or the bone
    // count: the bones of the runs before stay written.
    bool UnpackSqt(Sqt* out) const;
    bool UnpackMatrices(ZK::Math::Matrix44* out) const;
    // Only the bones that the mask's list 4 selects; the other elements stay
    // as they were.
    bool UnpackSqtMasked(const DofMask& mask, Sqt* out) const;
    bool UnpackMatricesMasked(const DofMask& mask, ZK::Math::Matrix44* out) const;

    // The rotation ranges (list 0) become (0, 0, 0, 0), the vector and float
    // ranges (lists 1 and 2) (0, 0, 0, 1): the start of a weighted sum.
    void ClearForBlend(const DofMask& mask);
    // target += weight x source over the mask. A rotation in the opposite
    // hemisphere of the target's is subtracted, so q and -q blend alike;
    // nothing is normalised. Ranges outside either pose are cut off.
    static void AccumulateWeighted(const DofMask& mask, float weight, const Pose& source, Pose& target);

    // Whether a pose that data made (an object of size bytes from a
    // template) may be used: its floats lie in the object and its map is
    // absent or usable.
    static bool IsUsable(const Pose* pose, std::uint32_t size);

    void SetMap(const PoseDofMap* map) { map_ = map; }
    void SetFloatCount(int count) { floatCount_ = static_cast<std::uint32_t>(count); }

private:
    [[maybe_unused]] std::uint32_t reserved_[2];
    std::uint32_t floatCount_;
    Ptr32<const PoseDofMap> map_;
};

static_assert(sizeof(Pose) == 16);

} // namespace ZkglAnim
