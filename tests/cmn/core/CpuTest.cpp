// Processor detection from the identification registers, the choice among
// measured rounds, the measurement over scripted clocks, and this machine's record.
#include "cmn/core/Cpu.h"

#include "platform/clock/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A processor as its identification registers describe it.
struct FakeProcessor {
    // The twelve vendor characters are copied four at a time into ebx, edx and ecx, in that order,
    // for leaf 0.
    const char* vendor;          // 12 characters
    std::uint32_t highestLeaf;
    std::uint32_t version;       // leaf 1 eax
    std::uint32_t edx;           // leaf 1 edx
    std::uint32_t highestExtended;
    std::uint32_t extendedEdx;   // leaf 0x80000001 edx
};

// The detection callback is a plain function with no context argument, so the processor it
// describes is passed through this global, which must be set before each DetectCpuFrom call.
const FakeProcessor* g_fake = nullptr;

// Answers the leaves 0, 1, 0x80000000 and 0x80000001 from g_fake. Any other leaf returns all-zero
// registers.
platform::CpuIdRegisters FakeCpuId(std::uint32_t leaf)
{
    platform::CpuIdRegisters r{};
    if (leaf == 0) {
        r.eax = g_fake->highestLeaf;
        std::memcpy(&r.ebx, g_fake->vendor + 0, 4);
        std::memcpy(&r.edx, g_fake->vendor + 4, 4);
        std::memcpy(&r.ecx, g_fake->vendor + 8, 4);
    } else if (leaf == 1) {
        r.eax = g_fake->version;
        r.edx = g_fake->edx;
    } else if (leaf == 0x80000000) {
        r.eax = g_fake->highestExtended;
    } else if (leaf == 0x80000001) {
        r.edx = g_fake->extendedEdx;
    }
    return r;
}

constexpr std::uint32_t kSse = kCpuFeatureSse;
constexpr std::uint32_t kSse2 = kCpuFeatureSse2;
constexpr std::uint32_t kMmxExt = kCpuFeatureMmxExtended;
constexpr std::uint32_t k3dNow = kCpuFeature3dNow;
constexpr std::uint32_t kOtherBits = 0x00800011; // MMX, FPU, TSC: never copied

