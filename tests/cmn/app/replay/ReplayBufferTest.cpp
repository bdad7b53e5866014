// The replay buffer: frames recorded and played back exactly across blocks
// and decoding banks, blending and discontinuities, recycling within the
// budget, cursors, the scratch and view modes, and refused frames.
#include "ReplayTestRecorders.h"

#include "cmn/app/framework/System.h"
#include "cmn/app/replay/ReplayBuffer.h"
#include "support/GuardedVorAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>

namespace {

using replaytest::FieldRecorder;
using replaytest::Fields;

constexpr int kCapacity = 256;
// 256 x 8 + 200, rounded up to a multiple of 16, is 2256 bytes: room for eight frames at full
// capacity. The same rule with capacity 2000 gives the 16208 that the match buffer test checks.
constexpr int kBlockSize = (kCapacity * 8 + 200 + 15) / 16 * 16;

// The fields both recorders held when a frame was recorded, and that frame's tick.
struct Recorded {
    Fields a;
    Fields b;
    int time;
};

class ReplayBufferTest : public ::testing::Test {
protected:
    void SetUp() override { TimeValue::SetTickRate(60); }

    void Make(int budget, int framePeriod = 1, int heapSize = 256 * 1024)
    {
        // The configuration fields, in order: holder, per-frame capacity, heap size, budget, frame
        // period, allocator.
        REPLAY::ReplayConfiguration configuration{&system.GetReplayHolder(), kCapacity, heapSize, budget, framePeriod, &allocator};
        buffer = std::make_unique<REPLAY::ReplayBuffer>(configuration);
        period = framePeriod;
    }

    void Record(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            a.Evolve(random);
            b.Evolve(random);
            // History keeps a copy of the fields before recording, so history[k] is the k-th
            // stored frame; time then moves on by the period, giving ticks 1, 1 + p, and so on.
            history.push_back({a.fields, b.fields, time});
            buffer->RecordFrame(system.GetReplayRecordList(), TimeValue(time, 0.0f));
            time += period;
        }
    }

    void Play(int ticks, float fraction = 0.0f)
    {
        buffer->PlaybackFrame(system.GetReplayRecordList(), TimeValue(ticks, fraction));
    }

    // The frame that playback handed as frame A (or B) is history[k].
    ::testing::AssertionResult ShowsA(std::size_t k) const { return Shows(a.shownA, b.shownA, k); }
    ::testing::AssertionResult ShowsB(std::size_t k) const { return Shows(a.shownB, b.shownB, k); }

    ::testing::AssertionResult Shows(const Fields& rowA, const Fields& rowB, std::size_t k) const
    {
        // Succeeds on a match with frame k; otherwise it looks for the frame that was actually
        // shown, so a failure names it.
        if (k < history.size() && rowA == history[k].a && rowB == history[k].b)
            return ::testing::AssertionSuccess();
        for (std::size_t i = 0; i < history.size(); ++i) {
            if (rowA == history[i].a && rowB == history[i].b)
                return ::testing::AssertionFailure() << "shows frame " << i << ", not " << k;
        }
        return ::testing::AssertionFailure() << "shows no recorded frame, not " << k;
    }

    int HeapAccounted() const
    {
        // Held bytes plus free bytes plus the delta coder's store should stay equal to the heap,
        // so any lost or doubly freed block changes the total.
        return buffer->GetHeldBytes() + buffer->GetTotalFree() + REPLAY::DeltaCoder::StoreSize(kCapacity);
    }

    SYSTEM::System system{"Match", SYSTEM::SystemDescription{}};
    FieldRecorder a{system, "A", 60};
    FieldRecorder b{system, "B", 7};   // ends off a multiple of 4: padded
    GuardedVorAllocator allocator;
    std::unique_ptr<REPLAY::ReplayBuffer> buffer;
    std::mt19937 random{2006};
    std::vector<Recorded> history;
    int time = 1;
    int period = 1;
};

TEST_F(ReplayBufferTest, EveryRecordedFrameComesBackAsItWasRecorded)
{
    // 200 KB holds all 150 frames, so nothing is recycled.
    Make(200 * 1024);
    Record(150);
    ASSERT_EQ(buffer->GetChainFrames(), 150);
    // Out of order, so blocks are decoded again into either bank.
    std::vector<std::size_t> order(history.size());
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    for (std::size_t k : order) {
        SCOPED_TRACE(testing::Message() << "frame " << k);
        Play(history[k].time);
        EXPECT_TRUE(ShowsA(k));
        // B is the next frame, or the newest frame itself when k is the last.
        EXPECT_TRUE(ShowsB(std::min(k + 1, history.size() - 1)));
        EXPECT_EQ(a.blend, 0.0f);
        EXPECT_EQ(buffer->GetLastPlayedFrame(), static_cast<int>(k));
    }
    // A's 60 fields take 120 bytes and B's 7 take 14, padded to 16.
    EXPECT_EQ(buffer->GetLargestFrame(), 60 * 2 + 8 * 2) << "first frames of blocks are raw";
    EXPECT_LT(buffer->GetSmallestFrame(), (60 * 2 + 8 * 2) / 4) << "the others code small";
}

