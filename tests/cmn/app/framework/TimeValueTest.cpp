// Time values: splitting, arithmetic with signed fractions, and comparisons
// with their tolerance.
#include "cmn/app/framework/TimeValue.h"

#include <gtest/gtest.h>


namespace {

class AppTimeValue : public ::testing::Test {
protected:
    // The tick rate is shared by the whole process, and one test changes it to 30, so each test
    // starts from 60.
    void SetUp() override { TimeValue::SetTickRate(60); }
};

void ExpectTime(const TimeValue& t, int ticks, float fraction)
{
    EXPECT_EQ(t.Ticks(), ticks);
    EXPECT_NEAR(t.Fraction(), fraction, 1e-6f);
}

TEST_F(AppTimeValue, FromSecondsSplitsTowardZero)
{
    struct Case { float seconds; int ticks; float fraction; };
    // At 60 ticks a second, 0.025 s is 1.5 ticks, split as 1 and 0.5. -0.0375 s is -2.25 ticks,
    // kept as -2 and -0.25, with no tick borrowed to make the fraction positive.
    const Case cases[] = {
        {0.025f, 1, 0.5f},
        {1.0f, 60, 0.0f},
        {0.0f, 0, 0.0f},
        {-0.0125f, 0, -0.75f},      // no tick is borrowed for a negative fraction
        {-0.05f, -3, 0.0f},
        {-0.0375f, -2, -0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        ExpectTime(TimeValue::FromSeconds(c.seconds), c.ticks, c.fraction);
    }
    EXPECT_FLOAT_EQ(TimeValue(1, 0.5f).ToSeconds(), 0.025f);
    // ToTicks adds the two parts: 1 + -0.25 gives 0.75.
    EXPECT_FLOAT_EQ(TimeValue(1, -0.25f).ToTicks(), 0.75f);
}

TEST_F(AppTimeValue, TickRateScalesSecondsAndTruncates)
{
    TimeValue::SetTickRate(30);
    EXPECT_EQ(TimeValue::GetTickRate(), 30);
    ExpectTime(TimeValue::FromSeconds(0.5f), 15, 0.0f);
    EXPECT_FLOAT_EQ(TimeValue(15, 0.0f).ToSeconds(), 0.5f);
}

TEST_F(AppTimeValue, ArithmeticKeepsTheSignOfTheFractionalPart)
{
    struct Case {
        const char* what;
        TimeValue result;
        int ticks;
        float fraction;
    };
    // The fraction keeps whatever sign the sum gives. For example, 1.25 - 0.5 stays as 1 and -0.25
    // instead of becoming 0 and 0.75, while 0.5 + 0.75 carries into a whole tick, giving 1 and
    // 0.25.
    const Case cases[] = {
        {"carry", TimeValue(0, 0.5f) + TimeValue(0, 0.75f), 1, 0.25f},
        {"negative sum", TimeValue(1, 0.25f) + TimeValue(0, -0.5f), 1, -0.25f},
        {"negative carry", TimeValue(0, -0.5f) + TimeValue(0, -0.75f), -1, -0.25f},
        {"no borrow", TimeValue(1, 0.25f) - TimeValue(0, 0.5f), 1, -0.25f},
        {"below zero", TimeValue(2, 0.0f) - TimeValue(3, 0.5f), -1, -0.5f},
        {"subtract carries", TimeValue(0, 0.75f) - TimeValue(0, -0.5f), 1, 0.25f},
        {"multiply", TimeValue(1, 0.5f) * 2.0f, 3, 0.0f},
        {"multiply negative", TimeValue(1, 0.5f) * -1.0f, -1, -0.5f},
        {"factor first", 0.5f * TimeValue(3, 0.0f), 1, 0.5f},
        {"divide", TimeValue(3, 0.0f) / 2.0f, 1, 0.5f},
        {"divide negative", TimeValue(-3, 0.0f) / 2.0f, -1, -0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectTime(c.result, c.ticks, c.fraction);
    }

    TimeValue t(0, -0.25f);
    // Increment and Decrement move only the ticks: 0 and -0.25 become 1 and -0.25, and two steps
    // down give -1 and -0.25.
    t.Increment();
    ExpectTime(t, 1, -0.25f);
    t.Decrement();
    t.Decrement();
    ExpectTime(t, -1, -0.25f);
    // Adding 2 and 0.5 to -1 and -0.25 gives 1 and 0.25.
    t += TimeValue(2, 0.5f);
    ExpectTime(t, 1, 0.25f);
    t.Clear();
    ExpectTime(t, 0, 0.0f);
}

TEST_F(AppTimeValue, ComparisonsUseTicksFirstAndTheTolerance)
{
    struct Case {
        TimeValue a, b;
        bool less, greater, lessOrEqual, greaterOrEqual, equal;
    };
    // Equal, and both or-equal tests, allow a small tolerance: 0.00005 apart counts as equal,
    // while LessThan and GreaterThan still see the gap. At 0.0002 apart the values are no longer
    // equal, and the reverse or-equal test fails.
    const Case cases[] = {
        {{3, 0.5f}, {3, 0.50005f}, true, false, true, true, true},
        {{3, 0.50005f}, {3, 0.5f}, false, true, true, true, true},
        {{2, 0.0f}, {2, 0.0f}, false, false, true, true, true},
        {{3, 0.5f}, {3, 0.5002f}, true, false, true, false, false},
        {{3, 0.5002f}, {3, 0.5f}, false, true, false, true, false},
        // Not normalised: the same instant split differently compares by ticks.
        {{1, -0.25f}, {0, 0.75f}, false, true, false, true, false},
        {{0, 0.99f}, {1, -0.99f}, true, false, true, false, false},
        {{-1, -0.5f}, {-1, 0.0f}, true, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.a.Ticks() << ", " << c.a.Fraction() << ") vs (" << c.b.Ticks()
                                        << ", " << c.b.Fraction() << ")");
        EXPECT_EQ(c.a.LessThan(c.b), c.less);
        EXPECT_EQ(c.a.GreaterThan(c.b), c.greater);
        EXPECT_EQ(c.a.LessOrEqual(c.b), c.lessOrEqual);
        EXPECT_EQ(c.a.GreaterOrEqual(c.b), c.greaterOrEqual);
        EXPECT_EQ(c.a.Equal(c.b), c.equal);
        EXPECT_EQ(c.a.NotEqual(c.b), !c.equal);
        EXPECT_EQ(c.a < c.b, c.less);
        EXPECT_EQ(c.a >= c.b, c.greaterOrEqual);
    }
}

} // namespace
