// BlockExtent: the memory of one binary object block, from its start to its
// size field. The record checks of loaded graphics data ask it whether what a
// record names lies inside the block before anything is read there. Also the
// look-up of a block's entry through such a check.
#pragma once

#include "cmn/gfx/core/QfmFile.h"
#include "cmn/gfx/core/ResultCodes.h"

#include <cstdint>

namespace ZkglCore {

class BlockExtent {
public:
    // The extent of a block; a null block holds nothing.
    explicit BlockExtent(const void* block)
        : begin_(reinterpret_cast<std::uintptr_t>(block)), size_(block ? QfmFile::GetSize(block) : 0)
    {
    }

    // Whether count items of size bytes from at lie inside the block; a
    // count of 0 asks only for the address.
    bool Holds(const void* at, std::uint64_t count, std::uint64_t size) const
    {
        const auto p = reinterpret_cast<std::uintptr_t>(at);
        if (!at || p < begin_ || p - begin_ > size_) return false;
        return count * size <= size_ - (p - begin_);
    }
    // The same for records read through their fields, which start on a
    // 4-byte boundary.
    bool HoldsRecords(const void* at, std::uint64_t count, std::uint64_t size) const
    {
        return reinterpret_cast<std::uintptr_t>(at) % 4 == 0 && Holds(at, count, size);
    }
    bool IsEmpty() const { return size_ == 0; }

private:
    std::uintptr_t begin_;
    std::uint64_t size_;
};

// The first entry of a type in a linked block, checked: kResultOk and the
// record; kResultFailed when there is none; else the check's answer, and no
// record.
template <typename Record>
int FindCheckedEntry(void* block, const char* type, int (*check)(const void*, const Record&), Record** record)
{
    *record = nullptr;
    auto* found = static_cast<Record*>(QfmFile::FindFirstOfType(block, type));
    if (!found) return kResultFailed;
    const int checked = check(block, *found);
    if (checked == kResultOk) *record = found;
    return checked;
}

} // namespace ZkglCore
