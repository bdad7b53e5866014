// Processor detection and the cycle-counter rate: the rate the kernel
// reports, or a measurement when it reports none.
#include "cmn/core/Cpu.h"

#include "platform/clock/Clock.h"

#include <cstring>
#include <mutex>

namespace {

CpuInfo cpuInfo;
std::once_flag rateComputed;

struct VendorName {
    const char* text;
    std::uint8_t flag;
};
const VendorName kVendors[] = {
    {"GenuineIntel", CPU_VENDOR_INTEL},
    {"AuthenticAMD", CPU_VENDOR_AMD},
    {"CyrixInstead", CPU_VENDOR_CYRIX},
    {"CentaurHauls", CPU_VENDOR_CENTAUR},
};

void ComputeRate()
{
    DetectCpu();
    std::uint64_t rate = platform::ReportedCycleCounterRate();
    if (rate == 0) rate = MeasureCpuTicksPerSecond();
    if (rate == 0) {
        cpuInfo = CpuInfo{};
        return;
    }
    cpuInfo.ticksPerSecond = rate;
    std::strncpy(cpuInfo.name, GetCpuName(cpuInfo), sizeof cpuInfo.name - 1);
}

} // namespace

std::uint64_t GetCpuTicksPerSecond()
{
    std::call_once(rateComputed, ComputeRate);
    return cpuInfo.ticksPerSecond;
}

const CpuInfo& GetCpuInfo()
{
    return cpuInfo;
}

const char* GetCpuName(const CpuInfo& info)
{
    switch (info.vendor) {
    case CPU_VENDOR_INTEL:
        if (!(info.features & CPU_FEATURE_SSE)) return "Pentium II";
        return (info.features & CPU_FEATURE_SSE2) ? "Pentium IV" : "Pentium III";
    case CPU_VENDOR_AMD:
        if (!(info.features & CPU_FEATURE_SSE)) return "Athlon";
        return info.processorCount >= 2 ? "AthlonMP" : "AthlonXP";
    case CPU_VENDOR_CYRIX: return "Cyrix";
    case CPU_VENDOR_CENTAUR: return "WinChip";
    default: return "Unknown";
    }
}

void DetectCpu()
{
    DetectCpuFrom(cpuInfo, platform::CpuId, platform::ProcessorCount());
}

// On x86-64 CPUID always exists, so there is no test for it and no fallback
// for processors without it.
void DetectCpuFrom(CpuInfo& info, CpuIdFunction cpuId, std::uint32_t processorCount)
{
    info = CpuInfo{};
    info.processorCount = processorCount;

    const platform::CpuIdRegisters leaf0 = cpuId(0);
    std::memcpy(info.vendorText + 0, &leaf0.ebx, 4);
    std::memcpy(info.vendorText + 4, &leaf0.edx, 4);
    std::memcpy(info.vendorText + 8, &leaf0.ecx, 4);
    for (const VendorName& v : kVendors)
        if (std::memcmp(info.vendorText, v.text, 12) == 0) info.vendor = v.flag;
    if (leaf0.eax < 1) return;

    const platform::CpuIdRegisters leaf1 = cpuId(1);
    info.stepping = static_cast<std::uint8_t>(leaf1.eax & 0xF);
    info.model = static_cast<std::uint8_t>((leaf1.eax >> 4) & 0xF);
    info.family = static_cast<std::uint8_t>((leaf1.eax >> 8) & 0xF);

    if (info.vendor == CPU_VENDOR_AMD && cpuId(0x80000000).eax >= 0x80000001)
        info.features |= cpuId(0x80000001).edx & (CPU_FEATURE_3DNOW | CPU_FEATURE_MMX_EXTENDED);
    info.features |= leaf1.edx & (CPU_FEATURE_SSE | CPU_FEATURE_SSE2);
    if (info.features & CPU_FEATURE_SSE) info.features |= CPU_FEATURE_MMX_EXTENDED;
}

std::uint64_t MeasureCpuTicksPerSecond()
{
    return MeasureCpuTicksPerSecond({platform::PerformanceCounter, platform::PerformanceFrequency(),
                                     platform::ReadCycleCounter});
}

std::uint64_t MeasureCpuTicksPerSecond(const CpuMeasureClocks& clocks)
{
    const std::int64_t span = clocks.counterFrequency / 5;
    std::uint64_t rounds[5];
    for (std::uint64_t& round : rounds) {
        // Start on a fresh count of the performance counter.
        const std::int64_t previous = clocks.counter();
        std::int64_t start;
        while ((start = clocks.counter()) == previous) {}
        const std::uint64_t cycles = clocks.cycles();
        while (clocks.counter() - start < span) {}
        round = clocks.cycles() - cycles;
    }
    return CpuTicksPerSecondFromRounds(rounds);
}

std::uint64_t CpuTicksPerSecondFromRounds(const std::uint64_t (&rounds)[5])
{
    std::uint64_t smallest = 0;
    std::uint64_t second = 0;
    for (int i = 1; i < 5; ++i) {
        const std::uint64_t r = rounds[i];
        if (r == 0) continue;
        if (smallest == 0 || r < smallest) {
            second = smallest;
            smallest = r;
        } else if (second == 0 || r < second) {
            second = r;
        }
    }
    return (second ? second : smallest) * 5;
}
