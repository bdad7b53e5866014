// Replay streams: values at unaligned positions, zero padding to 4 bytes,
// and the frame's end, which writes cannot pass and reads see as zeros.
#include "cmn/app/framework/ReplayStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

TEST(ReplayStream, ValuesRoundTripAtAnyPositionWithZeroPadding)
{
    std::uint8_t frame[16];
    // Every byte starts as 0xEB, so any byte the writer touches stands out, and frame[8] still
    // holding 0xEB shows that Align wrote nothing past its padding.
    std::memset(frame, 0xEB, sizeof frame);
    REPLAY::StreamWriter writer(frame, frame + sizeof frame);
    const std::uint8_t kind = 7;
    const std::uint32_t word = 0x11223344;
    const std::int16_t half = -2;
    writer.Write(&kind, 1);
    writer.Write(&word, 4);
    writer.Write(&half, 2);
    // 1 + 4 + 2 leaves the writer at 7 bytes, so Align adds one zero byte at index 7 to reach the
    // next multiple of 4, giving 8.
    writer.Align();
    EXPECT_EQ(writer.Written(), 8);
    EXPECT_EQ(frame[7], 0) << "padding is zero";
    EXPECT_EQ(frame[8], 0xEB) << "nothing past the padding";

    // The reader's end is set at Written(), so the final Align lands exactly on the end and
    // nothing counts as an overrun.
    REPLAY::StreamReader reader(frame, frame + writer.Written());
    std::uint8_t k = 0;
    std::uint32_t w = 0;
    std::int16_t h = 0;
    reader.Read(&k, 1);
    reader.Read(&w, 4);
    reader.Read(&h, 2);
    reader.Align();
    EXPECT_EQ(k, kind);
    EXPECT_EQ(w, word);
    EXPECT_EQ(h, half);
    EXPECT_EQ(reader.Consumed(), 8);
    EXPECT_FALSE(reader.Overran());
}

TEST(ReplayStream, TheFrameEndStopsWritesAndReadsAsZeros)
{
    std::uint8_t frame[8] = {1, 2, 3, 4, 5, 6, 0xEB, 0xEB};
    // The writer may use only 6 bytes: the first word fills 0..3, and the second would need 4..7,
    // so it is refused whole and frame[4] keeps its 5.
    REPLAY::StreamWriter writer(frame, frame + 6);
    const std::uint32_t word = 0xAABBCCDD;
    writer.Write(&word, 4);
    writer.Write(&word, 4);
    EXPECT_TRUE(writer.Overflowed());
    EXPECT_EQ(writer.Written(), 4) << "the value that did not fit was not written";
    EXPECT_EQ(frame[4], 5);

    REPLAY::StreamReader reader(frame, frame + 6);
    reader.Skip(4);
    std::uint32_t read = 0xFFFFFFFF;
    // Only bytes 4 and 5 (values 5 and 6) lie inside the end; the other two bytes read as zero,
    // which the test expects as 0x0605.
    reader.Read(&read, 4);
    EXPECT_EQ(read, 0x0605u) << "the part inside, then zeros";
    EXPECT_TRUE(reader.Overran());
    reader.Read(&read, 4);
    EXPECT_EQ(read, 0u);
    // Consumed counts only bytes inside the frame, so it stops at 6 however much more is asked
    // for.
    EXPECT_EQ(reader.Consumed(), 6);

    // A default reader has no frame, so its first read already overruns and fills the target with
    // zeros.
    REPLAY::StreamReader none;
    none.Read(&read, 4);
    EXPECT_EQ(read, 0u);
    EXPECT_TRUE(none.Overran());
}

} // namespace
