// The floatmath, intmath and logic libraries run by scripts: their case
// tables, angle normalisation, the guarded integer division and the
// variable-length logic scans.
#include "LibraryFixture.h"

#include <climits>
#include <cmath>
#include <limits>

using namespace YOM;
using namespace yomtest;
using namespace behaviourtest;

namespace {


constexpr float kPiF = 3.14159265f;
constexpr float kTwoPiF = 6.28318548f;

struct FloatCase {
    const char* name;
    std::uint32_t id;
    std::vector<float> arguments;
    float expected;
};

// Each value becomes sizeof(T) bytes, the form in which CallFunction takes its parameters.
template <typename T>
std::vector<Bytes> ArgumentsOf(const std::vector<T>& values)
{
    std::vector<Bytes> bytes;
    for (T value : values) bytes.push_back(BytesOf(value));
    return bytes;
}

struct IntCase {
    const char* name;
    std::uint32_t id;
    std::vector<int> arguments;
    int expected;
};

class MathLibraries : public LibraryTest {
protected:
    // Taking the array by reference lets N come from the table; each case runs its own one-call
    // graph.
    template <std::size_t N>
    void ExpectIntResults(const IntCase (&cases)[N])
    {
        for (const IntCase& c : cases) EXPECT_EQ(CallAs<int>(c.id, ArgumentsOf(c.arguments)), c.expected) << c.name;
    }
};

} // namespace

TEST_F(MathLibraries, FloatFunctionsGiveTheirTableResults)
{
    // Worked rows: Round takes -0.5 to 0 and 2.5 to 3, so halves go up; LinearDamp of 2, 6 and
    // 0.75 gives 2 + 4 * 0.75 = 5; unclamped EaseInOut of 2 gives -4, which matches 3*4 - 2*8; the
    // 0 to 2pi normalisation keeps 2pi itself, and the -pi to pi one keeps -pi.
    const FloatCase cases[] = {
        {"Add", 0xCB395, {1.5f, 2.25f}, 3.75f},
        {"Subtract", 0xCBFD3, {1.5f, 2.25f}, -0.75f},
        {"Multiply", 0xCB603, {1.5f, -2}, -3},
        {"Divide", 0xCA08D, {1, 4}, 0.25f},
        {"Divide by zero", 0xCA08D, {-1, 0}, -std::numeric_limits<float>::infinity()},
        {"Negate", 0xCB4F6, {2}, -2},
        {"AbsoluteValue", 0xCA266, {-2.5f}, 2.5f},
        {"Floor", 0xCAFF2, {-1.5f}, -2},
        {"Ceiling", 0xCA3A4, {-1.5f}, -1},
        {"Round -0.5", 0xCBE7E, {-0.5f}, 0},
        {"Round 2.5", 0xCBE7E, {2.5f}, 3},
        {"Round -2.6", 0xCBE7E, {-2.6f}, -3},
        {"Log", 0xCAC72, {1}, 0},
        {"Exp", 0xCA948, {0}, 1},
        {"Min", 0xCB14B, {3, -4}, -4},
        {"Max", 0xCACCF, {3, -4}, 3},
        {"Lerp", 0xCA97E, {2, 6, 0.25f}, 3},
        {"LinearDamp", 0xCA4D2, {2, 6, 0.75f}, 5},
        {"GetPI", 0xCBA8B, {}, FloatBits(0x40490FDB)},
        {"GetTwoPI", 0xCBB1F, {}, FloatBits(0x40C90FDB)},
        {"Sin", 0xCBD53, {0}, 0},
        {"Cos", 0xCACC9, {0}, 1},
        {"Tan", 0xCB5C5, {0}, 0},
        {"ArcSin", 0xCBB9F, {1}, kPiF / 2},
        {"ArcCos", 0xCB535, {-1}, kPiF},
        {"ArcTan2 of y 1 and x 0", 0xCBA4A, {1, 0}, kPiF / 2},
        {"ArcTan2 of y 0 and x -1", 0xCBA4A, {0, -1}, kPiF},
        {"EaseInOut", 0xCA408, {0.5f}, 0.5f},
        {"EaseInOut unclamped", 0xCA408, {2}, -4},
        {"EaseIn", 0xCA818, {0.5f}, 0.625f},
        {"EaseOut", 0xCAE9A, {0.5f}, 0.375f},
        {"NormalizeAngle 0-2pi of -0.5", 0xCB6D6, {-0.5f}, kTwoPiF - 0.5f},
        {"NormalizeAngle 0-2pi of 7", 0xCB6D6, {7}, 7 - kTwoPiF},
        {"NormalizeAngle 0-2pi of 2pi", 0xCB6D6, {kTwoPiF}, kTwoPiF},
        {"NormalizeAngle 0-2pi of -4pi", 0xCB6D6, {-2 * kTwoPiF}, 0},
        {"NormalizeAngle -pi-pi of 4", 0xCBD58, {4}, 4 - kTwoPiF},
        {"NormalizeAngle -pi-pi of -pi", 0xCBD58, {-kPiF}, -kPiF},
        {"NormalizeAngle -pi-pi of -4", 0xCBD58, {-4}, -4 + kTwoPiF},
    };
    for (const FloatCase& c : cases) {
        const float result = CallAs<float>(c.id, ArgumentsOf(c.arguments));
        EXPECT_FLOAT_EQ(result, c.expected) << c.name;
    }
    // The ends 0 and 1 must come back exactly, not just within EXPECT_FLOAT_EQ's tolerance, for
    // each of the three easing ids.
    for (float ends : {0.0f, 1.0f}) {
        for (std::uint32_t ease : {0xCA408u, 0xCA818u, 0xCAE9Au})
            EXPECT_EQ(CallAs<float>(ease, {BytesOf(ends)}), ends) << ease;
    }
}

