// The replayed character controller's channel list: its record of a count
// byte, 8-byte nodes and padding, what reads back from it, playback of two
// frames' channels weighted for their blend, and skipping a record.
#include "cmn/anim/AnimControllerFixture.h"

#include "cmn/app/framework/ReplayStream.h"
#include "cmn/app/replay/ReplayAnchorController.h"

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// What fills a frame before a record is written over it.
constexpr std::uint8_t kStale = 0xEB;
// A byte after a record, which a reader must reach next.
constexpr std::uint8_t kNextRecord = 0x5A;

// MakeCharacter builds the database_ that the controller under test and each recorder resolve
// animations from.
class ReplayChannels : public AnimControllerFixture {
protected:
    void SetUp() override
    {
        AnimControllerFixture::SetUp();
        MakeCharacter();
    }

    // The channel record of the nodes, followed by kNextRecord.
    Bytes Record(const std::vector<AnimNodeRecord>& nodes)
    {
        AnimBlendOutput output{};
        // The output holds pointers, so the copies must outlive WriteChannels.
        std::vector<AnimNodeRecord> held = nodes;
        for (AnimNodeRecord& node : held) output.nodes.Append(&node);
        // A separate recorder keeps controller_'s channels untouched by recording.
        ReplayAnchorController recorder(database_);
        recorder.TakeChannels(output, 1.0f);
        Bytes frame(200, kStale);
        REPLAY::StreamWriter writer(frame.data(), frame.data() + frame.size());
        const int size = recorder.WriteChannels(writer);
        EXPECT_EQ(size, writer.Written());
        // kNextRecord is written right after the channel record, so readers can show that they
        // stop exactly at its end.
        writer.Write(&kNextRecord, 1);
        frame.resize(static_cast<std::size_t>(writer.Written()));
        return frame;
    }
    std::vector<AnimNodeRecord> Leaves(int count)
    {
        std::vector<AnimNodeRecord> nodes;
        // The animation ids cycle 10, 11, 12, and each leaf gets weight 1 / count.
        for (int i = 0; i < count; ++i) nodes.push_back(Leaf(10 + i % 3, 1.0f / count, 0.0f, 0.5f));
        return nodes;
    }
    static REPLAY::StreamReader Reader(const Bytes& frame) { return {frame.data(), frame.data() + frame.size()}; }
    static std::uint8_t NextByte(REPLAY::StreamReader& reader)
    {
        std::uint8_t next = 0;
        reader.Read(&next, 1);
        return next;
    }
    static std::uint32_t Word(const Bytes& frame, std::size_t at)
    {
        // Little-endian; the top byte is cast to unsigned before the shift by 24 so it never moves
        // into an int's sign bit.
        return frame[at] | frame[at + 1] << 8 | frame[at + 2] << 16 | static_cast<std::uint32_t>(frame[at + 3]) << 24;
    }

    ReplayAnchorController controller_{database_};
};

TEST_F(ReplayChannels, ARecordIsTheCountAndEachNodesPackedFormPaddedWithZerosToSeventeenBytes)
{
    struct Case {
        int count;
        int size;
    };
    // The size is 1 count byte plus 8 per node, but never less than 17: 0 or 2 nodes give 17, 3
    // give 25 and 16 give 129.
    for (const Case c : {Case{0, 17}, Case{1, 17}, Case{2, 17}, Case{3, 25}, Case{16, 129}}) {
        SCOPED_TRACE(testing::Message() << c.count << " channels");
        const Bytes frame = Record(Leaves(c.count));
        ASSERT_EQ(frame.size(), static_cast<std::size_t>(c.size + 1));
        EXPECT_EQ(frame[0], c.count);
        EXPECT_EQ(ReplayAnchorController::ChannelRecordSize(c.count), c.size);
        // Each node's first word is its animation id.
        for (int i = 0; i < c.count; ++i) EXPECT_EQ(Word(frame, 1 + 8 * i), 10u + i % 3) << "channel " << i;
        // The padding is written as zeros over the kStale fill.
        for (int at = 1 + 8 * c.count; at < c.size; ++at) EXPECT_EQ(frame[at], 0) << "padding byte " << at;
    }

    // The node word: mirror in bit 0, weight x 32767 above it, the
    // fraction x 65535 in the upper half, both truncated.
    const Bytes frame = Record({Leaf(11, 0.5f, 0.0f, 0.25f, true)});
    // Traced: mirror = 1; 0.5 x 32767 = 16383.5, truncated to 16383, in bits 1-15; 0.25 x 65535 =
    // 16383.75, truncated to 16383, in bits 16-31.
    EXPECT_EQ(Word(frame, 5), 1u | 16383u << 1 | 16383u << 16);
}

