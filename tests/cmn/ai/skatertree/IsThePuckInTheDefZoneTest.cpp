// The puck-in-the-defensive-zone condition at either end of the rink.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/skatertree/IsThePuckInTheDefZone.h"
#include "cmn/ai/tables/ActorTables.h"

#include <gtest/gtest.h>

TEST(IsThePuckInTheDefZoneTest, ThePuckBeyondTheBlueLineOnTheOwnNetsSide)
{
    // The puck pointer is held through KeepGlobal because the test first clears it, where Evaluate
    // gives 0, and then points it at a test puck.
    AITest::KeepGlobal<tPuck*> puckPointer(g_aiPuck);
    AITest::Puck puck;
    AITest::Net negative(44, -4166.0f), positive(45, 4166.0f);
    AITest::Skater defender(2);
    const IsThePuckInTheDefZone condition;
    g_aiPuck = nullptr;
    defender.SetNets(&positive, &negative);
    EXPECT_EQ(condition.Evaluate(&defender), 0.0f) << "without a puck";
    g_aiPuck = &puck;
    struct Case {
        tNet* own;
        float z, expected;
    };
    // Each own net gets a puck deep in its zone (1), one at the line or at centre (0) and one at
    // the far end (0). The puck at -1324 giving 0 leaves the blue line itself outside the zone.
    const Case cases[] = {{&negative, -2000.0f, 1.0f}, {&negative, -1324.0f, 0.0f}, {&negative, 2000.0f, 0.0f},
                          {&positive, 2000.0f, 1.0f},  {&positive, -2000.0f, 0.0f}, {&positive, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        // SetNets takes the attacked net first and the own net second, so the other net goes
        // first.
        defender.SetNets(c.own == &negative ? &positive : &negative, c.own);
        puck.PlacedBody().Place(0.0f, 0.0f, c.z);
        EXPECT_EQ(condition.Evaluate(&defender), c.expected) << c.z;
    }
}
