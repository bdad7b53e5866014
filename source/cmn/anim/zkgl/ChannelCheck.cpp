// Checking records against the block that holds them.
#include "cmn/anim/zkgl/ChannelCheck.h"

#include "cmn/anim/zkgl/ChannelData.h"
#include "cmn/gfx/core/TypeRegistry.h"
#include "cmn/gfx/core/Runtime.h"

namespace ZkglAnim {

namespace {

// No registry or a null record yields no block, so HasBlock is false and every Holds check fails.
const void* BlockOf(const void* record)
{
    const ZkglCore::TypeRegistry* registry = ZkglCore::GetTypeRegistry();
    return registry && record ? registry->FindLinkedBlock(record) : nullptr;
}

} // namespace

BlockCheck::BlockCheck(const void* record) : extent_(BlockOf(record)) {}

bool BlockCheck::HoldsTable(const IndexTable* table, int entries) const
{
    // The 2-byte count is checked as readable before it is trusted. Then it must cover the
    // entries, and the whole table must fit: count 3 needs 8 bytes.
    return Holds(table, 2) && table->count >= entries && Holds(table, IndexTable::ByteSize(table->count));
}

} // namespace ZkglAnim