TEST_F(ReplayChannels, ReadChannelsResolvesTheNodesScalesTheirWeightsAndZerosTheOffsets)
{
    AnimNodeRecord stand = Leaf(10, 0.5f, 0.1f, 0.25f, true);
    AnimNodeRecord reach = Leaf(11, 0.5f, 0.1f, 0.75f);
    AnimBlendOutput output{};
    output.nodes.Append(&stand);
    output.nodes.Append(&reach);
    output.rootValues[2] = 3.0f;
    // rootValues[2] becomes position offset [2] and rootValues[4] becomes rotation offset [1] when
    // channels are taken; reading channels sets both back to zero.
    output.rootValues[4] = 1.0f;
    controller_.TakeChannels(output, 1.0f);
    EXPECT_EQ(controller_.GetPositionOffset()[2], 3.0f);
    EXPECT_EQ(controller_.GetRotationOffset()[1], 1.0f);

    const Bytes frame = Record({stand, reach});
    REPLAY::StreamReader reader = Reader(frame);
    // Returns the bytes read: 1 + 2 x 8 = 17 for two channels.
    EXPECT_EQ(controller_.ReadChannels(reader, 0.5f), 17);
    ASSERT_EQ(controller_.GetActiveCount(), 4) << "the read channels join the two taken";
    EXPECT_EQ(controller_.GetPositionOffset()[2], 0.0f);
    EXPECT_EQ(controller_.GetRotationOffset()[1], 0.0f);

    const AnimNodeRecord& read = controller_.GetChannel(2);
    EXPECT_EQ(read.animation, database_.FindHandle(10));
    EXPECT_TRUE(read.mirror);
    EXPECT_EQ(read.chooser, nullptr);
    // The recorded weight 0.5 is scaled by the blend 0.5, and weight is set to the same value.
    EXPECT_NEAR(read.combinedWeight, 0.25f, 1e-4f) << "half the recorded weight";
    EXPECT_EQ(read.weight, read.combinedWeight);
    // The fraction comes back from its 16-bit form, 16383 / 65535, which is close to 0.25.
    EXPECT_NEAR(read.parameterFraction, 0.25f, 1e-4f);
    EXPECT_EQ(read.timeFraction, read.parameterFraction) << "a replayed node carries no travel";
    EXPECT_EQ(controller_.GetChannel(3).animation, database_.FindHandle(11));
    EXPECT_FALSE(controller_.GetChannel(3).mirror);

    // One channel reads 9 bytes and leaves its padding to the caller.
    const Bytes single = Record({stand});
    REPLAY::StreamReader singleReader = Reader(single);
    // One channel reads 1 + 8 = 9 bytes; the padding up to 17 must be skipped by the caller.
    EXPECT_EQ(controller_.ReadChannels(singleReader, 1.0f), 9);
}

TEST_F(ReplayChannels, PlaybackHoldsFrameAsChannelsThenFrameBsWeightedForTheBlend)
{
    const Bytes a = Record({Leaf(10, 1.0f, 0.0f, 0.5f)});
    const Bytes b = Record({Leaf(11, 0.5f, 0.0f, 0.5f), Leaf(12, 0.5f, 0.0f, 0.5f)});
    struct Case {
        float blend;
        std::vector<std::uint32_t> animations;
        std::vector<float> weights;
    };
    // A's weights are scaled by 1 - blend and B's by blend: at 0.25, A gives 1 x 0.75 and B gives
    // 0.5 x 0.25 = 0.125 each. At blend 1, A's channel stays with weight 0.
    const Case cases[] = {
        {0.25f, {10, 11, 12}, {0.75f, 0.125f, 0.125f}},
        {1.0f, {10, 11, 12}, {0.0f, 0.5f, 0.5f}},
        {1.0f / 131072.0f, {10}, {1.0f}},  // below 2^-16 frame B is only passed over
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "blend " << c.blend);
        REPLAY::StreamReader readerA = Reader(a);
        REPLAY::StreamReader readerB = Reader(b);
        controller_.PlaybackChannels(readerA, readerB, c.blend);
        ASSERT_EQ(controller_.GetActiveCount(), static_cast<int>(c.animations.size()));
        for (std::size_t i = 0; i < c.animations.size(); ++i) {
            EXPECT_EQ(controller_.GetChannel(static_cast<int>(i)).animation, database_.FindHandle(c.animations[i]));
            EXPECT_NEAR(controller_.GetChannel(static_cast<int>(i)).combinedWeight, c.weights[i], 1e-4f);
        }
        // Both readers must have passed the padding so that the next record starts where it
        // should.
        EXPECT_EQ(NextByte(readerA), kNextRecord) << "frame A read past its padding";
        EXPECT_EQ(NextByte(readerB), kNextRecord) << "frame B read past its padding";
    }
}

TEST_F(ReplayChannels, TwoFramesBeyondSixteenChannelsKeepTheFirstSixteenAndStillEndTheirRecords)
{
    const Bytes a = Record(Leaves(10));
    const Bytes b = Record(Leaves(10));
    REPLAY::StreamReader readerA = Reader(a);
    REPLAY::StreamReader readerB = Reader(b);
    // 10 + 10 channels exceed the 16 slots, so A's ten are kept and then B's first six.
    controller_.PlaybackChannels(readerA, readerB, 0.5f);
    EXPECT_EQ(controller_.GetActiveCount(), ReplayAnchorController::kChannelSlots);
    // B's sixth leaf has index 5, which gives clip 10 + 5 % 3 = 12.
    EXPECT_EQ(controller_.GetChannel(15).animation, database_.FindHandle(10 + 5 % 3)) << "frame B's sixth";
    EXPECT_EQ(NextByte(readerA), kNextRecord);
    EXPECT_EQ(NextByte(readerB), kNextRecord);
}

TEST_F(ReplayChannels, SkipChannelsPassesOverAWholeRecord)
{
    for (int count : {0, 1, 2, 5}) {
        SCOPED_TRACE(testing::Message() << count << " channels");
        const Bytes frame = Record(Leaves(count));
        REPLAY::StreamReader reader = Reader(frame);
        // Skipping consumes ChannelRecordSize(count) bytes, padding included, and adds no channel.
        controller_.SkipChannels(reader);
        EXPECT_EQ(reader.Consumed(), ReplayAnchorController::ChannelRecordSize(count));
        EXPECT_EQ(NextByte(reader), kNextRecord);
        EXPECT_EQ(controller_.GetActiveCount(), 0) << "skipping reads no channel";
    }
}

} // namespace
