// The small records' one-line operations.
#include "cmn/ai/smallrecords/SmallRecords.h"

#include "cmn/ai/match/MatchRecord.h"
#include "cmn/behaviour/BehaviourObject.h"

// CountIfActive increments this alongside each record's own counter; nothing here resets it.
std::int32_t g_activeRecordCount = 0;

namespace {

void SetRecordFlagBit(FlagWordRecord* record, std::uint32_t bit, bool on)
{
    // Sets the bit when on and clears it otherwise, leaving the other bits as they were.
    record->flags = on ? record->flags | bit : record->flags & ~bit;
}

} // namespace

void InitHeadingRecord(HeadingRecord* record) { InitHeadingRecordWith(record, 0); }

void InitHeadingRecordWith(HeadingRecord* record, std::int32_t v)
{
    record->first = v;
    record->second = 0;
    // All three headings start at the zero angle, whatever v is.
    for (CAngle& heading : record->headings) heading = kZeroAngle;
}

void SetRecordFlagBit0(FlagWordRecord* record, bool on) { SetRecordFlagBit(record, 1u, on); }

void SetRecordFlagBit1(FlagWordRecord* record, bool on) { SetRecordFlagBit(record, 2u, on); }

void CopyFlagBit0(FlagWordRecord* record, std::uint32_t v) { SetRecordFlagBit(record, 1u, (v & 1u) != 0); }

void SetPendingValue(PendingValueRecord* record, std::int32_t low, std::int32_t high)
{
    record->pending = 1;
    record->low = low;
    record->high = high;
}

void CountIfActive(CountedRecord* record)
{
    // A key of -1 leaves both counts untouched.
    if (record->key == -1) return;
    ++record->counter;
    ++g_activeRecordCount;
}

std::int32_t ForwardIfPresent(std::int32_t a, std::int32_t b, const ForwardRecord& record)
{
    // Only b reaches the object, always with flag 1; a is the answer when there is no object.
    return record.object ? record.object->Forward(b, 1) : a;
}

bool LatchTriState(TriStateRecord* record)
{
    // While play is stopped the answer is no, and the latch keeps its value.
    if (IsPlayStopped()) return false;
    switch (record->QueryTriState()) {
    case 0: record->latch = false; return false;
    case 2: record->latch = true; return true;
    // An answer of 1, or any other value, leaves the latch as it is and returns it.
    default: return record->latch;
    }
}

std::int32_t PostRequestToBehaviour(YOM::BehaviourObject* object, void* argument)
{
    // Passes the wake request code and the argument unchanged.
    return object->Request(kBehaviourWakeRequest, argument);
}
