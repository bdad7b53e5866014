// REPLAY::ReplayFreeList: the free space of the replay heap, a list of free
// nodes kept in address order inside the heap itself; freed space merges
// with its neighbours. Offsets and sizes are multiples of 16.
#pragma once

#include <cstdint>

namespace REPLAY {

class ReplayFreeList {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    static constexpr int kGranule = 16;

    // The whole of [heap, heap + size) becomes one free node.
    void              Reset(std::uint8_t* heap, int size);
    // The first free node that holds size bytes gives them from its start;
    // kNone when none does.
    std::uint32_t     Take(int size);
    void              Give(std::uint32_t offset, int size);

    int               Largest() const;
    int               TotalFree() const;

private:
    struct FreeNode {
        std::uint32_t size;
        std::uint32_t next;
    };

    FreeNode*         Node(std::uint32_t offset) const { return reinterpret_cast<FreeNode*>(heap_ + offset); }

    std::uint8_t*     heap_ = nullptr;
    std::uint32_t     first_ = kNone;
};

constexpr int RoundUp16(int bytes)
{
    return (bytes + 15) & ~15;
}

} // namespace REPLAY
