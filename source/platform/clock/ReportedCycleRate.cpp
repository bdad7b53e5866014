// The time-stamp counter rate as the kernel reports it. A sysfs "tsc_freq_khz"
// is the counter's own rate. Otherwise "cpu MHz" of /proc/cpuinfo is taken,
// but only where no frequency-scaling driver exists: with one, that figure is
// the core's current clock, which the counter does not follow.
#include "platform/clock/Clock.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace platform {

namespace {

// Reads the start of a text file (the first processor's block is enough of
// /proc/cpuinfo); false when it cannot be read.
bool ReadFileStart(const std::string& path, std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return false;
    text.resize(1 << 16);
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
    return true;
}

// A decimal number with an optional fraction, scaled by 1000 (so MHz gives
// kHz); digits only, independent of the locale. 0 when there is none.
std::uint64_t ParseThousandths(const char* text)
{
    while (*text == ' ' || *text == '\t') ++text;
    std::uint64_t whole = 0;
    bool any = false;
    for (; *text >= '0' && *text <= '9'; ++text, any = true) {
        if (whole > 1000000000) return 0;
        whole = whole * 10 + static_cast<std::uint64_t>(*text - '0');
    }
    if (!any) return 0;
    std::uint64_t fraction = 0;
    int digits = 0;
    if (*text == '.') {
        for (++text; *text >= '0' && *text <= '9' && digits < 3; ++text, ++digits)
            fraction = fraction * 10 + static_cast<std::uint64_t>(*text - '0');
    }
    for (; digits < 3; ++digits) fraction *= 10;
    return whole * 1000 + fraction;
}

std::uint64_t CpuInfoMhzAsHz(const char* cpuinfo)
{
    for (const char* line = cpuinfo; line && *line; line = std::strchr(line, '\n')) {
        if (*line == '\n') ++line;
        if (std::strncmp(line, "cpu MHz", 7) != 0) continue;
        const char* colon = std::strchr(line, ':');
        const char* end = std::strchr(line, '\n');
        if (!colon || (end && colon > end)) return 0;
        return ParseThousandths(colon + 1) * 1000;
    }
    return 0;
}

} // namespace

std::uint64_t ReportedCycleCounterRateUnder(const char* rootFolder)
{
    const std::string root = rootFolder;
    std::string text;
    if (ReadFileStart(root + "/sys/devices/system/cpu/cpu0/tsc_freq_khz", text)) {
        const std::uint64_t khz = ParseThousandths(text.c_str()) / 1000;
        if (khz) return khz * 1000;
    }
    struct stat info;
    if (stat((root + "/sys/devices/system/cpu/cpu0/cpufreq").c_str(), &info) == 0) return 0;

    if (!ReadFileStart(root + "/proc/cpuinfo", text)) return 0;
    return CpuInfoMhzAsHz(text.c_str());
}

std::uint64_t ReportedCycleCounterRate()
{
    return ReportedCycleCounterRateUnder("");
}

} // namespace platform
