// SYSTEM::FrameClock: the counter the main loop measures frames with. The
// game uses the processor's cycle counter; tests hand the loop a scripted one.
#pragma once

#include <cstdint>

namespace SYSTEM {

class FrameClock {
public:
    virtual           ~FrameClock() = default;

    virtual std::uint64_t Read() = 0;
    // Read once per run of the loop; must be above 0.
    virtual std::uint64_t CountsPerSecond() = 0;
};

class CycleCounterClock : public FrameClock {
public:
    std::uint64_t     Read() override;
    std::uint64_t     CountsPerSecond() override;
};

} // namespace SYSTEM
