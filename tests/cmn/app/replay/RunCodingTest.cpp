// The run coding of replay frames: the opcode forms byte for byte, chunks
// and triples, and random frames coded and decoded back.
#include "cmn/app/replay/RunCoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Lays each 16-bit value out as two bytes, low byte first, so the frames handed to the coder are
// little-endian byte arrays; for example 0x0102 becomes 02 01.
Bytes FrameOf(const std::vector<std::uint16_t>& values)
{
    Bytes frame;
    for (std::uint16_t v : values) {
        frame.push_back(static_cast<std::uint8_t>(v));
        frame.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    return frame;
}

// Gives the coder room for twice the frame plus 64 bytes, then trims to the size it returns. A
// negative size (refused) fails the expectation and leaves an empty vector, so the later
// comparison fails instead of reading garbage.
Bytes Code(const Bytes& current, const Bytes& previous)
{
    Bytes out(current.size() * 2 + 64);
    const int size = REPLAY::CodeFrame(current.data(), static_cast<int>(current.size()), previous.data(),
                                       static_cast<int>(previous.size()), out.data(), static_cast<int>(out.size()));
    EXPECT_GE(size, 0);
    out.resize(static_cast<std::size_t>(size < 0 ? 0 : size));
    return out;
}

// The output buffer is sized to the expected frame. The decoder's success flag goes to good,
// separately from the bytes, so callers can check both.
Bytes Decode(const Bytes& coded, const Bytes& previous, std::size_t frameBytes, bool* good)
{
    Bytes out(frameBytes);
    *good = REPLAY::DecodeFrame(coded.data(), static_cast<int>(coded.size()), previous.data(),
                                static_cast<int>(previous.size()), out.data(), static_cast<int>(frameBytes));
    return out;
}

// The expected bytes show the code's forms. A byte of 0x40, 0x80 or 0xC0 plus n is a run of n
// unchanged, small-delta or raw values, and n of 0 means a 16-bit count follows. Below 0x40, a
// triple packs unchanged*16 + small*4 + large counts: 36 is two unchanged and one small.
TEST(RunCoding, CodesTheGivenRunsByteForByte)
{
    std::vector<std::uint16_t> hundred(100, 0x1234);
    std::vector<std::uint16_t> sixtyFour(64, 7);
    std::vector<std::uint16_t> sixtyThree(63, 7);
    std::vector<std::uint16_t> bigger64(64);
    for (int i = 0; i < 64; ++i)
        bigger64[i] = static_cast<std::uint16_t>(7 + 1000);
    struct Case {
        const char* what;
        std::vector<std::uint16_t> previous, current;
        Bytes coded;
    };
    // Small deltas are one signed byte: -127 codes as 0x81, while 128 already needs its raw two
    // bytes. 0xFFFF to 0x0001 counts as +2 because the difference wraps in 16 bits.
    const Case cases[] = {
        {"a frame identical to the last, 100 values", hundred, hundred, {0x40, 100, 0}},
        {"the third of three values grew by 1", {5, 6, 7}, {5, 6, 8}, {36, 1}},
        {"an unchanged run of exactly 64", sixtyFour, sixtyFour, {0x40, 64, 0}},
        {"an unchanged run of 63 fits the opcode", sixtyThree, sixtyThree, {0x40 | 63}},
        {"a small change wraps in 16 bits", {0xFFFF}, {0x0001}, {0x04, 2}},
        {"a change of 128 is large", {0}, {128}, {0x01, 128, 0}},
        {"a change of -127 is small", {200}, {73}, {0x04, 0x81}},
        {"values beyond the previous frame are raw", {}, {0x0102, 0x0304}, {0x02, 0x02, 0x01, 0x04, 0x03}},
        {"a long large run takes its own opcode", sixtyFour, bigger64, [] {
             // The raw run: 0xC0 with the 16-bit count 64, then 1007 (0x03EF) sixty-four times,
             // low byte first.
             Bytes b{0xC0, 64, 0};
             for (int i = 0; i < 64; ++i) {
                 b.push_back(static_cast<std::uint8_t>(1007));
                 b.push_back(static_cast<std::uint8_t>(1007 >> 8));
             }
             return b;
         }()},
        {"going back from small to unchanged starts a new triple", {1, 1, 1, 1}, {1, 2, 2, 2},
         // (1 unchanged, 3 small) packed: 16 + 12 = 28, then three deltas.
         {28, 1, 1, 1}},
        {"small then unchanged then small", {1, 1, 1}, {2, 1, 2}, {0x04, 1, 0x14, 1}},
        {"four unchanged and one small use two opcodes", {1, 1, 1, 1, 1}, {1, 1, 1, 1, 3}, {0x44, 0x81, 2}},
    };
    // SCOPED_TRACE names the case in any failure, since every case shares the same three checks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes previous = FrameOf(c.previous);
        const Bytes current = FrameOf(c.current);
        EXPECT_EQ(Code(current, previous), c.coded);
        bool good = false;
        // Decodes the expected bytes rather than the coder's output, so the decoder is checked
        // even when the coder gets a case wrong.
        EXPECT_EQ(Decode(c.coded, previous, current.size(), &good), current);
        EXPECT_TRUE(good);
    }
}

