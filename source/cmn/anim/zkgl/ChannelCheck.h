// BlockCheck: where records from graphics data blocks may lie. An animation
// is sampled, and a channel map, mask or skeleton that data made is used,
// only when it and every record it names (tables, channel data) lie inside
// the linked block that holds it, each at an address its fields can be read
// at; data in no linked block is refused.
#pragma once

#include "cmn/gfx/core/BlockExtent.h"

#include <cstdint>

namespace ZkglAnim {

struct IndexTable;

class BlockCheck {
public:
    explicit BlockCheck(const void* record);

    // Whether the record lies in a linked block at all.
    bool HasBlock() const { return !extent_.IsEmpty(); }

    // Whether bytes from the record lie in the block, the record aligned
    // for its type (a block's pointers may name any byte).
    template <typename Record>
    bool Holds(const Record* record, std::uint64_t bytes) const
    {
        return reinterpret_cast<std::uintptr_t>(record) % alignof(Record) == 0 && extent_.Holds(record, 1, bytes);
    }
    // A table inside the block with at least that many entries.
    bool HoldsTable(const IndexTable* table, int entries) const;
    // An array of count entries inside the block, or none: null with no entries.
    template <typename Entry>
    bool HoldsArray(const Entry* entries, std::uint64_t count) const
    {
        return entries ? Holds(entries, count * sizeof(Entry)) : count == 0;
    }

private:
    ZkglCore::BlockExtent extent_;
};

} // namespace ZkglAnim
