// BlockCheck: where an animation's records may lie. An animation is sampled
// only when it and every record it names (tables, channel data) lie inside
// the linked graphics data block that holds the animation; data in no
// linked block is refused.
#pragma once

#include "cmn/gfx/core/BlockExtent.h"

#include <cstdint>

namespace ZkglAnim {

struct IndexTable;

class BlockCheck {
public:
    explicit BlockCheck(const void* animation);

    bool Holds(const void* record, std::uint64_t bytes) const { return extent_.Holds(record, 1, bytes); }
    // A table inside the block with at least that many entries.
    bool HoldsTable(const IndexTable* table, int entries) const;

private:
    ZkglCore::BlockExtent extent_;
};

} // namespace ZkglAnim