// A chunk that has classified 15 values ends at the next class change out of
// a changed run, even one that would not start a new triple.
TEST(RunCoding, AChunkOfFifteenValuesEndsAtAClassChange)
{
    // Sixteen deltas of +1 followed by a jump to 1000.
    std::vector<std::uint16_t> previous(17, 0);
    std::vector<std::uint16_t> current(17, 1);   // 16 small changes ...
    current[16] = 1000;                            // ... then a large one
    const Bytes coded = Code(FrameOf(current), FrameOf(previous));
    // 0x80|16 is one small run of sixteen, then the triple 0x01 holds one raw value: 1000 as E8
    // 03.
    Bytes expected{0x80 | 16};
    expected.insert(expected.end(), 16, 1);
    expected.insert(expected.end(), {0x01, 0xE8, 0x03});   // a new triple: (0, 0, 1) packed
    EXPECT_EQ(coded, expected);

    // Under 15 values the large run stays in the same triple.
    std::vector<std::uint16_t> shortPrevious(5, 0);
    // Here the four small values come as the run 0x84, and the 1000 follows as the raw run 0xC1
    // rather than as a 0x01 triple.
    std::vector<std::uint16_t> shortCurrent{1, 1, 1, 1, 1000};
    EXPECT_EQ(Code(FrameOf(shortCurrent), FrameOf(shortPrevious)), (Bytes{0x84, 1, 1, 1, 1, 0xC1, 0xE8, 0x03}));
}

TEST(RunCoding, RandomFramesDecodeToWhatWasCoded)
{
    // A fixed seed makes all 400 rounds repeat exactly.
    std::mt19937 random(19);
    for (int round = 0; round < 400; ++round) {
        // The two lengths, each 0 to 299, are drawn apart, so the current frame can be longer or
        // shorter than the previous one. Values past the previous frame are compared against 0.
        const int previousCount = static_cast<int>(random() % 300);
        const int count = static_cast<int>(random() % 300);
        std::vector<std::uint16_t> previous(static_cast<std::size_t>(previousCount));
        for (auto& v : previous)
            v = static_cast<std::uint16_t>(random());
        std::vector<std::uint16_t> current(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            const std::uint16_t old = i < previousCount ? previous[static_cast<std::size_t>(i)] : 0;
            // One value in four is unchanged, one in four moves by a small delta, and the other
            // half are random, so all three classes mix in long and short runs.
            switch (random() % 4) {
            case 0: current[static_cast<std::size_t>(i)] = old; break;
            // random() % 255 - 127 spans -127 to 127, the range a small delta holds.
            case 1: current[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(old + static_cast<int>(random() % 255) - 127); break;
            default: current[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(random()); break;
            }
        }
        const Bytes before = FrameOf(previous);
        const Bytes now = FrameOf(current);
        const Bytes coded = Code(now, before);
        bool good = false;
        // ASSERT stops at the first bad round and prints its number; the seed then replays it.
        ASSERT_EQ(Decode(coded, before, now.size(), &good), now) << "round " << round;
        ASSERT_TRUE(good);
    }
}

TEST(RunCoding, RefusesWhatDoesNotFitOrDoesNotDescribeTheFrame)
{
    const Bytes previous = FrameOf({1, 2, 3});
    const Bytes current = FrameOf({9000, 9001, 9002});
    // Three values that all jump need at least a triple byte and six raw bytes, so a 4-byte output
    // must be refused with -1.
    std::uint8_t small[4];
    EXPECT_EQ(REPLAY::CodeFrame(current.data(), 6, previous.data(), 6, small, sizeof small), -1);

    struct Case {
        const char* what;
        Bytes coded;
    };
    // Each case is decoded into a three-value (6-byte) frame. 0x42 ends after two of the three
    // values. 0x44 asks for four. 0xC3 promises three raw values but carries one. 0x40, 3 lacks
    // the count's second byte.
    const Case cases[] = {
        {"runs out of code", {0x42}},
        {"copies past the frame", {0x44}},
        {"copies past the previous frame", {0x40, 3, 0, 0x01, 0, 0}},
        {"a raw run without its values", {0xC3, 1, 0}},
        {"a 16-bit count cut short", {0x40, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // good starts true, so a decoder that never sets it also fails.
        bool good = true;
        // Only the past-the-previous-frame case is six bytes long; it gets a two-value previous
        // frame, which its unchanged run of 3 overruns.
        const Bytes shortPrevious = c.coded.size() == 6 ? FrameOf({1, 2}) : previous;
        Decode(c.coded, shortPrevious, 6, &good);
        EXPECT_FALSE(good);
    }
}

} // namespace
