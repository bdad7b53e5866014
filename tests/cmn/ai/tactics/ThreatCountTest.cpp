// Threat sectors around a player: each on-ice player of the line-up, where
// he will be six updates on, sets his sector's bit in the sets whose radius
// he lies within; the player himself and empty places set nothing.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/tactics/ThreatCount.h"
#include "cmn/ai/team/TeamAI.h"
#include "cmn/ai/team/TeamLineup.h"

#include <gtest/gtest.h>

TEST(ThreatCount, SectorsBitsFallIntoTheSetsByRadius)
{
    CTeamAI team(1);
    CTeamLineup lineup(&team);
    AITest::Skater actor(3), ahead(21), right(22), behind(23), far(24);
    actor.PlacedBody().Place(0.0f, 0.0f, 0.0f);
    ahead.PlacedBody().Place(0.0f, 0.0f, 100.0f);     // sector 0, within 192
    right.PlacedBody().Place(500.0f, 0.0f, 0.0f);     // sector 2, within 864
    behind.PlacedBody().Place(0.0f, 0.0f, -1300.0f);  // sector 4, 1000 away six updates on
    behind.GetBody()->SetVelocity({0.0f, 0.0f, 50.0f});
    far.PlacedBody().Place(-3000.0f, 0.0f, 0.0f);
    lineup.SetOnIcePlayer(&ahead, 1);
    lineup.SetOnIcePlayer(&right, 2);
    lineup.SetOnIcePlayer(&behind, 4);
    lineup.SetOnIcePlayer(&far, 6);

    std::uint8_t sets[kThreatCountSets] = {0xFF, 0xFF, 0xFF};
    CountThreatsAround(&actor, &lineup, sets, 192.0f, 864.0f, 1920.0f);
    EXPECT_EQ(sets[0], 0x01);
    EXPECT_EQ(sets[1], 0x01 | 0x04);
    EXPECT_EQ(sets[2], 0x01 | 0x04 | 0x10);

    behind.GetBody()->SetVelocity({0.0f, 0.0f, 0.0f});
    lineup.SetOnIcePlayer(&actor, 3);
    CountThreatsAround(&actor, &lineup, sets, 192.0f, 720.0f, 1200.0f);
    EXPECT_EQ(sets[2], 0x01 | 0x04) << "standing 1300 behind, and not himself";
    CountThreatsAround(&actor, &lineup, sets, 192.0f, 500.0f, 500.0f);
    EXPECT_EQ(sets[1], 0x01) << "500 is not within 500";
}
