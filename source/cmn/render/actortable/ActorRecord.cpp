// The actor table of a match.
#include "cmn/render/actortable/ActorRecord.h"

#include <cassert>

namespace {

// Holds kRecordCount records; it is null before Create and after Destroy.
ActorRecord* g_actorRecords = nullptr;

}  // namespace

// A new record has its stick-shown, shown and not-placed bits set, and an identity matrix.
ActorRecord::ActorRecord() : simulationFlags_(kActorStickShown | kActorShown | kActorNotPlaced)
{
    ZK::Math::Matrix44::SetIdentity(&simulationMatrix_);
}

void ActorRecord::SetModeBits(std::int32_t mode)
{
    // The mode bits are cleared, then the low two bits of mode go into bits 8 and 9. Mode 6 gives
    // 2, stored as 0x200.
    simulationFlags_ = static_cast<std::uint16_t>((simulationFlags_ & ~kActorModeBits) | ((mode & 3) << 8));
}

void ActorTable::Create()
{
    Destroy();
    // Plain new throws on failure instead of returning null. Destroy runs first, so pointers to
    // old records dangle.
    g_actorRecords = new ActorRecord[kRecordCount];
    // Each record learns its own index in the table.
    for (std::int32_t i = 0; i < kRecordCount; ++i) g_actorRecords[i].index_ = i;
}

void ActorTable::Destroy()
{
    delete[] g_actorRecords;
    g_actorRecords = nullptr;
}

ActorRecord* ActorTable::GetActor(std::int32_t index)
{
    assert(index >= 0 && index < kRecordCount);
    // Null while the table does not exist; the index is checked only by the assert.
    return g_actorRecords ? &g_actorRecords[index] : nullptr;
}
