// The player AI record's two frames: the own frame grows in depth towards the
// net the player attacks, the mirrored frame is the other team's view.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/playerai/PlayerAI.h"

#include <gtest/gtest.h>

TEST(PlayerAI, FramesFollowTheAttackedNet)
{
    AITest::Net south(44, -4166.0f), north(45, 4166.0f);
    AITest::Skater skater(7);
    PlayerAI record(&skater);
    EXPECT_EQ(record.GetPlayer(), &skater);
    skater.PlacedBody().Place(300.0f, 0.0f, 2000.0f);

    skater.SetNets(&north, &south);
    record.UpdateFrames();
    EXPECT_EQ(record.GetOwnFrameX(), -300.0f);
    EXPECT_EQ(record.GetOwnFrameZ(), 2000.0f);
    EXPECT_EQ(record.GetMirroredFrameX(), 300.0f);
    EXPECT_EQ(record.GetMirroredFrameZ(), -2000.0f);

    skater.SetNets(&south, &north);
    record.UpdateFrames();
    EXPECT_EQ(record.GetOwnFrameX(), 300.0f);
    EXPECT_EQ(record.GetOwnFrameZ(), -2000.0f);
    EXPECT_EQ(record.GetMirroredFrameX(), -300.0f);
    EXPECT_EQ(record.GetMirroredFrameZ(), 2000.0f);
}
