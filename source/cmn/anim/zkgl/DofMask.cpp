// Channel masks: their lists of ranges and the searches in them.
#include "cmn/anim/zkgl/DofMask.h"

#include "cmn/anim/zkgl/ChannelCheck.h"

#include <algorithm>

namespace ZkglAnim {

namespace {

// The mask read as 16-bit header words: word 0 is endBytes_, word 1 the range count, and words 2
// onwards the list ends.
const std::uint16_t* MaskWords(const DofMask* mask) { return reinterpret_cast<const std::uint16_t*>(mask); }

} // namespace

bool DofMask::IsUsable(const DofMask* mask)
{
    const BlockCheck check(mask);
    // The 4-byte header is checked before endBytes_ and rangeCount_ are read for the second check;
    // with endBytes_ 7 and 5 ranges the mask must hold 4 + 6 + 20 = 30 bytes, and the sum is
    // formed in 64 bits.
    return check.Holds(mask, 4) && check.Holds(mask, 4 + (mask->endBytes_ & ~1) + 4ull * mask->rangeCount_);
}

const DofRange* DofMask::Ranges() const
{
    return reinterpret_cast<const DofRange*>(reinterpret_cast<const std::uint8_t*>(this) + 4 + (endBytes_ & ~1));
}

int DofMask::ListEnd(int kind) const
{
    if (kind < 0) return 0;
    // A list the mask has no end for ends where the last one does.
    if (kind >= ListCount()) return ListCount() > 0 ? ListEnd(ListCount() - 1) : 0;
    return std::min<int>(MaskWords(this)[2 + kind], rangeCount_);
}

void DofMask::GetList(int kind, const DofRange** entries, int* count) const
{
    const int begin = kind > 0 ? ListEnd(kind - 1) : 0;
    // A kind outside the mask's lists gets an end equal to its begin, so its list is empty; an end
    // lower than the one before also yields zero entries through the max.
    const int end = kind >= 0 && kind < ListCount() ? ListEnd(kind) : begin;
    *entries = Ranges() + begin;
    *count = std::max(0, end - begin);
}

void DofMask::GetVectorAndFloatRanges(const DofRange** entries, int* count) const
{
    const int begin = ListEnd(kListRotations);
    // With fewer than three lists, ListEnd(kListFloats) falls back to the last list's end, and the
    // max keeps the count from going negative.
    const int end = std::max(begin, ListEnd(kListFloats));
    *entries = Ranges() + begin;
    *count = end - begin;
}

const DofRange* DofMask::FindRange(int kind, int index) const
{
    const DofRange* entries;
    int count;
    GetList(kind, &entries, &count);
    // Scans every entry without stopping early, so it does not rely on the ranges being sorted.
    for (int i = 0; i < count; ++i) {
        if (entries[i].Holds(index)) return &entries[i];
    }
    return nullptr;
}

bool DofMask::Contains(int kind, int index) const
{
    const DofRange* entries;
    int count;
    GetList(kind, &entries, &count);
    for (int i = 0; i < count && entries[i].start <= index; ++i) {
        if (entries[i].Holds(index)) return true;
    }
    return false;
}

bool DofMask::CoversFloat(int kind, int offset) const
{
    const DofRange* entries;
    int count;
    GetList(kind, &entries, &count);
    for (int i = 0; i < count && entries[i].start <= offset; ++i) {
        // Each range spans 4 * Count floats: with start 8, count 2 and flags 7, offset 14 is
        // component 2 (z, covered), while offset 15 is w, not flagged, and the scan goes on to
        // later ranges.
        const int within = offset - entries[i].start;
        if (within >= 4 * entries[i].Count()) continue;
        const int flags = entries[i].Flags();
        const int component = within % 4;
        if (flags & (1 << component)) return true;
    }
    return false;
}

} // namespace ZkglAnim
