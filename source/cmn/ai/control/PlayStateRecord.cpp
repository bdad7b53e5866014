// The per-actor control records.
#include "cmn/ai/control/PlayStateRecord.h"

#include "cmn/ai/actors/ThinkingBiped.h"

#include <cassert>

namespace {

// Keeps one fixed table of 47 control records, one per actor slot, which starts zeroed and is
// zeroed again by ClearControlRecords. GetControlRecord hands out pointers into the table by slot.
// The state tests instead reach an actor's record through the actor's own accessor and compare its
// state number with 7 or 8.
PlayStateRecord g_controlRecords[kControlRecordCount] = {};

std::int32_t ControlStateOf(const tThinkingBiped* actor) { return actor->GetControlRecord()->state; }

}  // namespace

PlayStateRecord* GetControlRecord(std::int32_t slot)
{
    assert(slot >= 0 && slot < kControlRecordCount);
    return &g_controlRecords[slot];
}

void ClearControlRecords()
{
    // Value-initialisation zeroes flags, state and both slot bytes and nulls the target, so a
    // cleared record's slot bytes read 0, not the 255 that ClearControlTarget writes.
    for (PlayStateRecord& record : g_controlRecords) record = {};
}

void ClearControlTarget(PlayStateRecord* record)
{
    constexpr std::uint8_t kNoSlot = 255;
    record->target = nullptr;
    record->slotBytes[0] = record->slotBytes[1] = kNoSlot;
}

bool IsInControlState7(const tThinkingBiped* actor) { return ControlStateOf(actor) == 7; }

bool IsInControlState8(const tThinkingBiped* actor) { return ControlStateOf(actor) == 8; }

bool IsInControlState7or8(const tThinkingBiped* actor) { return IsInControlState7(actor) || IsInControlState8(actor); }
