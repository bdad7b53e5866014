// PositionRecord: the per-slot position records of a match, one per actor
// slot, in which the formation and tactics code keeps where each actor
// stands in its team's play: a mode word and its flag, two position values
// (the second the depth compared with the blue line), a position code and a
// second flag. So far the record and its table.
#pragma once

#include <cstdint>

class CAIObject;

struct PositionRecord {
    std::int32_t mode;
    std::uint8_t modeFlag;
    float lateral;
    float depth;
    std::int32_t code;
    std::uint8_t secondFlag;
};

inline constexpr std::int32_t kPositionRecordCount = 47;

// The record of the actor's slot.
PositionRecord* GetPositionRecord(const CAIObject* actor);
void ClearPositionRecords();
