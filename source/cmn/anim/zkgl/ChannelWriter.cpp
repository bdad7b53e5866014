// Writing sampled channels, mirrored or not, and selecting them by mask.
#include "cmn/anim/zkgl/ChannelWriter.h"

#include "cmn/anim/zkgl/DofMask.h"
#include "cmn/anim/zkgl/Pose.h"

namespace ZkglAnim {

// Nothing is written until a method stores into data, so a writer with null data, as
// SelectChannels builds one, serves only for Fits against floatCount.
ChannelWriter::ChannelWriter(float* data, int floatCount, const PoseDofMap* partners, bool mirror)
    : data_(data), floatCount_(floatCount), map_(partners), mirror_(mirror)
{
}

int ChannelWriter::Partner(int target, int width) const
{
    // Targets are grouped four floats to a slot, and the partner keeps the offset within the slot.
    // Example: target 9 is slot 2, offset 1; if slot 2's partner is 5, the result is 21. With no
    // map, or a slot past slotCount, the slot stays put.
    const int slot = target / 4;
    const int partner = map_ && slot < map_->slotCount ? map_->partners.Get()[slot] : slot;
    const int moved = partner * 4 + target % 4;
    return Fits(moved, width) ? moved : -1;
}

void ChannelWriter::Rotation(int target, const float* q)
{
    if (!Fits(target, 4)) return;
    if (!mirror_) {
        for (int c = 0; c < 4; ++c) data_[target + c] = q[c];
        return;
    }
    // The source position was checked first, and Partner checks the partner position, so the
    // rotation is dropped when either lies outside.
    const int at = Partner(target, 4);
    if (at < 0) return;
    data_[at] = -q[0];
    data_[at + 1] = -q[1];
    data_[at + 2] = q[2];
    data_[at + 3] = q[3];
}

void ChannelWriter::MirroredVector(int target, const float* v)
{
    if (!Fits(target, 3)) return;
    const int at = mirror_ ? Partner(target, 3) : target;
    if (at < 0) return;
    data_[at] = v[0];
    data_[at + 1] = v[1];
    data_[at + 2] = mirror_ ? -v[2] : v[2];
}

void ChannelWriter::MirroredFloat(int target, float value)
{
    if (!Fits(target, 1)) return;
    const int at = mirror_ ? Partner(target, 1) : target;
    // Only the z float of a slot (offset 2) is negated. Example: when mirrored, target 6 is
    // negated and target 5 is not.
    if (at >= 0) data_[at] = mirror_ && target % 4 == 2 ? -value : value;
}

void ChannelWriter::Vector(int target, const float* v, bool toPartner)
{
    if (!Fits(target, 3)) return;
    const int at = mirror_ && toPartner ? Partner(target, 3) : target;
    if (at < 0) return;
    for (int c = 0; c < 3; ++c) data_[at + c] = v[c];
}

void ChannelWriter::Float(int target, float value, bool toPartner)
{
    if (!Fits(target, 1)) return;
    const int at = mirror_ && toPartner ? Partner(target, 1) : target;
    if (at >= 0) data_[at] = value;
}

bool HasMirroredLists(const DofMask* mask) { return mask && mask->ListCount() > kListMirroredVectors; }

bool MaskSelects(const DofMask* mask, ChannelList list, int target, bool mirror)
{
    if (!mask) return true;
    const bool mirrored = mirror && HasMirroredLists(mask);
    switch (list) {
    case kSelectRotations: return mask->CoversFloat(mirrored ? kListMirroredRotations : kListRotations, target);
    case kSelectVectors: return mask->CoversFloat(mirrored ? kListMirroredVectors : kListVectors, target);
    case kSelectFloats:
        // The float list has no mirrored counterpart, so it is read unchanged even for mirrored
        // samples.
        return mask->CoversFloat(mirrored ? kListMirroredVectors : kListVectors, target) ||
               mask->CoversFloat(kListFloats, target);
    }
    return false;
}

void LerpChannel(const float* a, const float* b, float f, int n, bool flip, float* out)
{
    const float sign = flip ? -1.0f : 1.0f;
    // Example: a 1, b 3, f 0.25 gives 1.5; with flip, b becomes -3 and the result is 0.
    for (int i = 0; i < n; ++i) out[i] = a[i] + f * (sign * b[i] - a[i]);
}

} // namespace ZkglAnim
