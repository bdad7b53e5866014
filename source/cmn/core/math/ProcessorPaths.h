// The processor-path selection of the maths library: four program-wide flags
// (plain, SSE, SSE2, extended), of which the operations read only the SSE
// flag. Only the plain paths exist, and the game never selects another, so
// every operation gives the same result whatever the flags say.
#pragma once

#include <cstdint>

namespace ZK::Math {

struct ProcessorPaths {
    std::int32_t plain;
    std::int32_t sse;
    std::int32_t sse2;
    std::int32_t extended;
};

// The flags as selected; at load only the plain flag is set.
const ProcessorPaths& GetProcessorPaths();

// From the processor's feature word (CpuInfo::features): clears all four,
// sets SSE2 for bit 26, then exactly one of SSE (bit 25), else extended
// (bit 31), else plain. Returns 1.
int SelectProcessorPaths(std::uint32_t features);

}  // namespace ZK::Math
