// The world object slots of the players: three slots handed out in order,
// a player taking one only while his render record asks for it and outside
// game types 3 to 5, and giving it back with the record's bits set again.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/bodies/WorldObjectTable.h"
#include "cmn/league/gamedata/GameData.h"
#include "cmn/render/actortable/ActorRecord.h"

#include <gtest/gtest.h>

namespace {

// Each test starts and ends with an empty static table. Player 12 is tied to its render record,
// whose simulation flags the acquire and release read and write. The game data is kept so that
// league type changes do not leak into other tests.
class WorldObjectTableTest : public ::testing::Test {
protected:
    WorldObjectTableTest() : keepGameData_(g_gameData)
    {
        // The table is static, so clearing it here and in the destructor keeps slots held by one
        // test out of the next.
        CWorldObjectTable::Clear();
        player_.SetRenderRecord(&record_);
    }
    ~WorldObjectTableTest() override { CWorldObjectTable::Clear(); }

    AITest::KeepGlobal<GameData> keepGameData_;
    AITest::Skater player_{12};
    ActorRecord record_;
};

}  // namespace

TEST_F(WorldObjectTableTest, SlotsAreHandedOutInOrderUntilAllThreeAreHeld)
{
    AITest::Skater other(30);
    // Acquire hands out 0, 1 and 2 in turn, then -1 once all three are held. After slot 1 is
    // released, the next Acquire gets 1 again, and a Release of -1 leaves that freed slot free.
    EXPECT_EQ(CWorldObjectTable::Acquire(&other), 0);
    EXPECT_EQ(CWorldObjectTable::Acquire(&other), 1);
    EXPECT_EQ(CWorldObjectTable::Acquire(&other), 2);
    EXPECT_EQ(CWorldObjectTable::Acquire(&other), -1);
    CWorldObjectTable::Release(1);
    CWorldObjectTable::Release(-1);
    EXPECT_EQ(CWorldObjectTable::GetHolder(1), nullptr);
    EXPECT_EQ(CWorldObjectTable::Acquire(&player_), 1);
}

TEST_F(WorldObjectTableTest, APlayerTakesASlotWhileHisRecordAsksForOneAndGivesItBack)
{
    // With a fresh record the player takes slot 0, becomes its holder, and has kActorNotPlaced
    // cleared on its record.
    player_.AcquireWorldObjectSlot();
    EXPECT_EQ(player_.GetWorldObjectSlot(), 0);
    EXPECT_EQ(CWorldObjectTable::GetHolder(0), &player_);
    EXPECT_FALSE(record_.GetSimulationFlags() & kActorNotPlaced);
    player_.AcquireWorldObjectSlot();
    EXPECT_EQ(CWorldObjectTable::GetHolder(1), nullptr) << "with bit 10 clear no second slot is asked for";

    // kActorShown is cleared first to show that the release sets it and kActorNotPlaced back on
    // the record, as well as returning the player's slot to -1.
    record_.ClearSimulationFlagBits(kActorShown);
    player_.ReleaseWorldObjectSlot();
    EXPECT_EQ(player_.GetWorldObjectSlot(), -1);
    EXPECT_EQ(CWorldObjectTable::GetHolder(0), nullptr);
    EXPECT_EQ(record_.GetSimulationFlags() & (kActorNotPlaced | kActorShown), kActorNotPlaced | kActorShown);
}

TEST_F(WorldObjectTableTest, NoSlotIsTakenInGameTypesThreeToFiveOrWhenAllAreHeld)
{
    // League types 3, 4 and 5 each leave the player without a slot, even though every slot is
    // free.
    for (std::uint8_t type : {3, 4, 5}) {
        g_gameData.match.leagueType = type;
        player_.AcquireWorldObjectSlot();
        EXPECT_EQ(player_.GetWorldObjectSlot(), -1) << "game type " << int{type};
    }
    g_gameData.match.leagueType = 2;
    AITest::Skater other(30);
    // In type 2, with every slot held by another skater, the player gets -1 and its record stays
    // marked kActorNotPlaced.
    for (int i = 0; i < CWorldObjectTable::kSlotCount; ++i) CWorldObjectTable::Acquire(&other);
    player_.AcquireWorldObjectSlot();
    EXPECT_EQ(player_.GetWorldObjectSlot(), -1);
    EXPECT_TRUE(record_.GetSimulationFlags() & kActorNotPlaced);
}
