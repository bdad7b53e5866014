// The one-line operations that the match AI performs on members of its small
// records: a heading record's start, flag bits, a pending value pair, a
// counted record, a forwarding record, a latched tri-state, and the request that wakes the behaviour engine. The records
// here hold just the members these operations touch; the classes that own
// them keep them in the same order.
#pragma once

#include "cmn/ai/math/Angle.h"

#include <cstdint>

namespace YOM {
class BehaviourObject;
}

// Two words and three headings.
struct HeadingRecord {
    std::int32_t first;
    std::int32_t second;
    CAngle headings[3];
};
// The first word 0 (or v), the second 0 and the headings 0.
void InitHeadingRecord(HeadingRecord* record);
void InitHeadingRecordWith(HeadingRecord* record, std::int32_t v);

struct FlagWordRecord {
    std::uint32_t flags;
};
void SetRecordFlagBit0(FlagWordRecord* record, bool on);
void SetRecordFlagBit1(FlagWordRecord* record, bool on);
// Bit 0 of the flags := bit 0 of v.
void CopyFlagBit0(FlagWordRecord* record, std::uint32_t v);

struct PendingValueRecord {
    std::uint8_t pending;
    std::int32_t low;
    std::int32_t high;
};
// Pending, with the two values.
void SetPendingValue(PendingValueRecord* record, std::int32_t low, std::int32_t high);

// A record counted while its key names something (not -1).
struct CountedRecord {
    std::int32_t key;
    std::int32_t counter;
};
// Counts every record counted active since the match began.
extern std::int32_t g_activeRecordCount;
// +1 on the record's counter and on the global count when its key is not -1.
void CountIfActive(CountedRecord* record);

// The object a forwarding record hands its calls to.
class ForwardTarget {
public:
    virtual std::int32_t Forward(std::int32_t value, std::int32_t flag) = 0;

protected:
    ~ForwardTarget() = default;
};
struct ForwardRecord {
    ForwardTarget* object;
};
// The object's answer to (b, 1) when the record has one, else a.
std::int32_t ForwardIfPresent(std::int32_t a, std::int32_t b, const ForwardRecord& record);

// A three-way answer (0 no, 1 as before, 2 yes) and the latch it sets.
class TriStateRecord {
public:
    virtual std::int32_t QueryTriState() const = 0;
    bool latch = false;

protected:
    ~TriStateRecord() = default;
};
// No while play is stopped; else 0 clears the latch (no), 2 sets it (yes)
// and 1 answers the latch.
bool LatchTriState(TriStateRecord* record);

// The request that wakes a behaviour-engine object, with its argument; the
// object's answer is passed back.
inline constexpr std::uint32_t kBehaviourWakeRequest = 0x04B65AF5;
std::int32_t PostRequestToBehaviour(YOM::BehaviourObject* object, void* argument);
