// A player's bone table made as it comes onto the ice, with its render mode
// and per-play bytes, and destroyed as it leaves.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/actors/ActorBoneTable.h"
#include "cmn/anim/BoneTable.h"
#include "cmn/anim/PlayerAnimState.h"
#include "cmn/render/actortable/ActorRecord.h"

#include <gtest/gtest.h>

TEST(ActorBoneTable, OnTheIceThePlayerGetsItsTableOnceAndLosesItOnTheBench)
{
    InitBoneTables();
    ActorTable::Create();
    AITest::Skater skater(12);
    skater.SetRenderRecord(ActorTable::GetActor(12));
    PlayerAnimState head;
    head.LookAt({0.0f, 0.0f, 100.0f});
    skater.SetHeadLook(&head);
    skater.SetPerPlayBytes(255, 255);

    SetActorBoneTable(&skater);
    const BoneTable* table = BoneTable::Get(12);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(ActorTable::GetActor(12)->GetModeBits(), 2);
    EXPECT_EQ(skater.GetPerPlayByteBefore(), 0);
    EXPECT_EQ(skater.GetPerPlayByteAfter(), 0);
    EXPECT_EQ(head.GetMode(), PlayerAnimState::kModeOff);
    SetActorBoneTable(&skater);  // the table it has is kept
    EXPECT_EQ(BoneTable::Get(12), table);

    ReleaseActorBoneTable(&skater);
    EXPECT_EQ(BoneTable::Get(12), nullptr);
    EXPECT_EQ(skater.GetPerPlayByteBefore(), 255);
    EXPECT_EQ(skater.GetPerPlayByteAfter(), 255);
    ActorTable::Destroy();
    DestroyAllBoneTables();
}
