// Curve helpers: cubic evaluation and integration, and curve tables.
#include "cmn/core/math/Curves.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Exact integral of c0 + c1 x + c2 x^2 + c3 x^3 over [a, b].
double Antiderivative(const Cubic& f, double x)
{
    // Horner form of c0 x + c1 x^2/2 + c2 x^3/3 + c3 x^4/4, taking c.x to c.w as c0 to c3. The
    // integral over [a, b] is its value at b minus its value at a.
    return x * (f.c.x + x * (f.c.y / 2 + x * (f.c.z / 3 + x * f.c.w / 4)));
}

}  // namespace

TEST(MathCubic, EvaluateTable)
{
    // f(x) = 1 - 2x + 0.5x^2 + 3x^3. At x = 2 that is 1 - 4 + 2 + 24 = 23, and at x = -2 it is 1 +
    // 4 + 2 - 24 = -17.
    const Cubic f{{1, -2, 0.5f, 3}};
    struct Case {
        float x, expected;
    };
    const Case cases[] = {{0, 1}, {1, 2.5f}, {-1, 0.5f}, {2, 23}, {-2, -17}, {0.5f, 0.5f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(f.Evaluate(c.x), c.expected) << "x = " << c.x;
}

TEST(MathCubic, IntegrateIsExactForCubics)
{
    struct Case {
        const char* name;
        Cubic f;
        float a, b, tolerance;
    };
    // Reversed bounds must give the signed result, the negative of the integral from b to a, and
    // equal bounds must give 0. Even zero tolerance, which drives the recursion to its depth
    // limit, must land on the exact value.
    const Case cases[] = {
        {"constant", {{2, 0, 0, 0}}, -1, 3, 1e-3f},
        {"full cubic", {{1, -2, 0.5f, 3}}, -1.5f, 2.25f, 1e-3f},
        {"reversed bounds", {{0, 1, -1, 0.25f}}, 4, -2, 1e-3f},
        {"steep cubic over a wide range", {{-7, 0.5f, -3, 12}}, -20, 35, 1e-2f},
        {"zero tolerance recurses to the depth limit", {{1, -2, 0.5f, 3}}, 0, 1, 0},
        {"empty interval", {{1, 1, 1, 1}}, 2, 2, 1e-3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double exact = Antiderivative(c.f, c.b) - Antiderivative(c.f, c.a);
        // The allowed error is relative, growing with the size of the exact result.
        EXPECT_NEAR(c.f.Integrate(c.a, c.b, c.tolerance, 0), exact, 1e-6 * (1 + std::fabs(exact)));
    }
}

TEST(MathCubic, ScaleInPlaceScalesThePolynomial)
{
    Cubic f{{1, -2, 0.5f, 3}};
    const float before = f.Integrate(0, 2, 1e-4f, 0);
    // Every coefficient is multiplied by -3, so the value at 2 becomes -69 and the integral over
    // [0, 2] scales by -3 as well.
    f.c.ScaleInPlace(-3);
    EXPECT_FLOAT_EQ(f.Evaluate(2), -3 * 23);
    EXPECT_FLOAT_EQ(f.Integrate(0, 2, 1e-4f, 0), -3 * before);
}

class MathCurveTable : public testing::Test {
protected:
    // Runs after every test, including those where Init failed.
    void TearDown() override { table.Free(); }
    CurveTable table;
};

TEST_F(MathCurveTable, PushKeepsRowsBoundsAndInverseSteps)
{
    ASSERT_TRUE(table.Init(5));
    EXPECT_EQ(table.capacity, 5);
    EXPECT_EQ(table.count, 0);

    ASSERT_TRUE(table.Push(1, 10));
    EXPECT_EQ(table.minX, 1);
    EXPECT_EQ(table.maxX, 1);
    ASSERT_TRUE(table.Push(1.5f, 20));
    ASSERT_TRUE(table.Push(1.5f, 25));  // a zero step
    ASSERT_TRUE(table.Push(5.5f, 30));
    EXPECT_EQ(table.count, 4);
    EXPECT_EQ(table.minX, 1);
    EXPECT_EQ(table.maxX, 5.5f);

    struct Row {
        float x, y, inverseStep;
    };
    // Each Push sets the previous row's inverseStep to one over the x step: 1 / (1.5 - 1) = 2, and
    // 1 / (5.5 - 1.5) = 0.25. The zero step from 1.5 to 1.5 gives 0 rather than a division, and
    // the last row keeps 0 until a row follows.
    const Row expected[] = {{1, 10, 2}, {1.5f, 20, 0}, {1.5f, 25, 0.25f}, {5.5f, 30, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(table.rows[i].x, expected[i].x) << i;
        EXPECT_EQ(table.rows[i].y, expected[i].y) << i;
        EXPECT_EQ(table.rows[i].inverseStep, expected[i].inverseStep) << i;
    }
}

TEST_F(MathCurveTable, BoundsFollowRowsOutOfOrder)
{
    ASSERT_TRUE(table.Init(3));
    table.Push(2, 0);
    table.Push(-1, 0);
    table.Push(4, 0);
    EXPECT_EQ(table.minX, -1);
    EXPECT_EQ(table.maxX, 4);
    // Rows stay in push order with no sorting, so the step from 2 to -1 is negative and its
    // inverse is -1/3, while the bounds still track -1 and 4.
    EXPECT_EQ(table.rows[0].inverseStep, -1.0f / 3);
}

TEST_F(MathCurveTable, AFullTableRefusesTheRow)
{
    ASSERT_TRUE(table.Init(2));
    ASSERT_TRUE(table.Push(0, 1));
    ASSERT_TRUE(table.Push(1, 2));
    // The rows are a heap block of exactly two; a write past them would be
    // caught by the address sanitizer.
    EXPECT_FALSE(table.Push(2, 3));
    // The refused row changes nothing: count and maxX stay, and the last row's inverseStep stays 0
    // rather than becoming 1 / (2 - 1).
    EXPECT_EQ(table.count, 2);
    EXPECT_EQ(table.maxX, 1);
    EXPECT_EQ(table.rows[1].inverseStep, 0);
}

TEST_F(MathCurveTable, InitWithoutRowsGivesATableThatTakesNothing)
{
    // For a zero, negative or very large count, Init fails, capacity reads 0 and Push refuses.
    // Free is still called after each failed Init.
    for (int capacity : {0, -4, 0x7FFFFFFF}) {
        EXPECT_FALSE(table.Init(capacity)) << capacity;
        EXPECT_EQ(table.capacity, 0);
        EXPECT_FALSE(table.Push(1, 1));
        table.Free();
    }
}

TEST_F(MathCurveTable, FreeEmptiesTheTable)
{
    ASSERT_TRUE(table.Init(4));
    table.Push(1, 1);
    // Free returns the table to its empty state, and a later Init can use it again.
    table.Free();
    EXPECT_EQ(table.rows, nullptr);
    EXPECT_EQ(table.capacity, 0);
    EXPECT_EQ(table.count, 0);
    EXPECT_FALSE(table.Push(2, 2));
    ASSERT_TRUE(table.Init(1));
    EXPECT_TRUE(table.Push(3, 3));
}
