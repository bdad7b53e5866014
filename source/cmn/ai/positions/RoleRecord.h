// The role record of a skating actor: its position code, the side value
// that the carrier's protection logic reads, and the positional behaviour it
// has been asked to run.
#pragma once

#include <cstdint>

// An entry of the positional behaviour table and whether it still waits to
// be run.
struct PositionBehaviourRequest {
    std::int32_t index;
    std::uint8_t pending;
};

struct RoleRecord {
    std::int8_t positionCode;
    float sideValue;
    PositionBehaviourRequest behaviour;
};
