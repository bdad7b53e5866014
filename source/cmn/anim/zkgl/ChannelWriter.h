// Where sampled channels go: the float data of a pose, or the value array of
// a user object. Mirroring writes rotations, mirrored vectors and mirrored
// floats into the slot of their mirror partner (the pose map's partner
// table) reflected: rotations (x, y, z, w) become (-x, -y, z, w), mirrored
// vectors and floats negate z. Also which channels a mask selects.
#pragma once

#include <cstdint>

namespace ZkglAnim {

class DofMask;
struct PoseDofMap;

class ChannelWriter {
public:
    // partners may be null: every slot is then its own partner.
    ChannelWriter(float* data, int floatCount, const PoseDofMap* partners, bool mirror);

    // Whether width floats at the target lie in the data.
    bool Fits(int target, int width) const { return target >= 0 && target + width <= floatCount_; }

    void Rotation(int target, const float* q);
    void MirroredVector(int target, const float* v);
    void MirroredFloat(int target, float value);
    // Unchanged, into the target's own slot or, with toPartner while
    // mirroring, into the partner's.
    void Vector(int target, const float* v, bool toPartner);
    void Float(int target, float value, bool toPartner);

private:
    // The target moved into its partner's slot; -1 when that lies outside.
    int Partner(int target, int width) const;

    float* data_;
    int floatCount_;
    const PoseDofMap* map_;
    bool mirror_;
};

// The mask lists channels are selected by.
enum ChannelList { kSelectRotations, kSelectVectors, kSelectFloats };

// Whether the mask (none: every channel) selects a channel at the target:
// rotations by list 0, vectors by list 1, floats by lists 1 and 2; a
// mirrored sample with a mask that has mirrored lists reads lists 5 and 6
// for 0 and 1.
bool MaskSelects(const DofMask* mask, ChannelList list, int target, bool mirror);
// Whether the mask has its mirrored lists.
bool HasMirroredLists(const DofMask* mask);

// a + f (b - a) over n floats, with b negated first when flip.
void LerpChannel(const float* a, const float* b, float f, int n, bool flip, float* out);

} // namespace ZkglAnim