TEST(CoreCpu, DetectionReadsVendorVersionAndFeatures)
{
    struct Case {
        const char* name;
        FakeProcessor processor;
        std::uint32_t processors;
        std::uint8_t vendor;
        std::uint32_t features;
        std::uint8_t family, model, stepping;
        const char* cpuName;
    };
    // Version 0x0F29 splits into family 0xF, model 2 and stepping 9 from its low three hex digits.
    // In 0x0FFF1 the digit above the family is ignored, leaving model 0xF. SSE implies the
    // extended MMX flag, and with highest leaf 0 all features stay zero.
    const Case cases[] = {
        {"Intel with SSE2", {"GenuineIntel", 2, 0x0F29, kSse | kSse2 | kOtherBits, 0x80000004, k3dNow},
         1, kCpuVendorIntel, kSse | kSse2 | kMmxExt, 0xF, 2, 9, "Pentium IV"},
        {"Intel with SSE", {"GenuineIntel", 2, 0x0683, kSse, 0x80000004, 0}, 1, kCpuVendorIntel,
         kSse | kMmxExt, 6, 8, 3, "Pentium III"},
        {"Intel without SSE", {"GenuineIntel", 2, 0x0652, kOtherBits, 0, 0}, 1, kCpuVendorIntel, 0, 6, 5, 2,
         "Pentium II"},
        {"AMD with extended leaf", {"AuthenticAMD", 1, 0x0642, kOtherBits, 0x80000008, k3dNow | kMmxExt | kOtherBits},
         1, kCpuVendorAmd, k3dNow | kMmxExt, 6, 4, 2, "Athlon"},
        {"AMD without extended leaf 1", {"AuthenticAMD", 1, 0x0662, kSse, 0x80000000, k3dNow}, 1, kCpuVendorAmd,
         kSse | kMmxExt, 6, 6, 2, "AthlonXP"},
        {"AMD, two processors", {"AuthenticAMD", 1, 0x0FFF1, kSse | kSse2, 0x80000001, 0}, 2, kCpuVendorAmd,
         kSse | kSse2 | kMmxExt, 0xF, 0xF, 1, "AthlonMP"},
        {"Cyrix", {"CyrixInstead", 1, 0x0520, 0, 0, 0}, 1, kCpuVendorCyrix, 0, 5, 2, 0, "Cyrix"},
        {"Centaur", {"CentaurHauls", 1, 0x0540, 0, 0, 0}, 1, kCpuVendorCentaur, 0, 5, 4, 0, "WinChip"},
        {"other vendor", {"SomeVendorXY", 1, 0x0F11, kSse | kSse2, 0x80000001, k3dNow}, 4, 0,
         kSse | kSse2 | kMmxExt, 0xF, 1, 1, "Unknown"},
        {"no leaf 1", {"GenuineIntel", 0, 0x0F29, kSse, 0, 0}, 1, kCpuVendorIntel, 0, 0, 0, 0, "Pentium II"},
    };
    for (const Case& c : cases) {
        g_fake = &c.processor;
        CpuInfo info;
        // Filling the record with 0xAB means every field asserted below must have been written by
        // detection. That includes ticksPerSecond being cleared to 0 and name being empty.
        std::memset(&info, 0xAB, sizeof info);
        DetectCpuFrom(info, FakeCpuId, c.processors);
        EXPECT_STREQ(info.vendorText, c.processor.vendor) << c.name;
        EXPECT_EQ(info.vendor, c.vendor) << c.name;
        EXPECT_EQ(info.features, c.features) << c.name;
        EXPECT_EQ(info.family, c.family) << c.name;
        EXPECT_EQ(info.model, c.model) << c.name;
        EXPECT_EQ(info.stepping, c.stepping) << c.name;
        EXPECT_EQ(info.processorCount, c.processors) << c.name;
        EXPECT_EQ(info.ticksPerSecond, 0u) << c.name;
        EXPECT_STREQ(info.name, "") << c.name;
        EXPECT_STREQ(GetCpuName(info), c.cpuName) << c.name;
    }
}

TEST(CoreCpu, VendorFlagsAreBits24To27OfTheVersionWord)
{
    const FakeProcessor amd{"AuthenticAMD", 1, 0x0F29, 0, 0, 0};
    g_fake = &amd;
    CpuInfo info;
    DetectCpuFrom(info, FakeCpuId, 1);
    std::uint32_t word;
    // Reads four bytes starting at family. For this AMD processor, bits 24 to 27 of that word must
    // hold 2.
    std::memcpy(&word, &info.family, sizeof word);
    EXPECT_EQ(word & 0x0F000000, 0x2000000u);
}

