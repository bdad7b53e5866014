// Processor identification and the rate of the cycle counter: one
// program-wide CpuInfo record, filled by the first GetCpuTicksPerSecond.
#pragma once

#include "platform/cpu/CpuId.h"

#include <cstdint>

// Vendor flags.
constexpr std::uint8_t kCpuVendorIntel = 1;   // "GenuineIntel"
constexpr std::uint8_t kCpuVendorAmd = 2;     // "AuthenticAMD"
constexpr std::uint8_t kCpuVendorCyrix = 4;   // "CyrixInstead"
constexpr std::uint8_t kCpuVendorCentaur = 8; // "CentaurHauls"

// Feature bits.
constexpr std::uint32_t kCpuFeatureMmxExtended = 1u << 22;
constexpr std::uint32_t kCpuFeatureSse = 1u << 25;
constexpr std::uint32_t kCpuFeatureSse2 = 1u << 26;
constexpr std::uint32_t kCpuFeature3dNow = 1u << 31;

struct CpuInfo {
    std::uint64_t ticksPerSecond;  // cycle-counter counts per second
    std::uint32_t features;        // kCpuFeature bits
    std::uint32_t processorCount;
    // Family, model and stepping are the 4-bit fields of the version word;
    // with the vendor flags they read as one 32-bit word, the flags in bits 24
    // to 27.
    std::uint8_t family;
    std::uint8_t model;
    std::uint8_t stepping;
    std::uint8_t vendor;           // one CPU_VENDOR_ flag, or 0
    char vendorText[13];           // as CPUID leaf 0 gives it
    char name[20];                 // GetCpuName's choice
};

// Cycle-counter counts per second; the first call runs the detection and
// fills the CpuInfo record (all zero when no rate could be found).
std::uint64_t GetCpuTicksPerSecond();

// The program-wide record, valid after the first GetCpuTicksPerSecond.
const CpuInfo& GetCpuInfo();

// The processor's name for its vendor, features and processor count.
const char* GetCpuName(const CpuInfo& info);

// Fills the program-wide record from the processor, except rate and name.
void DetectCpu();

// The identification registers of a leaf; tests give other processors.
using CpuIdFunction = platform::CpuIdRegisters (*)(std::uint32_t leaf);
// Clears the record and fills it, except rate and name, from the given
// registers and processor count.
void DetectCpuFrom(CpuInfo& info, CpuIdFunction cpuId, std::uint32_t processorCount);

// Measures the cycle-counter rate against the performance counter: five
// rounds of a fifth of a second each (about one second in all).
std::uint64_t MeasureCpuTicksPerSecond();

// The clocks a measurement reads; tests give their own.
struct CpuMeasureClocks {
    std::int64_t (*counter)();       // the performance counter
    std::int64_t counterFrequency;   // its counts per second
    std::uint64_t (*cycles)();       // the cycle counter
};
std::uint64_t MeasureCpuTicksPerSecond(const CpuMeasureClocks& clocks);

// The rate from the five rounds' cycle counts: the first round is dropped
// (it pays for caches and the first page faults); of the other four the
// second-smallest non-zero count is taken (the smallest when only one is
// non-zero), times five. 0 when all are zero.
std::uint64_t CpuTicksPerSecondFromRounds(const std::uint64_t (&rounds)[5]);
