// The values the program fixes before its main function, checked against
// their table: the AI's unit factors bit for bit (each computed from the one
// before in single precision), the presentation's derived float and the
// franchise reference date. The tables of the other owners are constant
// data and compile here.
#include "cmn/ai/AIUnitFactors.h"
#include "cmn/anim/AnimStartValues.h"
#include "cmn/audio/AudioStartValues.h"
#include "cmn/core/CalendarDate.h"
#include "cmn/fe/FaceTextureTables.h"
#include "cmn/league/FranchiseReferenceDate.h"
#include "cmn/present/PresentStartValues.h"
#include "cmn/render/RenderStartValues.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

TEST(GfxStartValues, TheAIUnitFactorsHaveTheirExactBits)
{
    const struct {
        const char* name;
        float value;
        std::uint32_t bits;
    } factors[] = {
        {"metres per unit", kAIMetresPerUnit, 0x3BD013A9},
        {"updates per second", kAIUpdatesPerSecond, 0x41EFFFFF},
        {"velocity factor", kAIVelocityFactor, 0x3E43126E},
        {"inverse velocity factor", kAIInverseVelocityFactor, 0x40A7FAA0},
        {"acceleration factor", kAIAccelerationFactor, 0x40B6E146},
        {"inverse acceleration factor", kAIInverseAccelerationFactor, 0x3E332D79},
        {"gravity", kAIGravity, 0x3FDB7E1B},
    };
    for (const auto& f : factors) EXPECT_EQ(std::bit_cast<std::uint32_t>(f.value), f.bits) << f.name;
}

TEST(GfxStartValues, DerivedValuesFollowFromTheirSources)
{
    EXPECT_EQ(kPresentSecondValue, 24.0f);
    CalendarDate date;
    date.Set(kFranchiseReferenceDate.year, kFranchiseReferenceDate.month, kFranchiseReferenceDate.day);
    int year = 0, month = 0, day = 0;
    date.Split(&year, &month, &day, nullptr);
    EXPECT_EQ(year, 2005);
    EXPECT_EQ(month, 9);
    EXPECT_EQ(day, 7);
    EXPECT_EQ(date.Weekday(), 6) << "8 October 2005 was a Saturday";
}
