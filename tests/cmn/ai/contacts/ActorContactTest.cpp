// The contact record: both actors, kind and value, the least first speed,
// the second actor's puck and the quadrant between them.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/contacts/ActorContact.h"
#include "cmn/ai/tables/ActorTables.h"

#include <gtest/gtest.h>

// The checker has no motion set, yet as the first actor it reads 0.05 while the victim, second,
// keeps its 0, so the floor applies only to the first speed.
TEST(ActorContact, AStandingCheckerCountsAsSlowlyMovingAndTheVictimAsItIs)
{
    AITest::KeepGlobal<tPuck*> puckPointer(g_aiPuck);
    AITest::Puck puck;
    g_aiPuck = &puck;
    // Slot 24 is the victim's, so secondCarriesPuck is 1 while the victim is second and 0 once the
    // checker (slot 3) takes that place.
    puck.SetCarrierSlot(24);
    AITest::Skater checker(3), victim(24);
    checker.PlacedBody().Place(0.0f, 0.0f, 0.0f);
    // From the checker at the origin, the victim lies 300 along x and only 100 along z, so the
    // larger x offset gives quadrant 1.
    victim.PlacedBody().Place(300.0f, 0.0f, 100.0f);

    CActorContact contact{};
    contact.Init(&checker, &victim, 7, 0x55);
    EXPECT_EQ(contact.first, &checker);
    EXPECT_EQ(contact.second, &victim);
    EXPECT_EQ(contact.kind, 7);
    EXPECT_EQ(contact.value, 0x55);
    EXPECT_EQ(contact.firstSpeed, 0.05f);
    EXPECT_EQ(contact.secondSpeed, 0.0f);
    EXPECT_EQ(contact.secondCarriesPuck, 1);
    EXPECT_EQ(contact.quadrant, 1);  // towards +x

    checker.PlacedBody().SetMotion(9.0f);
    victim.PlacedBody().SetMotion(0.01f);
    // From the victim at z = -400 the checker lies towards +z (quadrant 0); with the order swapped
    // at the next Init, the checker looks towards -z and gets quadrant 2.
    victim.PlacedBody().Place(0.0f, 0.0f, -400.0f);
    contact.Init(&victim, &checker, 2, 0);
    // The victim's 0.01 is below the 0.05 floor, so the first speed is raised, while the checker's
    // 9 passes through unchanged as the second speed.
    EXPECT_EQ(contact.firstSpeed, 0.05f);
    EXPECT_EQ(contact.secondSpeed, 9.0f);
    EXPECT_EQ(contact.secondCarriesPuck, 0);
    EXPECT_EQ(contact.quadrant, 0);  // towards +z
    contact.Init(&checker, &victim, 2, 0);
    EXPECT_EQ(contact.firstSpeed, 9.0f);
    EXPECT_EQ(contact.quadrant, 2);
}