TEST_F(ReplayBufferTest, FramesThatCodeLargerThanTheyAreStillComeBack)
{
    Make(200 * 1024);
    // Every field jumps every frame, up to the whole capacity.
    FieldRecorder wide(system, "Wide", (kCapacity - 60 * 2 - 8 * 2) / 2);
    for (int i = 0; i < 40; ++i) {
        for (std::uint16_t& value : wide.fields)
            value = static_cast<std::uint16_t>(random());
        Record(1);
        // The wide fields are stored in place of A's, because the check below compares
        // wide.shownA.
        history.back().a = wide.fields;   // check the wide row as A's
    }
    for (std::size_t k = 0; k < history.size(); ++k) {
        Play(history[k].time);
        EXPECT_EQ(wide.shownA, history[k].a) << "frame " << k;
    }
}

TEST_F(ReplayBufferTest, PlaybackBlendsBetweenTheFramesAroundTheTime)
{
    Make(200 * 1024, 2);
    Record(20);   // at ticks 1, 3, ..., 39
    struct Case {
        const char* what;
        int ticks;
        float fraction;
        std::size_t a, b;
        float blend;
    };
    // With period 2, frame n sits at tick 1 + 2n. Tick 10 falls halfway between frame 4 (tick 9)
    // and frame 5 (tick 11); tick 15.5 is 0.5 / 2 = 0.25 past frame 7, and frame 8 starts the
    // second block. Times outside the recording clamp with blend 0.
    const Case cases[] = {
        {"on a frame", 9, 0.0f, 4, 5, 0.0f},
        {"half way to the next", 10, 0.0f, 4, 5, 0.5f},
        {"a quarter of the way, across a block", 15, 0.5f, 7, 8, 0.25f},
        {"before the first frame", 0, 0.0f, 0, 1, 0.0f},
        {"after the newest", 45, 0.0f, 19, 19, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Play(c.ticks, c.fraction);
        EXPECT_TRUE(ShowsA(c.a));
        EXPECT_TRUE(ShowsB(c.b));
        EXPECT_FLOAT_EQ(a.blend, c.blend);
        EXPECT_FLOAT_EQ(b.blend, c.blend);
    }
}

TEST_F(ReplayBufferTest, PlayingPlaysTheRecordingFromItsStartAtThePlaybackTime)
{
    Make(200 * 1024, 2);
    Record(12);
    buffer->SetPlaying(true);
    // 12 frames x period 2 = 24 ticks.
    EXPECT_EQ(buffer->RecordedDuration(), TimeValue(24, 0.0f));
    struct Case {
        int playbackTicks;
        std::size_t a, b;
        float blend;
    };
    // Frame u of the recording sits at u x 2 ticks; at or past the end the
    // newest frame holds still.
    const Case cases[] = {{0, 0, 1, 0.0f}, {5, 2, 3, 0.5f}, {22, 11, 11, 0.0f}, {24, 11, 11, 0.0f}, {90, 11, 11, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "playback tick " << c.playbackTicks);
        buffer->SetPlaybackTime(TimeValue(c.playbackTicks, 0.0f));
        Play(1000);   // the time given is not used while playing
        EXPECT_TRUE(ShowsA(c.a));
        EXPECT_TRUE(ShowsB(c.b));
        EXPECT_FLOAT_EQ(a.blend, c.blend);
    }
}

TEST_F(ReplayBufferTest, PlaybackNeverBlendsAcrossADiscontinuity)
{
    Make(200 * 1024);
    Record(10);               // frames 0-9 at ticks 1-10
    buffer->SkipNext();       // marks frames 8 and 9
    Record(2);                // ticks 11 and 12 are not recorded
    EXPECT_EQ(buffer->GetChainFrames(), 10);
    Record(3);                // frames at ticks 13-15
    // The two unrecorded frames are dropped from history, so index 10 is the frame at tick 13.
    history.erase(history.begin() + 10, history.begin() + 12);

    Play(7, 0.5f);            // frames 6 and 7: unmarked, blended
    EXPECT_TRUE(ShowsA(6));
    EXPECT_TRUE(ShowsB(7));
    EXPECT_FLOAT_EQ(a.blend, 0.5f);
    for (float fraction : {0.0f, 0.5f}) {
        // A time on a marked frame (9, 10) or in the gap (12) jumps to the first frame after it,
        // without blending.
        for (int ticks : {9, 10, 12}) {
            SCOPED_TRACE(testing::Message() << "tick " << ticks << " + " << fraction);
            Play(ticks, fraction);
            EXPECT_TRUE(ShowsA(10)) << "the first frame after the marks";
            EXPECT_TRUE(ShowsB(10));
            EXPECT_EQ(a.blend, 0.0f);
        }
    }
}

TEST_F(ReplayBufferTest, TheOldestBlocksAreRecycledWithinTheBudget)
{
    const int budget = 6 * kBlockSize;
    // A budget of six blocks in a 64 KB heap forces recycling long before 600 frames.
    Make(budget, 1, 64 * 1024);
    const int heap = HeapAccounted();
    for (int i = 0; i < 600; ++i) {
        Record(1);
        ASSERT_LE(buffer->GetHeldBytes(), budget) << "after frame " << i;
        ASSERT_EQ(HeapAccounted(), heap) << "after frame " << i;
    }
    EXPECT_EQ(buffer->GetFramesRecorded(), 600);
    const int kept = buffer->GetChainFrames();
    // More than 32 frames (four blocks of eight) must survive recycling.
    EXPECT_GT(kept, 5 * 8 - 8);
    EXPECT_LT(kept, 600);
    // The newest frames are intact; time 1 now shows the oldest kept frame.
    for (std::size_t k = history.size() - static_cast<std::size_t>(kept); k < history.size(); ++k) {
        Play(history[k].time);
        ASSERT_TRUE(ShowsA(k));
    }
    // A time older than the oldest kept frame clamps to that frame.
    Play(1);
    EXPECT_TRUE(ShowsA(history.size() - static_cast<std::size_t>(kept)));
    EXPECT_EQ(a.blend, 0.0f);
}

TEST_F(ReplayBufferTest, AProtectedCursorKeepsItsFramesAfterTheyLeaveTheRecording)
{
    Make(6 * kBlockSize, 1, 64 * 1024);
    Record(30);
    // Only clip is protected; loose is not.
    REPLAY::Cursor* clip = buffer->OpenCursor(0, 20, true);
    REPLAY::Cursor* loose = buffer->OpenCursor(0, 5, false);
    ASSERT_TRUE(clip && loose);
    EXPECT_NE(clip->GetId(), loose->GetId());
    buffer->AttachCursor(clip, 19);        // frames 10-29
    buffer->AttachCursor(loose, 29);       // frames 0-4, in the oldest block only
    EXPECT_EQ(clip->GetStartFrame(), 10);
    EXPECT_EQ(clip->RangeFrames(), 20);
    const int heap = HeapAccounted();

    // Recording 200 more frames recycles old blocks. The unprotected cursor is closed with its
    // blocks, while the protected one keeps its frames, and the heap total is unchanged.
    Record(200);
    EXPECT_GT(buffer->GetRecycledBlocks(), 0);
    EXPECT_FALSE(loose->IsAttached()) << "closed when its blocks were recycled";
    EXPECT_TRUE(clip->IsAttached());
    EXPECT_EQ(HeapAccounted(), heap);

    buffer->SetMode(REPLAY::kReplayView, clip);
    // View mode plays the clip's 20 frames, which at period 1 last 20 ticks.
    EXPECT_EQ(buffer->RecordedDuration(), TimeValue(20, 0.0f));
    for (int u : {0, 7, 19}) {
        buffer->SetPlaybackTime(TimeValue(u, 0.0f));
        buffer->StepFrame(system.GetReplayRecordList(), TimeValue(5000, 0.0f));   // plays back in view mode
        EXPECT_TRUE(ShowsA(10 + static_cast<std::size_t>(u))) << "clip frame " << u;
    }
    // 30 + 200 frames; the StepFrame calls in view mode added none.
    EXPECT_EQ(buffer->GetFramesRecorded(), 230) << "viewing records nothing";

    // Closing the viewed cursor returns the buffer to record mode and frees the blocks it held.
    buffer->CloseCursor(clip);
    EXPECT_EQ(buffer->GetMode(), REPLAY::kReplayRecord);
    EXPECT_EQ(buffer->GetRecycledBlocks(), 0);
    EXPECT_EQ(HeapAccounted(), heap);
}

TEST_F(ReplayBufferTest, AWaitingCursorAttachesAtTheNextBlockAndAllThirtyTwoCanBeOpen)
{
    Make(200 * 1024);
    Record(3);
    // Opened at frame 3, inside the first block, the cursor waits for the next block start at
    // frame 8.
    REPLAY::Cursor* cursor = buffer->OpenCursor(2, 10, false);
    ASSERT_NE(cursor, nullptr);
    Record(4);       // frames 3-6: the second block starts at frame 8
    EXPECT_FALSE(cursor->IsAttached());
    Record(12);
    ASSERT_TRUE(cursor->IsAttached());
    EXPECT_EQ(cursor->GetStartFrame(), 8);
    EXPECT_EQ(cursor->RangeFrames(), 10);

    // One cursor is already open, so this fills the remaining slots; a 33rd open returns null
    // until one is closed.
    for (int i = 1; i < REPLAY::ReplayBuffer::kCursorCount; ++i)
        EXPECT_NE(buffer->OpenCursor(0, 1, false), nullptr);
    EXPECT_EQ(buffer->OpenCursor(0, 1, false), nullptr) << "a 33rd cursor";
    buffer->CloseCursor(cursor);
    EXPECT_NE(buffer->OpenCursor(0, 1, false), nullptr);
}

TEST_F(ReplayBufferTest, ScratchRecordingKeepsItsLastEightFramesApart)
{
    Make(200 * 1024);
    Record(20);
    buffer->SetMode(REPLAY::kReplayScratch, nullptr);
    ASSERT_EQ(buffer->GetMode(), REPLAY::kReplayScratch);
    Record(2);                // skipped
    // The scratch block holds eight frames, and the main chain stays at 20 frames.
    Record(12);               // history 22-33; the scratch block keeps 26-33
    EXPECT_EQ(buffer->GetChainFrames(), 20);
    for (std::size_t k = 26; k < 34; ++k) {
        Play(history[k].time);
        EXPECT_TRUE(ShowsA(k));
    }
    // Frame 23 was dropped from scratch, so playback clamps to the oldest frame scratch kept.
    Play(history[23].time);
    EXPECT_TRUE(ShowsA(26)) << "the four oldest are gone";

    buffer->SetMode(REPLAY::kReplayRecord, nullptr);
    Record(2);                // skipped again
    Record(3);                // history 36-38 join the recording after frame 19
    EXPECT_EQ(buffer->GetChainFrames(), 23);
    for (std::size_t k : {17, 18, 19}) {
        Play(history[k].time);
        EXPECT_TRUE(ShowsA(36)) << "frames 18 and 19 are marked: the gap is passed over from " << k;
    }
    // Frames 16 and 17 are unmarked and still blend.
    Play(history[16].time, 0.5f);
    EXPECT_TRUE(ShowsA(16));
    EXPECT_TRUE(ShowsB(17));
    Play(history[37].time);
    EXPECT_TRUE(ShowsA(37));
}

TEST_F(ReplayBufferTest, FramesAreDueOncePerPeriod)
{
    Make(200 * 1024, 2);
    // With period 2, frames are due at ticks 2 and 4 but not at 1 or 3.
    EXPECT_FALSE(buffer->IsFrameDue(TimeValue(1, 0.0f)));
    EXPECT_TRUE(buffer->IsFrameDue(TimeValue(2, 0.0f)));
    buffer->RecordFrame(system.GetReplayRecordList(), TimeValue(2, 0.0f));
    EXPECT_FALSE(buffer->IsFrameDue(TimeValue(3, 0.0f)));
    EXPECT_TRUE(buffer->IsFrameDue(TimeValue(4, 0.0f)));
}

// A recorder that writes one byte; its record is padded to 4.
class ByteRecorder : public REPLAY::Recorder {
public:
    // The period argument is 0; the record is bytes_ copies of value, padded to 4.
    ByteRecorder(SYSTEM::System& system, int bytes) : Recorder(system, "Bytes", 0), bytes_(bytes) {}
    void Record(REPLAY::StreamWriter& writer) override
    {
        std::vector<std::uint8_t> data(static_cast<std::size_t>(bytes_), value);
        writer.Write(data.data(), bytes_);
        writer.Align();
    }
    void Playback(REPLAY::StreamReader& a, REPLAY::StreamReader&, float) override
    {
        // The 0xCC prefill would show if Read left bytes unwritten. The record is 4 bytes, so the
        // last four of the 8 read lie past the frame and should come back as zeros, setting
        // Overran.
        shown.assign(static_cast<std::size_t>(a.Consumed() + 8), 0xCC);
        a.Read(shown.data(), 8);
        shown.resize(8);
        overran = a.Overran();
    }
    std::uint8_t value = 0x5A;
    std::vector<std::uint8_t> shown;
    bool overran = false;

private:
    int bytes_;
};

TEST(ReplayRecording, PaddingIsZeroAndFramesPastTheCapacityAreNotStored)
{
    TimeValue::SetTickRate(60);
    SYSTEM::System system("Match", SYSTEM::SystemDescription{});
    GuardedVorAllocator allocator;
    REPLAY::ReplayBuffer buffer({&system.GetReplayHolder(), kCapacity, 64 * 1024, 6 * kBlockSize, 1, &allocator});
    {
        ByteRecorder one(system, 1);
        for (int t = 1; t <= 3; ++t)
            buffer.RecordFrame(system.GetReplayRecordList(), TimeValue(t, 0.0f));
        buffer.PlaybackFrame(system.GetReplayRecordList(), TimeValue(2, 0.0f));
        EXPECT_EQ(one.shown, (std::vector<std::uint8_t>{0x5A, 0, 0, 0, 0, 0, 0, 0}))
            << "padding and what lies past the frame read as zeros, not the heap's fill";
        EXPECT_TRUE(one.overran);
        // One byte padded to 4.
        EXPECT_EQ(buffer.GetLargestFrame(), 4);
    }
    // The one-byte recorder has been destroyed, so this record of 257 bytes is the whole frame; it
    // exceeds the 256-byte capacity, and the frame is not stored.
    ByteRecorder tooMany(system, kCapacity + 1);
    buffer.RecordFrame(system.GetReplayRecordList(), TimeValue(4, 0.0f));
    EXPECT_EQ(buffer.GetFramesRecorded(), 3);
}

TEST(ReplayRecording, WithoutItsHeapTheBufferRecordsNothing)
{
    TimeValue::SetTickRate(60);
    SYSTEM::System system("Match", SYSTEM::SystemDescription{});
    replaytest::FieldRecorder recorder(system, "A", 10);
    GuardedVorAllocator allocator;
    // The 64 KB heap cannot come from an allocator whose largest block is 1024, so the buffer has
    // no heap and both record and playback do nothing.
    allocator.SetLargestBlock(1024);
    auto buffer = std::make_unique<REPLAY::ReplayBuffer>(
        REPLAY::ReplayConfiguration{&system.GetReplayHolder(), kCapacity, 64 * 1024, 6 * kBlockSize, 1, &allocator});
    EXPECT_FALSE(buffer->HasHeap());
    buffer->RecordFrame(system.GetReplayRecordList(), TimeValue(1, 0.0f));
    buffer->PlaybackFrame(system.GetReplayRecordList(), TimeValue(1, 0.0f));
    EXPECT_EQ(recorder.playbacks, 0);
    EXPECT_EQ(buffer->GetFramesRecorded(), 0);

    // The buffer's destructor clears the holder's recorder when it points at that buffer.
    system.GetReplayHolder().recorder = buffer.get();
    buffer.reset();
    EXPECT_EQ(system.GetReplayHolder().recorder, nullptr) << "a destroyed buffer leaves the holder";
}

TEST(ReplayRecording, TheMatchBufferHasTheMatchSizes)
{
    TimeValue::SetTickRate(60);
    SYSTEM::System system("Match", SYSTEM::SystemDescription{});
    GuardedVorAllocator allocator;
    REPLAY::ReplayBuffer buffer(REPLAY::MatchReplayConfiguration(&system.GetReplayHolder(), &allocator));
    ASSERT_TRUE(buffer.HasHeap());
    // 2000 x 8 + 200 = 16200, rounded up to 16208.
    EXPECT_EQ(buffer.GetBlockSize(), 16208);
    EXPECT_EQ(buffer.GetBudget(), 1747626);
    EXPECT_EQ(buffer.GetPeriod(), 2);
    // The match buffer's held bytes, free bytes and coder store add up to its 0x500000-byte heap.
    EXPECT_EQ(buffer.GetHeldBytes() + buffer.GetTotalFree() + REPLAY::DeltaCoder::StoreSize(2000), 0x500000);
    EXPECT_EQ(REPLAY::DeltaCoder::StoreSize(2000), 42304);
    EXPECT_EQ(REPLAY::DeltaCoder::StoreSize(5000), 105296);
}

} // namespace
