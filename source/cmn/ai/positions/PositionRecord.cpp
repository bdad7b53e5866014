// The per-slot position records.
#include "cmn/ai/positions/PositionRecord.h"

#include "cmn/ai/actors/AIObject.h"

#include <cassert>

namespace {

// There is one zeroed record per slot, reached only through GetPositionRecord.
PositionRecord g_positionRecords[kPositionRecordCount] = {};

}  // namespace

PositionRecord* GetPositionRecord(const CAIObject* actor)
{
    // The slot must be below 47; only debug builds check it.
    assert(actor->GetSlot() < kPositionRecordCount);
    return &g_positionRecords[actor->GetSlot()];
}

void ClearPositionRecords()
{
    // Every field of every record goes back to zero.
    for (PositionRecord& record : g_positionRecords) record = {};
}
