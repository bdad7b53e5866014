// The platform clocks: the cycle counter rate the kernel reports, and the timer
// clock in 100-ns units.
#include "platform/clock/Clock.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// Creates the parent folders first, because the ofstream does not, and then writes the text as the
// whole file.
void WriteFile(const std::filesystem::path& path, const char* text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Two processor blocks with different clocks; the expected 2096040000 comes only from the first
// block's "cpu MHz" line, so the reader must stop at the first match.
const char* const kCpuInfo = "processor\t: 0\nvendor_id\t: SomeVendor\ncpu MHz\t\t: 2096.040\ncache size\t: 512 KB\n"
                             "\nprocessor\t: 1\ncpu MHz\t\t: 1000.000\n";

TEST(PlatformReportedCycleRate, ComesFromTheCounterRateOrAnUnscaledClock)
{
    // Each case builds a fake sysfs and procfs tree under a temporary root, and a rate of 0 means
    // no rate could be reported. For example, "2500000" kHz gives 2500000000 Hz, and "1.23456" MHz
    // gives 1234000 because digits past the third decimal are dropped rather than rounded.
    struct Case {
        const char* name;
        const char* tscKhz;   // null: no such file
        bool cpufreq;         // a frequency-scaling driver is present
        const char* cpuinfo;  // null: no such file
        std::uint64_t rate;
    };
    const Case cases[] = {
        {"counter rate wins", "2500000\n", true, kCpuInfo, 2500000000ull},
        {"clock of the first processor", nullptr, false, kCpuInfo, 2096040000ull},
        {"whole megahertz", nullptr, false, "cpu MHz : 3000\n", 3000000000ull},
        {"more than three decimals", nullptr, false, "cpu MHz : 1.23456\n", 1234000ull},
        {"scaled clock is not the counter's", nullptr, true, kCpuInfo, 0},
        {"no clock line", nullptr, false, "processor : 0\nflags : fpu\n", 0},
        {"clock line without a number", nullptr, false, "cpu MHz : unknown\n", 0},
        {"clock line without a colon", nullptr, false, "cpu MHz 2000\nother : 1\n", 0},
        {"empty counter file falls back", "", false, kCpuInfo, 2096040000ull},
        {"nothing reported", nullptr, false, nullptr, 0},
    };
    for (const Case& c : cases) {
        TempDir root;
        const auto cpu0 = root.Path() / "sys/devices/system/cpu/cpu0";
        std::filesystem::create_directories(cpu0);
        // A null tscKhz leaves the counter-rate file absent, while an empty string writes an empty
        // file; the "empty counter file falls back" case expects that file to be ignored in favour
        // of cpuinfo.
        if (c.tscKhz) WriteFile(cpu0 / "tsc_freq_khz", c.tscKhz);
        // Only the folder's presence matters here: with it and no counter rate, the cpuinfo clock
        // is refused because it may be scaled.
        if (c.cpufreq) std::filesystem::create_directories(cpu0 / "cpufreq");
        if (c.cpuinfo) WriteFile(root.Path() / "proc/cpuinfo", c.cpuinfo);
        // Passing the temporary root makes the function read the fake tree instead of the host's
        // own files.
        EXPECT_EQ(platform::ReportedCycleCounterRateUnder(root.Path().c_str()), c.rate) << c.name;
    }
}

TEST(PlatformTimerClock, RunsInHundredNanosecondUnitsAndCanBeAdvanced)
{
    // The counter readings bracket the timer-clock readings, so the timer
    // clock can only have seen less time, up to one unit of rounding.
    const std::int64_t counterBefore = platform::PerformanceCounter();
    // The timer readings sit inside the two counter readings, so the timer's elapsed time can
    // never exceed the counter's.
    const std::int64_t before = platform::TimerClock();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::int64_t elapsed = platform::TimerClock() - before;
    const std::int64_t counterElapsed = platform::PerformanceCounter() - counterBefore;
    // 20 ms expressed in timer units; at 10,000,000 units per second (100-ns units) this is
    // 200,000.
    EXPECT_GE(elapsed, 20 * platform::kTimerUnitsPerSecond / 1000);
    // Dividing by 100 treats counter ticks as nanoseconds, and the +1 allows for one unit of
    // rounding.
    EXPECT_LE(elapsed, counterElapsed / 100 + 1);

    const std::int64_t now = platform::TimerClock();
    // GE rather than EQ, because real time also passes between the two readings on top of the one
    // second added.
    platform::AdvanceTimerClock(platform::kTimerUnitsPerSecond);
    EXPECT_GE(platform::TimerClock() - now, platform::kTimerUnitsPerSecond);
}

} // namespace
