// The update queue: counting, refusing when full, wrapping around, and a
// frame held until its slowest reader has passed it.
#include "cmn/app/input/UpdateQueue.h"

#include <gtest/gtest.h>

namespace {

// A frame is told apart by its usedLength byte, so the numbers must fit in eight bits; 107 is the
// largest used below.
INPUT::UpdateFrame FrameNumbered(int n)
{
    INPUT::UpdateFrame frame = {};
    frame.usedLength = static_cast<std::uint8_t>(n);
    return frame;
}

TEST(InputUpdateQueue, HoldsItsCapacityAndRefusesMore)
{
    // With room for three frames, a fourth Push is refused and HasRoom(1) stays false until a Pop.
    // Reset empties the queue again.
    INPUT::CUpdateQueue queue(3, 1);
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(queue.Peek(), nullptr);
    EXPECT_FALSE(queue.Pop());
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(queue.Push(FrameNumbered(n)));
    EXPECT_EQ(queue.Count(), 3);
    EXPECT_FALSE(queue.HasRoom(1));
    EXPECT_FALSE(queue.Push(FrameNumbered(4)));
    ASSERT_NE(queue.Peek(), nullptr);
    EXPECT_EQ(queue.Peek()->usedLength, 1);
    EXPECT_TRUE(queue.Pop());
    EXPECT_EQ(queue.Count(), 2);
    EXPECT_TRUE(queue.HasRoom(1));
    EXPECT_EQ(queue.Peek()->usedLength, 2);
    queue.Reset();
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(queue.Peek(), nullptr);
}

TEST(InputUpdateQueue, FramesComeOutInOrderAcrossTheWrap)
{
    INPUT::CUpdateQueue queue(2, 1);
    // The ring holds three slots: every round starts one further on.
    for (int n = 1; n <= 7; ++n) {
        ASSERT_TRUE(queue.Push(FrameNumbered(n)));
        ASSERT_TRUE(queue.Push(FrameNumbered(100 + n)));
        EXPECT_EQ(queue.Peek()->usedLength, n);
        queue.Pop();
        EXPECT_EQ(queue.Peek()->usedLength, 100 + n);
        queue.Pop();
        EXPECT_EQ(queue.Count(), 0);
    }
}

TEST(InputUpdateQueue, AFrameIsGivenBackWhenTheSlowestReaderPassesIt)
{
    // Two readers advance separately. A frame is freed, and Count falls, only once both readers
    // have passed it. AdvanceReader returns false for a reader with nothing left to read.
    INPUT::CUpdateQueue queue(2, 2);
    queue.Push(FrameNumbered(1));
    queue.Push(FrameNumbered(2));
    EXPECT_FALSE(queue.HasRoom(1));
    EXPECT_TRUE(queue.AdvanceReader(0));
    EXPECT_FALSE(queue.HasRoom(1));          // reader 1 still holds frame 1
    EXPECT_EQ(queue.PeekReader(0)->usedLength, 2);
    EXPECT_EQ(queue.PeekReader(1)->usedLength, 1);
    EXPECT_TRUE(queue.AdvanceReader(1));
    EXPECT_TRUE(queue.HasRoom(1));
    EXPECT_EQ(queue.Count(), 1);
    EXPECT_TRUE(queue.AdvanceReader(0));
    EXPECT_FALSE(queue.AdvanceReader(0));    // reader 0 has read everything
    EXPECT_EQ(queue.Count(), 1);
    EXPECT_TRUE(queue.AdvanceReader(1));
    EXPECT_EQ(queue.Count(), 0);
}

} // namespace