TEST(CoreCpu, MeasuredRateTakesTheSecondSmallestOfTheLastFourRounds)
{
    struct Case {
        const char* name;
        std::uint64_t rounds[5];
        std::uint64_t rate;
    };
    // The first round is dropped, zeros are skipped, and the second smallest remaining value is
    // multiplied by 5. {500, 300, 400, 600} sorts to 300, 400, ..., giving 400·5 = 2000. {700,
    // 800} gives 800·5 = 4000. A lone 70 gives 350.
    const Case cases[] = {
        {"second smallest", {1, 500, 300, 400, 600}, 2000},
        {"first round dropped", {100, 500, 500, 500, 500}, 2500},
        {"tie of the smallest", {0, 300, 300, 900, 400}, 1500},
        {"zeros ignored", {0, 0, 700, 0, 800}, 4000},
        {"only one non-zero", {9, 0, 0, 70, 0}, 350},
        {"all zero", {5, 0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CpuTicksPerSecondFromRounds(c.rounds), c.rate) << c.name;
}

// Scripted clocks: the performance counter moves on by one microsecond with
// every read and the cycle counter runs at 2 GHz of it, except that in the
// given rounds a stall between the counter and the cycle reads (the
// measuring thread held up) adds cycles the counter did not see.
struct ScriptedClocks {
    static constexpr std::int64_t kFrequency = 1000000;
    static inline std::int64_t now = 0;
    static inline std::uint64_t stalled = 0;
    static inline int cycleReads = 0;
    // Numbers of the cycle reads that add a stall. Static state has to be reset before each
    // measurement.
    static inline std::vector<int> stallingReads;

    static std::int64_t Counter() { return ++now; }
    static std::uint64_t Cycles()
    {
        // The read counter is incremented before the lookup, so reads are numbered from 1. A
        // listed read adds 50,000,000 cycles that persist for every later read.
        if (std::find(stallingReads.begin(), stallingReads.end(), ++cycleReads) != stallingReads.end())
            stalled += 50000000;
        return static_cast<std::uint64_t>(now) * 2000 + stalled;
    }
};

TEST(CoreCpu, MeasurementTimesFiveRoundsOfAFifthOfASecond)
{
    struct Case {
        const char* name;
        std::vector<int> stallingReads;  // cycle reads, counted from 1; each round reads twice
    };
    const Case cases[] = {
        {"no stall", {}},
        {"the first round stalled", {2}},
        {"one later round stalled", {6}},
        {"three later rounds stalled", {4, 6, 8}},
    };
    for (const Case& c : cases) {
        ScriptedClocks::now = 0;
        ScriptedClocks::stalled = 0;
        ScriptedClocks::cycleReads = 0;
        ScriptedClocks::stallingReads = c.stallingReads;
        const std::uint64_t rate =
            MeasureCpuTicksPerSecond({ScriptedClocks::Counter, ScriptedClocks::kFrequency, ScriptedClocks::Cycles});
        // Five rounds each read the cycle counter twice.
        EXPECT_EQ(ScriptedClocks::cycleReads, 10) << c.name;
        // A round spans 200000 counts of 2000 cycles each, times five.
        const std::uint64_t exact = 200000ull * 2000 * 5;
        // A first-round stall is dropped, and one or two stalled later rounds still leave the
        // second smallest of the last four unstalled. With reads 4, 6 and 8, three later rounds
        // gain 50,000,000 cycles, so the second smallest is a stalled one.
        if (c.stallingReads.size() < 3) {
            EXPECT_EQ(rate, exact) << c.name;
        } else {
            EXPECT_EQ(rate, exact + 50000000ull * 5) << c.name << ": the second-smallest round counts";
        }
    }
}

TEST(CoreCpu, FirstRateFillsTheRecordOfThisProcessor)
{
    // The first call measures, and the second must return the same rate without measuring
    // differently.
    const std::uint64_t rate = GetCpuTicksPerSecond();
    ASSERT_GT(rate, 0u);
    EXPECT_EQ(GetCpuTicksPerSecond(), rate);
    const CpuInfo& info = GetCpuInfo();
    EXPECT_EQ(info.ticksPerSecond, rate);
    // When the platform reports a cycle-counter rate, that value is expected in place of the
    // measured one.
    if (const std::uint64_t reported = platform::ReportedCycleCounterRate()) {
        EXPECT_EQ(rate, reported);
    }
    EXPECT_EQ(std::strlen(info.vendorText), 12u);
    EXPECT_STREQ(info.name, GetCpuName(info));
    EXPECT_EQ(info.processorCount, platform::ProcessorCount());
    // Every x86-64 processor has SSE and SSE2.
    EXPECT_EQ(info.features & (kSse | kSse2 | kMmxExt), kSse | kSse2 | kMmxExt);
}

} // namespace
