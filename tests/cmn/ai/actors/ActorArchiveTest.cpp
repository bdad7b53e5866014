// The actors' member tables in the state archive: nothing before the tables
// are registered, the player's skating and own members written and read
// back in order, the coach's two nets, with every tag closed again.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/actors/Coach.h"
#include "cmn/ai/actors/CrowdGuy.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/core/archive/DebugArchive.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh fixture. The destructor releases the three tables, so a registration made
// in one test never reaches the next, and the first test really runs with nothing registered.
class ActorArchiveTest : public ::testing::Test {
protected:
    ~ActorArchiveTest() override
    {
        tCanSkate::ReleaseArchiveTable();
        tPlayer::ReleaseArchiveTable();
        tCoach::ReleaseArchiveTable();
    }

    // Registers the skating base's table before the player's and the coach's. The player test
    // expects the skating members to be written before the player's own.
    static void RegisterAll()
    {
        tCanSkate::RegisterArchiveTable();
        tPlayer::RegisterArchiveTable();
        tCoach::RegisterArchiveTable();
    }

    // A fresh archive for each test. It starts out writing; the tests switch it to reading with
    // SetMode once they have written.
    DebugArchive archive_{256, 0};
};

}  // namespace

// With no table registered, the skater, the coach and the crowd member each write nothing and
// leave no tag open.
TEST_F(ActorArchiveTest, NothingIsWrittenBeforeTheTablesAreRegistered)
{
    AITest::Skater skater(3);
    tCoach coach(42);
    tCrowdGuy crowd(41);
    skater.Archive(&archive_);
    coach.Archive(&archive_);
    crowd.Archive(&archive_);
    EXPECT_EQ(archive_.Used(), 0);
    EXPECT_EQ(archive_.TagDepth(), 0);
}

TEST_F(ActorArchiveTest, APlayerWritesItsSkatingMembersThenItsOwnAndReadsThemBack)
{
    RegisterAll();
    RegisterAll();  // once per run: a second registration changes nothing
    AITest::Skater skater(3);
    skater.SetEnergy(42.5f);
    skater.SetEnergyReserve(3.0f);
    skater.SetArchivedWords(2, -1);
    skater.SetResetFlag(1);
    skater.Archive(&archive_);
    // Worked size: the skating members take 8 * 4 = 32 bytes, the same 32 the referee writes alone
    // below. The player's own members add 3 * 4 + 2 + 4 = 18, for 50 bytes in all.
    EXPECT_EQ(archive_.Used(), 8 * 4 + 3 * 4 + 2 + 4);
    EXPECT_EQ(archive_.TagDepth(), 0);

    // Every archived value is overwritten before reading, so the values checked afterwards can
    // only have come from the archive.
    skater.SetEnergy(0.0f);
    skater.SetEnergyReserve(15.0f);
    skater.SetArchivedWords(0, 0);
    skater.SetResetFlag(0);
    // In read mode the same Archive call walks the tables in the same order and fills the members
    // back in.
    archive_.SetMode(DebugArchive::kModeRead, nullptr);
    skater.Archive(&archive_);
    EXPECT_EQ(skater.GetEnergy(), 42.5f);
    EXPECT_EQ(skater.GetEnergyReserve(), 3.0f);
    EXPECT_EQ(skater.GetLineChangeState(), 2);
    EXPECT_EQ(skater.GetBenchFlag(), -1);
    EXPECT_EQ(skater.GetResetFlag(), 1);
    EXPECT_EQ(skater.GetWorldObjectSlot(), -1);
}

TEST_F(ActorArchiveTest, TheSkatingMembersAloneAndTheCoachsNets)
{
    RegisterAll();
    AITest::Referee referee;
    referee.SetEnergy(64.0f);
    // ArchiveMembers writes only the skating members: 32 bytes, without the player's own part.
    referee.ArchiveMembers(&archive_);
    EXPECT_EQ(archive_.Used(), 32);

    AITest::Net negative(44, -4166.0f), positive(45, 4166.0f);
    g_aiNetTable[0] = &negative;
    g_aiNetTable[1] = &positive;
    tCoach coach(42);
    // With true, the attacked net comes from table slot 1 (z +4166) and the own net from slot 0.
    // With false, the two are swapped.
    coach.SetNets(true);
    EXPECT_EQ(coach.GetAttackedNet(), &positive);
    EXPECT_EQ(coach.GetOwnNet(), &negative);
    coach.Archive(&archive_);
    // The coach adds its two net pointers after the referee's 32 bytes, so the total is 32 + 2 *
    // sizeof(tNet*).
    EXPECT_EQ(archive_.Used(), 32 + 2 * static_cast<int>(sizeof(tNet*)));
    // The nets are swapped after writing, so the read below has to put the positive net back.
    coach.SetNets(false);
    EXPECT_EQ(coach.GetAttackedNet(), &negative);

    // The reads follow the write order, referee first and then coach, since each read consumes the
    // bytes in sequence.
    archive_.SetMode(DebugArchive::kModeRead, nullptr);
    referee.SetEnergy(1.0f);
    referee.ArchiveMembers(&archive_);
    coach.Archive(&archive_);
    EXPECT_EQ(referee.GetEnergy(), 64.0f);
    EXPECT_EQ(coach.GetAttackedNet(), &positive);
    // The global net table is emptied so later tests see no nets.
    g_aiNetTable[0] = g_aiNetTable[1] = nullptr;
}

// A plain test with no fixture: no tables are registered and no archive is used.
TEST(CoachAndCrowd, KindsNetsAndTheCrowdMembersReset)
{
    AITest::Net negative(44, -4166.0f);
    g_aiNetTable[0] = &negative;
    tCoach coach(43);
    tCrowdGuy crowd(41);
    EXPECT_EQ(coach.GetKind(), kActorKindCoach);
    EXPECT_EQ(crowd.GetKind(), kActorKindCrowd);
    EXPECT_FALSE(coach.HandTest());
    EXPECT_FALSE(crowd.HandTest());
    EXPECT_EQ(coach.GetAttackedNet(), nullptr);  // until its nets are set
    // Without any SetNets call, the crowd member takes both its nets from slot 0 when it is
    // constructed, unlike the coach.
    EXPECT_EQ(crowd.GetAttackedNet(), &negative);
    EXPECT_EQ(crowd.GetOwnNet(), &negative);
    crowd.Reset();
    EXPECT_EQ(crowd.GetStateCode(), 0);
    // Reset sets the crowd member's state code to 0 and its decision interval to 72.
    EXPECT_EQ(crowd.GetDecisionInterval(), 72.0f);
    g_aiNetTable[0] = nullptr;
}
