// Processor detection and the cycle-counter rate: the rate the kernel
// reports, or a measurement when it reports none.
#include "cmn/core/Cpu.h"

#include "platform/clock/Clock.h"

#include <cstring>
#include <mutex>

namespace {

// DetectCpu fills this record, and ComputeRate then adds the rate and the name.
CpuInfo g_cpuInfo;
// call_once makes concurrent first callers wait, so detection and any measurement run only once.
std::once_flag g_rateComputed;

struct VendorName {
    const char* text;
    std::uint8_t flag;
};
const VendorName kVendors[] = {
    {"GenuineIntel", kCpuVendorIntel},
    {"AuthenticAMD", kCpuVendorAmd},
    {"CyrixInstead", kCpuVendorCyrix},
    {"CentaurHauls", kCpuVendorCentaur},
};

void ComputeRate()
{
    DetectCpu();
    std::uint64_t rate = platform::ReportedCycleCounterRate();
    // Measuring takes about a second and only happens when the kernel reports no rate.
    if (rate == 0) rate = MeasureCpuTicksPerSecond();
    if (rate == 0) {
        // With no rate, the whole record is cleared, which also drops the vendor and features just
        // detected.
        g_cpuInfo = CpuInfo{};
        return;
    }
    g_cpuInfo.ticksPerSecond = rate;
    // DetectCpuFrom cleared name, and at most 19 bytes are copied, so the last byte stays zero.
    std::strncpy(g_cpuInfo.name, GetCpuName(g_cpuInfo), sizeof g_cpuInfo.name - 1);
}

} // namespace

std::uint64_t GetCpuTicksPerSecond()
{
    std::call_once(g_rateComputed, ComputeRate);
    return g_cpuInfo.ticksPerSecond;
}

const CpuInfo& GetCpuInfo()
{
    // This does not run detection: before the first GetCpuTicksPerSecond the record is still zero.
    return g_cpuInfo;
}

const char* GetCpuName(const CpuInfo& info)
{
    switch (info.vendor) {
    case kCpuVendorIntel:
        if (!(info.features & kCpuFeatureSse)) return "Pentium II";
        return (info.features & kCpuFeatureSse2) ? "Pentium IV" : "Pentium III";
    case kCpuVendorAmd:
        if (!(info.features & kCpuFeatureSse)) return "Athlon";
        return info.processorCount >= 2 ? "AthlonMP" : "AthlonXP";
    case kCpuVendorCyrix: return "Cyrix";
    case kCpuVendorCentaur: return "WinChip";
    default: return "Unknown";
    }
}

void DetectCpu()
{
    DetectCpuFrom(g_cpuInfo, platform::CpuId, platform::ProcessorCount());
}

// On x86-64 CPUID always exists, so there is no test for it and no fallback
// for processors without it.
void DetectCpuFrom(CpuInfo& info, CpuIdFunction cpuId, std::uint32_t processorCount)
{
    // vendorText has 13 bytes and only 12 are written; the clear supplies the terminator.
    info = CpuInfo{};
    info.processorCount = processorCount;

    const platform::CpuIdRegisters leaf0 = cpuId(0);
    // CPUID leaf 0 gives the vendor text in EBX, EDX, ECX order.
    std::memcpy(info.vendorText + 0, &leaf0.ebx, 4);
    std::memcpy(info.vendorText + 4, &leaf0.edx, 4);
    std::memcpy(info.vendorText + 8, &leaf0.ecx, 4);
    // When no text matches, vendor stays 0, and GetCpuName answers "Unknown".
    for (const VendorName& v : kVendors)
        if (std::memcmp(info.vendorText, v.text, 12) == 0) info.vendor = v.flag;
    // EAX of leaf 0 is the highest standard leaf, so leaf 1 may only be read when it is at least
    // 1.
    if (leaf0.eax < 1) return;

    const platform::CpuIdRegisters leaf1 = cpuId(1);
    // Only the base 4-bit fields are kept; the extended family and model bits are not.
    info.stepping = static_cast<std::uint8_t>(leaf1.eax & 0xF);
    info.model = static_cast<std::uint8_t>((leaf1.eax >> 4) & 0xF);
    info.family = static_cast<std::uint8_t>((leaf1.eax >> 8) & 0xF);

    // Leaf 0x80000000 reports the highest extended leaf; the feature constants are the register
    // bit positions, so masking copies the bits directly.
    if (info.vendor == kCpuVendorAmd && cpuId(0x80000000).eax >= 0x80000001)
        info.features |= cpuId(0x80000001).edx & (kCpuFeature3dNow | kCpuFeatureMmxExtended);
    info.features |= leaf1.edx & (kCpuFeatureSse | kCpuFeatureSse2);
    // SSE implies the extended MMX flag, whatever the vendor.
    if (info.features & kCpuFeatureSse) info.features |= kCpuFeatureMmxExtended;
}

std::uint64_t MeasureCpuTicksPerSecond()
{
    return MeasureCpuTicksPerSecond({platform::PerformanceCounter, platform::PerformanceFrequency(),
                                     platform::ReadCycleCounter});
}

std::uint64_t MeasureCpuTicksPerSecond(const CpuMeasureClocks& clocks)
{
    // With a counter at 10,000,000 per second, each round spans 2,000,000 counts.
    const std::int64_t span = clocks.counterFrequency / 5;
    std::uint64_t rounds[5];
    for (std::uint64_t& round : rounds) {
        // Start on a fresh count of the performance counter.
        const std::int64_t previous = clocks.counter();
        std::int64_t start;
        // Spinning to the next count edge starts each round at the start of a counter tick, not
        // partway through one.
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
    // Starting at index 1 drops the first round.
    for (int i = 1; i < 5; ++i) {
        const std::uint64_t r = rounds[i];
        if (r == 0) continue;
        // A new smallest moves the old one to second place; a count equal to the smallest can
        // still become second.
        if (smallest == 0 || r < smallest) {
            second = smallest;
            smallest = r;
        } else if (second == 0 || r < second) {
            second = r;
        }
    }
    // For rounds {any, 600, 0, 590, 610}: smallest 590, second 600, result 3000. The factor of
    // five turns a fifth of a second into one second.
    return (second ? second : smallest) * 5;
}
