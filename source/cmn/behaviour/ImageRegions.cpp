// Claimed regions of an image and their overlap check.
#include "cmn/behaviour/ImageRegions.h"

#include <algorithm>

namespace YOM {

// A zero-length region that lies inside the image is accepted but not recorded, so it can never
// overlap another region.
bool ImageRegions::Claim(std::uint64_t offset, std::uint64_t length)
{
    if (!Inside(offset, length)) return false;
    if (length) regions_.push_back({offset, offset + length});
    return true;
}

bool ImageRegions::Disjoint() const
{
    std::vector<Region> sorted = regions_;
    std::sort(sorted.begin(), sorted.end(), [](const Region& a, const Region& b) { return a.begin < b.begin; });
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        // Touching regions pass, so [0, 8) and [8, 12) are disjoint. Two recorded regions with the
        // same begin always fail, because each has a nonzero length.
        if (sorted[i].begin < sorted[i - 1].end) return false;
    }
    return true;
}

} // namespace YOM
