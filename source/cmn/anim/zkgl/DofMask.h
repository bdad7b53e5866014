// ZkglAnim::DofMask (registered as "ZkglAnim::DofMask_0"): a channel mask, the
// lists of ranges that say which channels of a pose an evaluator touches. A
// header of 16-bit words (the byte size of the list ends, the range count,
// then the cumulative end of each list), then 4-byte ranges. Masks live in
// graphics data blocks and are used in place.
#pragma once

#include <cstdint>

namespace ZkglAnim {

// The lists of a mask, by kind.
enum DofList : int {
    kListRotations = 0,          // start = float offset, count = four-float slots
    kListVectors = 1,
    kListFloats = 2,
    kListBones = 3,              // bone ranges of the matrix passes
    kListRuns = 4,               // start = run index, flags = first bone, count = bones
    kListMirroredRotations = 5,
    kListMirroredVectors = 6,
    kListEvents = 7,             // event ids
};

// Component flags of a range: bit 0 x, bit 1 y, bit 2 z, bit 3 w; 7 is the
// three of a vector.
constexpr int kComponentsXyz = 7;

struct DofRange {
    std::uint16_t start;
    std::uint16_t countFlags;  // bits 7-15 count, bits 0-6 component flags

    int Count() const { return countFlags >> 7; }
    int Flags() const { return countFlags & 0x7F; }
    // Whether index lies in [start, start + count).
    bool Holds(int index) const { return index >= start && index < start + Count(); }
};

static_assert(sizeof(DofRange) == 4);

class DofMask {
public:
    // The entries of a list; none for a kind the mask has no end for. Ends
    // beyond the range count are cut to it, so a list never reaches past
    // the mask.
    void GetList(int kind, const DofRange** entries, int* count) const;
    // The range of the list that holds index, or null.
    const DofRange* FindRange(int kind, int index) const;
    // Whether index lies in a range of the list; the ranges are sorted, so
    // the search stops at the first one that starts above it.
    bool Contains(int kind, int index) const;
    // Whether the float at an offset lies in a range of a list of four-float
    // slots (lists 0, 1, 2, 5, 6), within the range's component flags.
    bool CoversFloat(int kind, int offset) const;
    // The entries after list 0 up to the end of list 2: the vector and float
    // ranges, which blending treats alike.
    void GetVectorAndFloatRanges(const DofRange** entries, int* count) const;

    int ListCount() const { return (endBytes_ & ~1) / 2; }
    int RangeCount() const { return rangeCount_; }

    // Whether a mask that data made may be used: its header, list ends and
    // ranges lie in the linked block that holds it (BlockCheck).
    static bool IsUsable(const DofMask* mask);

private:
    int ListEnd(int kind) const;
    const DofRange* Ranges() const;

    std::uint16_t endBytes_;
    std::uint16_t rangeCount_;
    // The list ends, then the ranges, follow.
};

} // namespace ZkglAnim
