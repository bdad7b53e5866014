// The cue registers and the player-role table: the pair latch, the incident
// and penalty registers and the guarded role entries.
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/cues/CueRegisters.h"

#include <gtest/gtest.h>

namespace {

// The cues_ member is constructed before the constructor body runs, so it sees the registers as
// they were before the body zeroes them; each test then starts with every register 0, the pair
// latch included.
class CueRegistersTest : public ::testing::Test {
protected:
    CueRegistersTest() { g_cueRegisters = {}; }

    AITest::KeepGlobal<CueRegisters> cues_{g_cueRegisters};
};

}  // namespace

TEST_F(CueRegistersTest, CuePairLatchHoldsOffUnforcedPairs)
{
    SetCuePair(3, 24, 1);
    EXPECT_EQ(g_cueRegisters.cuePair[0], 3);
    EXPECT_EQ(g_cueRegisters.cuePair[1], 24);
    SetCuePair(5, 25, 0);  // latched: ignored
    EXPECT_EQ(g_cueRegisters.cuePair[0], 3);
    // A negative slot leaves both pair entries untouched, though the forced call still sets the
    // latch.
    SetCuePair(-1, 25, 1);  // forced, but a slot is missing: only the latch changes
    EXPECT_EQ(g_cueRegisters.cuePair[1], 24);
    EXPECT_EQ(g_cueRegisters.cuePairLatch, 1);
    SetCuePair(6, 26, 0);
    EXPECT_EQ(g_cueRegisters.cuePair[0], 3);
    // Clearing the latch lets an unforced pair through, and that unforced write leaves the latch
    // at 0.
    g_cueRegisters.cuePairLatch = 0;  // as the role table's builder does
    SetCuePair(6, 26, 0);
    EXPECT_EQ(g_cueRegisters.cuePair[0], 6);
    EXPECT_EQ(g_cueRegisters.cuePairLatch, 0);
}

TEST_F(CueRegistersTest, IncidentAndPenaltyRegisters)
{
    SetIncidentSlot(7);
    SetIncidentPair(8, 29);
    EXPECT_EQ(g_cueRegisters.incidentPair[0], 7);
    EXPECT_EQ(g_cueRegisters.incidentPair[1], 8);
    EXPECT_EQ(g_cueRegisters.incidentPartner, 29);
    // SetIncidentPair sets the partner but not its copy, while SetIncidentPartner sets both.
    EXPECT_EQ(g_cueRegisters.incidentPartnerCopy, 0);
    SetIncidentPartner(30);
    EXPECT_EQ(g_cueRegisters.incidentPartner, 30);
    EXPECT_EQ(g_cueRegisters.incidentPartnerCopy, 30);

    // The setter returns the value it stores, -1 included.
    EXPECT_EQ(SetPenaltyBoxCue(12), 12);
    EXPECT_EQ(GetPenaltyBoxCue(), 12);
    EXPECT_EQ(SetPenaltyBoxCue(-1), -1);
    EXPECT_EQ(GetPenaltyBoxCue(), -1);

    SetLastPenaltyCue(4, 0x25, 22, 99);
    EXPECT_EQ(g_cueRegisters.lastPenalizedSlot, 4);
    // 0x25 is 37, and its low five bits, 0x25 & 0x1F, give 5.
    EXPECT_EQ(g_cueRegisters.lastPenaltyKind, 5);  // five bits
    EXPECT_EQ(g_cueRegisters.lastPenaltyOtherSlot, 22);
    EXPECT_EQ(g_cueRegisters.lastPenaltyExtra, 99);
}

// Valid indices run from 0 to 133: 133 is stored, while 134 and -1 are ignored on write and read
// back as unset.
TEST_F(CueRegistersTest, RoleTableIgnoresIndicesOutsideIt)
{
    ResetPlayerRoleTable();
    EXPECT_EQ(GetPlayerRole(0), kPlayerRoleUnset);
    SetPlayerRole(133, 17);
    EXPECT_EQ(GetPlayerRole(133), 17);
    SetPlayerRole(134, 5);
    SetPlayerRole(-1, 5);
    EXPECT_EQ(GetPlayerRole(134), kPlayerRoleUnset);
    EXPECT_EQ(GetPlayerRole(-1), kPlayerRoleUnset);
    ResetPlayerRoleTable();
    EXPECT_EQ(GetPlayerRole(133), kPlayerRoleUnset);
}
