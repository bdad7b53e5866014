// Processor identification: the CPUID instruction and the processor count.
// On x86-64 CPUID always exists.
#pragma once

#include <cstdint>

namespace platform {

struct CpuIdRegisters {
    std::uint32_t eax;
    std::uint32_t ebx;
    std::uint32_t ecx;
    std::uint32_t edx;
};

// The four registers CPUID gives for the leaf (sub-leaf 0). Leaf 0 and
// 0x80000000 give the highest basic and extended leaf in eax.
CpuIdRegisters CpuId(std::uint32_t leaf);

// Processors the system has online (at least 1).
std::uint32_t ProcessorCount();

} // namespace platform
