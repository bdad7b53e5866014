// Zone weights by the squared distance from the zone's point: the falloff
// from the inner radius, the zone's limit, the indexed radii and the choice
// by index.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/skaterterms/ZoneTerms.h"
#include "cmn/ai/tuning/AITuning.h"

#include <gtest/gtest.h>

namespace {

class ZoneTermsTest : public ::testing::Test {
protected:
    ZoneTermsTest()
    {
        g_aiTuning.zoneInnerRadius = 100.0f;
        g_aiTuning.zoneFalloff = 40000.0f;  // compared with the squared distance
    }
    float At(float distance, std::int32_t index)
    {
        actor_.PlacedBody().Place(distance, 0.0f, 0.0f);
        return ZoneWeight(zone_, &actor_, index);
    }

    AITest::KeepGlobal<CAITuning> tuning_{g_aiTuning};
    AITest::Skater actor_{2};
    ZoneFalloffRecord zone_{{0.0f, 0.0f, 0.0f}, 1000.0f, {{300.0f, 500.0f}, {0.0f, 100.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}}};
};

}  // namespace

TEST_F(ZoneTermsTest, FalloffRisesFromTheInnerRadiusAndStopsAtTheLimit)
{
    EXPECT_EQ(At(50.0f, 0), 0.0f) << "inside the inner radius";
    EXPECT_FLOAT_EQ(At(150.0f, 0), (22500.0f - 10000.0f) / (40000.0f * 40000.0f - 10000.0f));
    EXPECT_EQ(At(200.0f, 0), 1.0f) << "from the falloff value on";
    EXPECT_EQ(At(1000.0f, 0), 1.0f) << "at the limit";
    EXPECT_EQ(At(1000.5f, 0), 0.0f) << "beyond the limit";
}

TEST_F(ZoneTermsTest, IndexedRadiiAndTheChoiceByIndex)
{
    EXPECT_EQ(At(600.0f, 1), 1.0f) << "beyond the first pair's outer radius";
    EXPECT_EQ(At(400.0f, 1), 1.0f) << "inside it the falloff counts";
    EXPECT_EQ(At(50.0f, 1), 0.0f);
    EXPECT_EQ(At(5000.0f, 2), 1.0f) << "no limit for the indexed radii";
    EXPECT_EQ(At(400.0f, 5), 0.0f);
    EXPECT_EQ(At(400.0f, -1), 0.0f);
}
