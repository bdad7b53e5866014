// Poses and channel maps: bone channel access and weighted blending.
#include "cmn/anim/zkgl/Pose.h"

#include "cmn/anim/zkgl/ChannelCheck.h"
#include "cmn/anim/zkgl/DofMask.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace ZkglAnim {

// Reads and writes a bone's scale, rotation and translation in a pose, and blends poses. A
// PoseDofMap says where each component of each bone lies. When all of the component's animation
// bits are set, it lies in the pose's float data. Otherwise it lies in the map's constant table,
// or has no position and reads as identity. Getters fall back from pose data to the constant table
// to identity; setters write only animated components. ClearForBlend and AccumulateWeighted work
// on the slot ranges of a DofMask, four floats per slot, limited to the floats the poses hold.
// kIdentity holds unit scale, identity rotation and zero translation, each 3-vector padded with w
// 1.
const Sqt Sqt::kIdentity = {{1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};

namespace {

constexpr float kIdentityScale[3] = {1.0f, 1.0f, 1.0f};
constexpr float kIdentityRotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr float kIdentityTranslation[3] = {0.0f, 0.0f, 0.0f};

// The first component and the component count of a channel code.
struct ChannelSpan {
    int first;
    int count;
};

// Maps a channel code to its component and the floats it covers. kChannelTranslationY gives the
// translation component with first 1 and count 1; kChannelRotation gives all 4. Other codes return
// false.
bool SpanOf(int code, int& component, ChannelSpan& span)
{
    switch (code) {
    case kChannelScaleX: case kChannelScaleY: case kChannelScaleZ:
        component = kRunScale;
        span = {code == kChannelScaleX ? 0 : code == kChannelScaleY ? 1 : 2, 1};
        return true;
    case kChannelScale: component = kRunScale; span = {0, 3}; return true;
    case kChannelRotation: component = kRunRotation; span = {0, 4}; return true;
    case kChannelTranslationX: case kChannelTranslationY: case kChannelTranslationZ:
        component = kRunTranslation;
        span = {code == kChannelTranslationX ? 0 : code == kChannelTranslationY ? 1 : 2, 1};
        return true;
    case kChannelTranslation: component = kRunTranslation; span = {0, 3}; return true;
    default: return false;
    }
}

std::uint16_t PositionOf(const BoneDof& bone, int component)
{
    return component == kRunScale ? bone.scale : component == kRunRotation ? bone.rotation : bone.translation;
}

bool Animated(const BoneDof& bone, int component)
{
    const std::uint16_t bits = component == kRunScale      ? BoneDof::kScaleBits
                               : component == kRunRotation ? BoneDof::kRotationBit
                                                           : BoneDof::kTranslationBits;
    // All bits must be set: a component with only some of its bits marked counts as not animated.
    return (bone.flags & bits) == bits;
}

const float* IdentityOf(int component)
{
    return component == kRunScale ? kIdentityScale : component == kRunRotation ? kIdentityRotation : kIdentityTranslation;
}

} // namespace

const float* PoseDofMap::Constant(std::uint16_t position, int count) const
{
    // kNoPosition and ranges past constantCount give null. Example: constantCount 10, position 8
    // and count 3 reach 11 and fail.
    if (position == kNoPosition || position + count > constantCount) return nullptr;
    return constants.Get() + position;
}

int PoseDofMap::GetChannelPosition(int bone, int code) const
{
    int component;
    ChannelSpan span;
    // A bad bone or code gives 0.
    if (bone < 0 || bone >= boneCount || !SpanOf(code, component, span)) return 0;
    return PositionOf(bones.Get()[bone], component) + span.first;
}

bool PoseDofMap::GetBoneChannel(int bone, int code, float* out) const
{
    int component;
    ChannelSpan span;
    if (bone < 0 || bone >= boneCount || !SpanOf(code, component, span)) return false;
    const std::uint16_t position = PositionOf(bones.Get()[bone], component);
    // A component with no position reads as identity: for kChannelScaleY that is 1.
    if (position == kNoPosition) {
        std::memcpy(out, IdentityOf(component) + span.first, sizeof(float) * span.count);
        return true;
    }
    // Reads the constant table even for an animated component; ReadComponent calls this only for
    // components that are not animated.
    const float* values = Constant(static_cast<std::uint16_t>(position + span.first), span.count);
    if (!values) return false;
    std::memcpy(out, values, sizeof(float) * span.count);
    return true;
}

void PoseDofMap::GetBoneSqt(int bone, const Pose& pose, float* scale, float* rotation, float* translation) const
{
    float* outs[3] = {scale, rotation, translation};
    for (int c = 0; c < 3; ++c) {
        // component is the bit 1 << c, and count is 4 only for kRunRotation.
        const int component = 1 << c;
        const int count = component == kRunRotation ? 4 : 3;
        const float* values = nullptr;
        // Out-of-range bones, and positions outside the pose data or the constants, fall back to
        // identity below.
        if (bone >= 0 && bone < boneCount) {
            const BoneDof& dof = bones.Get()[bone];
            const std::uint16_t position = PositionOf(dof, component);
            if (Animated(dof, component)) {
                values = pose.At(position, count);
            } else {
                values = Constant(position, count);
            }
        }
        std::memcpy(outs[c], values ? values : IdentityOf(component), sizeof(float) * count);
        // Each out buffer takes 4 floats; 3-vectors get w 1.
        if (count == 3) outs[c][3] = 1.0f;
    }
}

int PoseDofMap::PoseFloatCount() const
{
    int floats = 0;
    for (int run = 0; run < runCount; ++run) {
        const std::uint16_t code = runCodes.Get()[run];
        // Adds 4 floats per bone for each non-constant component the run has. Example: a run of 3
        // bones with 3 components present, 1 of them constant, adds 4 × 3 × 2 = 24.
        floats += 4 * RunBoneCount(code) * std::popcount(static_cast<unsigned>(RunPresence(code) & ~RunConstantBits(code)));
    }
    return floats;
}

bool PoseDofMap::IsUsable(const PoseDofMap* map)
{
    const BlockCheck check(map);
    // Every table must lie in the map's block before any entry is read; the default mask, when
    // present, is checked the same way.
    return check.Holds(map, sizeof(PoseDofMap)) && check.HoldsArray(map->constants.Get(), map->constantCount) &&
           check.HoldsArray(map->bones.Get(), map->boneCount) && check.HoldsArray(map->partners.Get(), map->slotCount) &&
           check.HoldsArray(map->runCodes.Get(), map->runCount) && (!map->defaultMask || DofMask::IsUsable(map->defaultMask));
}

bool Pose::IsUsable(const Pose* pose, std::uint32_t size)
{
    // The float count must fit in the bytes after the header; dividing instead of multiplying
    // keeps the test from wrapping. With 40 bytes after the header, up to 10 floats pass.
    if (!pose || size < sizeof(Pose) || pose->floatCount_ > (size - sizeof(Pose)) / 4) return false;
    return !pose->map_ || PoseDofMap::IsUsable(pose->map_);
}

float* Pose::At(int offset, int count)
{
    // A range partly past the end gives null rather than a short pointer.
    if (offset < 0 || offset + count > FloatCount()) return nullptr;
    return Data() + offset;
}

const float* Pose::At(int offset, int count) const { return const_cast<Pose*>(this)->At(offset, count); }

namespace {

// The floats of one component of a bone in the pose data; null when it does
// not animate or lies outside the data.
float* AnimatedComponent(Pose& pose, int bone, int component, int count)
{
    const PoseDofMap* map = pose.Map();
    if (!map || bone < 0 || bone >= map->boneCount) return nullptr;
    const BoneDof& dof = map->bones.Get()[bone];
    return Animated(dof, component) ? pose.At(PositionOf(dof, component), count) : nullptr;
}

bool ReadComponent(const Pose& pose, int bone, int component, int count, float* out)
{
    const PoseDofMap* map = pose.Map();
    if (!map || bone < 0 || bone >= map->boneCount) return false;
    // Animated data comes first; otherwise the map's constant or identity value is used.
    if (const float* animated = AnimatedComponent(const_cast<Pose&>(pose), bone, component, count)) {
        std::memcpy(out, animated, sizeof(float) * count);
        return true;
    }
    const int code = component == kRunScale ? kChannelScale : component == kRunRotation ? kChannelRotation : kChannelTranslation;
    return map->GetBoneChannel(bone, code, out);
}

bool WriteComponent(Pose& pose, int bone, int component, int count, const float* values)
{
    float* animated = AnimatedComponent(pose, bone, component, count);
    // A component that is not animated cannot be written: the pose is left unchanged and false is
    // returned.
    if (!animated) return false;
    std::memcpy(animated, values, sizeof(float) * count);
    return true;
}

} // namespace

bool Pose::GetBoneScale(int bone, float* out) const { return ReadComponent(*this, bone, kRunScale, 3, out); }
bool Pose::SetBoneScale(int bone, const float* scale) { return WriteComponent(*this, bone, kRunScale, 3, scale); }
bool Pose::GetBoneRotation(int bone, float* out) const { return ReadComponent(*this, bone, kRunRotation, 4, out); }
bool Pose::SetBoneRotation(int bone, const float* rotation) { return WriteComponent(*this, bone, kRunRotation, 4, rotation); }
bool Pose::GetBoneTranslation(int bone, float* out) const { return ReadComponent(*this, bone, kRunTranslation, 3, out); }
bool Pose::SetBoneTranslation(int bone, const float* translation)
{
    return WriteComponent(*this, bone, kRunTranslation, 3, translation);
}

namespace {

// The slots of a range that lie inside both poses.
int SlotsInside(const DofRange& range, int floats)
{
    // Whole 4-float slots from range.start that fit below floats, at most the range's count and
    // never negative. Example: start 8, 20 floats and a count of 5 give 3.
    return std::clamp((floats - range.start) / 4, 0, range.Count());
}

void FillSlots(Pose& pose, const DofRange* ranges, int count, const float (&value)[4])
{
    for (int r = 0; r < count; ++r) {
        const int slots = SlotsInside(ranges[r], pose.FloatCount());
        for (int i = 0; i < slots; ++i) {
            std::memcpy(pose.Data() + ranges[r].start + 4 * i, value, sizeof value);
        }
    }
}

} // namespace

void Pose::ClearForBlend(const DofMask& mask)
{
    static constexpr float kZero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    static constexpr float kPoint[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const DofRange* ranges;
    int count;
    mask.GetList(kListRotations, &ranges, &count);
    // Rotations start at zero so that the weighted quaternions can be summed into them.
    FillSlots(*this, ranges, count, kZero);
    mask.GetVectorAndFloatRanges(&ranges, &count);
    // Vector and float slots start at (0, 0, 0, 1); AccumulateWeighted adds only the components
    // named by each range's flags.
    FillSlots(*this, ranges, count, kPoint);
}

void Pose::AccumulateWeighted(const DofMask& mask, float weight, const Pose& source, Pose& target)
{
    // Only floats both poses hold are touched.
    const int floats = std::min(source.FloatCount(), target.FloatCount());
    const DofRange* ranges;
    int count;
    mask.GetList(kListRotations, &ranges, &count);
    for (int r = 0; r < count; ++r) {
        const int slots = SlotsInside(ranges[r], floats);
        for (int i = 0; i < slots; ++i) {
            const float* from = source.Data() + ranges[r].start + 4 * i;
            float* to = target.Data() + ranges[r].start + 4 * i;
            const float dot = to[0] * from[0] + to[1] * from[1] + to[2] * from[2] + to[3] * from[3];
            // q and -q are the same rotation, so the weight is flipped when the source points away
            // from the sum, which keeps them from cancelling. The first source added to a cleared
            // slot meets a dot of 0 and keeps its sign.
            const float w = dot >= 0.0f ? weight : -weight;
            // The sum is not normalized here.
            for (int c = 0; c < 4; ++c) to[c] += w * from[c];
        }
    }
    mask.GetVectorAndFloatRanges(&ranges, &count);
    for (int r = 0; r < count; ++r) {
        const int flags = ranges[r].Flags();
        const int slots = SlotsInside(ranges[r], floats);
        for (int i = 0; i < slots; ++i) {
            const float* from = source.Data() + ranges[r].start + 4 * i;
            float* to = target.Data() + ranges[r].start + 4 * i;
            for (int c = 0; c < 4; ++c) {
                // Flag bit c selects component c: flags 0b0111 add x, y and z and leave w as it
                // is.
                if (flags & (1 << c)) to[c] += weight * from[c];
            }
        }
    }
}

} // namespace ZkglAnim
