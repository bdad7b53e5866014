// The actor table's records: their numbering and defaults, and the presence
// mode that keeps only its low two bits and every other flag.
#include "cmn/render/actortable/ActorRecord.h"

#include <gtest/gtest.h>

TEST(ActorTable, RecordsAreNumberedBySlotAndStartShownNotPlaced)
{
    EXPECT_EQ(ActorTable::GetActor(3), nullptr);
    ActorTable::Create();
    ActorRecord* record = ActorTable::GetActor(46);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetIndex(), 46);
    EXPECT_EQ(record->GetSimulationFlags(), 0x460);
    EXPECT_EQ(record->GetHeightScale(), 1.0f);
    EXPECT_EQ(record->GetSimulationMatrix().m[2][2], 1.0f);
    ActorTable::Destroy();
    EXPECT_EQ(ActorTable::GetActor(46), nullptr);
}

TEST(ActorTable, TheModeBitsTakeTheLowTwoBitsOnly)
{
    ActorRecord record;
    record.SetModeBits(5);
    EXPECT_EQ(record.GetModeBits(), 1);
    EXPECT_EQ(record.GetSimulationFlags(), 0x460 | 0x100);
    record.SetModeBits(2);
    EXPECT_EQ(record.GetSimulationFlags(), 0x460 | 0x200);
    record.SetModeBits(0);
    EXPECT_EQ(record.GetSimulationFlags(), 0x460);
}
