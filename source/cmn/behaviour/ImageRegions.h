// The parts of an image that its records and tables claim. Linking writes
// pointers into records and tables, so every claimed region must lie inside
// the image and no two may overlap: a write into one record can then never
// change a count or offset that another record was checked against.
#pragma once

#include <cstdint>
#include <vector>

namespace YOM {

class ImageRegions {
public:
    explicit ImageRegions(std::uint64_t imageSize) : size_(imageSize) {}

    std::uint64_t Size() const { return size_; }

    bool Inside(std::uint64_t offset, std::uint64_t length) const
    {
        return offset <= size_ && length <= size_ - offset;
    }
    // False when the region does not lie inside the image.
    bool Claim(std::uint64_t offset, std::uint64_t length);
    // True when no two claimed regions overlap.
    bool Disjoint() const;

private:
    struct Region {
        std::uint64_t begin;
        std::uint64_t end;
    };
    std::uint64_t size_;
    std::vector<Region> regions_;
};

} // namespace YOM
