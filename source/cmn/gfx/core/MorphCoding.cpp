// The morph values' run-length coder and decoder.
#include "cmn/gfx/core/MorphCoding.h"

#include "cmn/core/MemHelpers.h"

#include <cstring>

namespace ZkglRend {

namespace {

// A run, repeat or literal, holds at most 128 values, so its length minus one fits in the control
// byte's low 7 bits; bit 0x80 marks a literal run.
constexpr std::uint32_t kLongestRun = 128;
constexpr std::uint8_t kLiteralRun = 0x80;

// Whether values i and j are equal; the value after the last equals none, so
// the last value never starts a repeat.
bool SameValue(const std::uint8_t* values, std::uint32_t count, int width, std::uint32_t i, std::uint32_t j)
{
    // Checking j first keeps the comparison inside the count values.
    return j < count && std::memcmp(values + std::size_t(i) * width, values + std::size_t(j) * width,
                                    static_cast<std::size_t>(width)) == 0;
}

} // namespace

RunLengthSize EncodeRunLength(const std::uint8_t* values, std::uint32_t count, int width, std::uint8_t* controls,
                              std::uint8_t* coded)
{
    RunLengthSize size{0, 0};
    // Writes a control byte and the taken values only into outputs that are not null, but always
    // advances both counts, so a counting pass and a writing pass give the same sizes.
    const auto emit = [&](std::uint8_t control, std::uint32_t first, std::uint32_t taken) {
        if (controls) controls[size.controls] = control;
        if (coded) {
            MemCopy(coded + std::size_t(size.values) * width, values + std::size_t(first) * width,
                    std::size_t(taken) * width);
        }
        ++size.controls;
        size.values += taken;
    };
    // Example: A A A B C C gives a repeat (control 2, value A), then a literal (control 0x80,
    // value B) that stops because C starts a repeat, then a repeat (control 1, value C): 3
    // controls and 3 values.
    for (std::uint32_t i = 0; i < count;) {
        std::uint32_t run = 1;
        if (SameValue(values, count, width, i, i + 1)) {
            while (run < kLongestRun && SameValue(values, count, width, i, i + run)) ++run;
            // A repeat stores its value once, and run - 1 is at most 127, so bit 0x80 stays clear.
            emit(static_cast<std::uint8_t>(run - 1), i, 1);
        } else {
            // A literal run stops before a value that starts a repeat.
            while (run < kLongestRun && i + run < count && !SameValue(values, count, width, i + run, i + run + 1)) ++run;
            emit(static_cast<std::uint8_t>((run - 1) | kLiteralRun), i, run);
        }
        i += run;
    }
    return size;
}

std::int64_t DecodeRunLength(const std::uint8_t* controls, std::uint32_t controlCount, const std::uint8_t* coded,
                             std::uint32_t codedCount, int width, std::uint8_t* out, std::uint64_t capacity)
{
    std::uint64_t produced = 0;
    std::uint32_t next = 0;
    for (std::uint32_t c = 0; c < controlCount; ++c) {
        const bool literal = (controls[c] & kLiteralRun) != 0;
        const std::uint32_t run = (controls[c] & 0x7F) + 1u;
        const std::uint32_t taken = literal ? run : 1;
        // Each earlier run is checked the same way, so next never exceeds codedCount and the
        // subtraction cannot wrap.
        if (taken > codedCount - next) return -1;
        // With a null out the room is 0, so nothing is copied and only the count grows.
        const std::uint64_t room = out && produced < capacity ? capacity - produced : 0;
        const std::uint32_t written = room < run ? static_cast<std::uint32_t>(room) : run;
        for (std::uint32_t i = 0; i < written; ++i) {
            const std::uint32_t from = literal ? next + i : next;
            MemCopy(out + (produced + i) * width, coded + std::size_t(from) * width, static_cast<std::size_t>(width));
        }
        // Produced counts the whole run even when capacity cut the copy, so the result still gives
        // the full decoded length.
        produced += run;
        next += taken;
    }
    return static_cast<std::int64_t>(produced);
}

} // namespace ZkglRend
