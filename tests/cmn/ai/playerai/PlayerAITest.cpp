// The player AI record's two frames: the own frame grows in depth towards the
// net the player attacks, the mirrored frame is the other team's view; and
// whether a check pair is in range by the two players' threat sectors.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/playerai/PlayerAI.h"
#include "cmn/ai/tuning/AITuning.h"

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

TEST(PlayerAI, ACheckPairIsInRangeBySectorsAndDistance)
{
    // Both head for +z: the other, ahead of the player, lies in his sector
    // 0; the player lies in the other's sector 4.
    AITest::KeepGlobal<CAITuning> tuning(g_aiTuning);
    g_aiTuning.engageRange = 1.2f;  // a reach of 2304
    AITest::Skater player(3), other(23);
    PlayerAI record(&player), otherRecord(&other);
    other.SetPlayerAI(&otherRecord);
    struct Case {
        const char* name;
        float distance;
        std::uint8_t middle, outer, otherMiddle, otherOuter;
        bool expected;
    };
    const Case cases[] = {
        {"in his middle set", 100.0f, 0x01, 0, 0, 0, true},
        {"another sector of his middle set", 100.0f, 0x02, 0, 0, 0, false},
        {"close, outer sets only", 1000.0f, 0, 0x01, 0, 0x10, false},
        {"past 1920, his outer set", 2000.0f, 0, 0x01, 0, 0, true},
        {"past 1920, the other's middle set", 2000.0f, 0, 0, 0x10, 0, true},
        {"past 1920, the other's outer set", 2000.0f, 0, 0, 0, 0x10, false},
        {"past the reach, the other's outer set", 2400.0f, 0, 0, 0, 0x10, true},
        {"past the reach, the other's middle set", 2400.0f, 0, 0, 0x10, 0, false},
        {"past the reach, his outer set", 2400.0f, 0, 0x01, 0, 0, true},
    };
    for (const Case& c : cases) {
        other.PlacedBody().Place(0.0f, 0.0f, c.distance);
        record.SetThreatOctants(1, c.middle);
        record.SetThreatOctants(2, c.outer);
        otherRecord.SetThreatOctants(1, c.otherMiddle);
        otherRecord.SetThreatOctants(2, c.otherOuter);
        EXPECT_EQ(IsCheckPairInRange(record, &other), c.expected) << c.name;
    }
    other.SetPlayerAI(nullptr);
    other.PlacedBody().Place(0.0f, 0.0f, 2400.0f);
    record.SetThreatOctants(2, 0);
    EXPECT_FALSE(IsCheckPairInRange(record, &other)) << "the other without a record";
}