TEST_F(MathLibraries, AngleNormalisationEndsForAnyAngle)
{
    // Adding a turn at a time would never end for these; they come out in
    // range (or NaN for infinities and NaN).
    for (float angle : {1e30f, -1e30f, -12345.678f, 4e6f}) {
        const float wrapped = CallAs<float>(0xCB6D6, {BytesOf(angle)});
        EXPECT_GE(wrapped, 0) << angle;
        EXPECT_LE(wrapped, kTwoPiF) << angle;
        const float centred = CallAs<float>(0xCBD58, {BytesOf(angle)});
        EXPECT_GE(centred, -kPiF) << angle;
        EXPECT_LE(centred, kPiF) << angle;
    }
    // The remainder of -12345.678 by a turn, taken in double, is negative here, so one turn is
    // added before the result is compared as a float.
    EXPECT_FLOAT_EQ(CallAs<float>(0xCB6D6, {BytesOf(-12345.678f)}),
                    static_cast<float>(std::fmod(double{-12345.678f}, double{kTwoPiF})) + kTwoPiF);
    for (float angle : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_TRUE(std::isnan(CallAs<float>(0xCB6D6, {BytesOf(angle)})));
        EXPECT_TRUE(std::isnan(CallAs<float>(0xCBD58, {BytesOf(angle)})));
    }
}

TEST_F(MathLibraries, IntFunctionsWrapAndDivisionNeverTraps)
{
    // Worked rows: INT_MAX + 1 wraps to INT_MIN; 0x10000 * 0x10000 is 2^32, which wraps to 0; -7 /
    // 2 truncates toward zero to -3, and -7 % 3 keeps the dividend's sign as -1; dividing or
    // taking the modulus by zero, or dividing INT_MIN by -1, gives 0; negating INT_MIN or taking
    // its absolute value leaves INT_MIN.
    const IntCase cases[] = {
        {"Add", 0x2F4A34, {2, 3}, 5},
        {"Add wraps", 0x2F4A34, {INT_MAX, 1}, INT_MIN},
        {"Subtract wraps", 0x2F4E92, {INT_MIN, 1}, INT_MAX},
        {"Multiply wraps", 0x2F52C2, {0x10000, 0x10000}, 0},
        {"Divide truncates", 0x2F45CC, {-7, 2}, -3},
        {"Divide by zero", 0x2F45CC, {7, 0}, 0},
        {"Divide smallest by -1", 0x2F45CC, {INT_MIN, -1}, 0},
        {"Modulus has the sign of a", 0x2F41B4, {-7, 3}, -1},
        {"Modulus by zero", 0x2F41B4, {7, 0}, 0},
        {"Modulus smallest by -1", 0x2F41B4, {INT_MIN, -1}, 0},
        {"Negate", 0x2F5040, {5}, -5},
        {"Negate smallest", 0x2F5040, {INT_MIN}, INT_MIN},
        {"AbsoluteValue", 0x2F4270, {-5}, 5},
        {"AbsoluteValue smallest", 0x2F4270, {INT_MIN}, INT_MIN},
        {"Min", 0x2F47AA, {-1, 1}, -1},
        {"Max", 0x2F49AE, {-1, 1}, 1},
    };
    ExpectIntResults(cases);
}

TEST_F(MathLibraries, LogicFunctionsTreatNonZeroAsTrueAndScanTheirExtras)
{
    // Operands count as booleans, so the xor of 2 and 5 is 0 because both are non-zero, and every
    // result is 0 or 1.
    const IntCase cases[] = {
        {"And", 0x16708B, {2, 5}, 1},         {"And false", 0x16708B, {2, 0}, 0},
        {"Or", 0x167787, {0, -1}, 1},         {"Or false", 0x167787, {0, 0}, 0},
        {"Xor of 2 and 5", 0x166AD7, {2, 5}, 0}, {"Xor", 0x166AD7, {0, 5}, 1},
        {"Not", 0x1671FC, {0}, 1},            {"Not of 7", 0x1671FC, {7}, 0},
    };
    ExpectIntResults(cases);
    auto bools = [](std::vector<int> values) {
        std::vector<Extra> extras;
        // Each extra is the four bytes of an int tagged kTypeBool; here the extras follow an empty
        // parameter list.
        for (int value : values) extras.push_back({YOM::kTypeBool, BytesOf(value)});
        return extras;
    };
    // 0x166CDB gives 1 with no extras and 0 once any extra is zero; 0x167937 gives 0 with none and
    // 1 once any extra is non-zero.
    EXPECT_EQ(CallAs<int>(0x166CDB, {}, {}), 1);
    EXPECT_EQ(CallAs<int>(0x166CDB, {}, bools({3, 1, 9})), 1);
    EXPECT_EQ(CallAs<int>(0x166CDB, {}, bools({3, 0, 9})), 0);
    EXPECT_EQ(CallAs<int>(0x167937, {}, {}), 0);
    EXPECT_EQ(CallAs<int>(0x167937, {}, bools({0, 0, 4})), 1);
    EXPECT_EQ(CallAs<int>(0x167937, {}, bools({0, 0})), 0);
}
