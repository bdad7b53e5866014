// Processor identification and the rate of the cycle counter.
#pragma once

#include <cstdint>

// Cycle-counter counts per second; the first call runs the detection.
std::uint64_t GetCpuTicksPerSecond();
