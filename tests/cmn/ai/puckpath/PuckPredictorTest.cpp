// The puck predictor's path look-ups (clamped to its last point, the first
// point near a place) and the release of its board pieces.
#include "cmn/ai/puckpath/PuckPredictor.h"

#include <gtest/gtest.h>

using ZK::Math::Vector3;

namespace {

std::int32_t g_releasedPieces = 0;

class CountedPiece final : public BoundarySurface {
public:
    ~CountedPiece() override { ++g_releasedPieces; }
    bool Reaches(const Vector3&, const Vector3&) const override { return false; }
    bool Accepts(const Vector3&, const Vector3&) const override { return false; }
    Vector3 NormalAt(const Vector3&) const override { return {1.0f, 0.0f, 0.0f}; }
    float Intersect(const Vector3&, const Vector3&, Vector3*) const override { return -1.0f; }
};

// A predictor whose path runs along z, 10 a step, and which can be given
// pieces.
class TestPredictor : public CPuckPredictor {
public:
    TestPredictor()
    {
        for (std::int32_t i = 0; i < kPathLength; ++i) path_[i] = {0.0f, 6.0f, 10.0f * static_cast<float>(i)};
    }
    void AddPiece(std::int32_t i) { pieces_[i] = new CountedPiece; }
    bool HasPiece(std::int32_t i) const { return pieces_[i] != nullptr; }
};

class PuckPredictorTest : public ::testing::Test {
protected:
    PuckPredictorTest() : saved_(g_puckPredictor)
    {
        g_puckPredictor = &predictor_;
        g_releasedPieces = 0;
    }
    ~PuckPredictorTest() override { g_puckPredictor = saved_; }

    CPuckPredictor* saved_;
    TestPredictor predictor_;
};

}  // namespace

TEST_F(PuckPredictorTest, PredictedPointsClampToTheLast)
{
    EXPECT_EQ(GetPredictedPuckPoint(0).z, 0.0f);
    EXPECT_EQ(GetPredictedPuckPoint(12).z, 120.0f);
    EXPECT_EQ(GetPredictedPuckPoint(59).z, 590.0f);
    EXPECT_EQ(GetPredictedPuckPoint(61).z, 590.0f);
    EXPECT_EQ(GetPredictedPuckPoint(1000).z, 590.0f);
}

TEST_F(PuckPredictorTest, FirstPointNearAPlace)
{
    struct Case {
        float x, y, z, r;
        std::int32_t index;
    };
    const Case cases[] = {
        {0.0f, 6.0f, 123.0f, 5.0f, 12},  {0.0f, 6.0f, 125.0f, 5.0f, 12},  // at exactly r
        {0.0f, 6.0f, 125.0f, 4.9f, -1},  {3.0f, 10.0f, 300.0f, 5.0f, 30},  // 5 away in x and y
        {0.0f, 6.0f, 100.0f, 25.0f, 8},  {0.0f, 6.0f, 5000.0f, 100.0f, -1},
        {0.0f, 6.0f, -1.0f, 2.0f, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindPredictedPointNear(c.x, c.y, c.z, c.r), c.index) << c.x << ' ' << c.y << ' ' << c.z << ' ' << c.r;
    }
}

TEST_F(PuckPredictorTest, ReleasesEveryPieceOnce)
{
    for (std::int32_t i : {0, 5, 11}) predictor_.AddPiece(i);
    predictor_.ReleaseSurfaces();
    EXPECT_EQ(g_releasedPieces, 3);
    for (std::int32_t i = 0; i < CPuckPredictor::kPieceCount; ++i) EXPECT_FALSE(predictor_.HasPiece(i)) << i;
    predictor_.ReleaseSurfaces();
    EXPECT_EQ(g_releasedPieces, 3);

    // The predictor's destruction releases what it still holds.
    {
        TestPredictor other;
        other.AddPiece(2);
        other.AddPiece(3);
    }
    EXPECT_EQ(g_releasedPieces, 5);
}
