// The floatmath library (101): float arithmetic, rounding, logarithms,
// trigonometry, angle normalisation and ease curves. Every expression is
// computed in double and stored as a 32-bit float, as the game's extended
// precision intermediates were.
#include "cmn/behaviour/NativeBinding.h"
#include "cmn/behaviour/NativeLibraries.h"
#include "cmn/behaviour/NativeValues.h"
#include "cmn/behaviour/StdTypes.h"

#include <bit>
#include <cmath>
#include <iterator>

namespace YOM {
namespace {
namespace floatmath {

// Each ApplyN reads its float arguments, widens them to double and calls F, then rounds the double
// result to float once, so a compound expression such as Lerp is rounded only at the end.
constexpr float kPi = std::bit_cast<float>(0x40490FDBu);
constexpr float kTwoPi = std::bit_cast<float>(0x40C90FDBu);
// Beyond this many turns the angle is first reduced with a remainder:
// adding whole turns one at a time would take too long, or forever once a
// turn is below the angle's precision (infinity stays infinite).
constexpr float kAngleTurnLimit = 64 * kTwoPi;

using Unary = double (*)(double a);
using Binary = double (*)(double a, double b);
using Ternary = double (*)(double a, double b, double c);

template <Unary F>
void Apply1(void** arguments, void* result, int)
{
    WriteResult(result, static_cast<float>(F(ArgumentValue<float>(arguments, 0))));
}

template <Binary F>
void Apply2(void** arguments, void* result, int)
{
    WriteResult(result,
                static_cast<float>(F(ArgumentValue<float>(arguments, 0), ArgumentValue<float>(arguments, 1))));
}

template <Ternary F>
void Apply3(void** arguments, void* result, int)
{
    WriteResult(result, static_cast<float>(F(ArgumentValue<float>(arguments, 0), ArgumentValue<float>(arguments, 1),
                                             ArgumentValue<float>(arguments, 2))));
}

double Add(double a, double b) { return a + b; }
double Subtract(double a, double b) { return a - b; }
double Multiply(double a, double b) { return a * b; }
// IEEE: a zero divisor gives an infinity or NaN.
double Divide(double a, double b) { return a / b; }
double Negate(double a) { return -a; }
double Absolute(double a) { return std::fabs(a); }
double Floor(double a) { return std::floor(a); }
double Ceiling(double a) { return std::ceil(a); }
// Halves round upward, not away from zero: 2.5 gives floor(3.0) = 3, but -2.5 gives floor(-2.0) =
// -2.
double Round(double a) { return std::floor(a + 0.5); }
// std::log gives minus infinity at 0 and NaN for a negative argument, and nothing here checks the
// domain.
double Log(double a) { return std::log(a); }
double Exp(double a) { return std::exp(a); }
// If either argument is NaN the comparison is false and b is returned, so Min(NaN, 1) is 1 but
// Min(1, NaN) is NaN; Max behaves the same way.
double Min(double a, double b) { return a < b ? a : b; }
double Max(double a, double b) { return a > b ? a : b; }
// Written so that c = 0 gives exactly a and c = 1 gives exactly b; c outside [0, 1] extrapolates,
// e.g. Lerp(2, 6, 0.25) = 1.5 + 1.5 = 3 and Lerp(2, 6, 2) = -2 + 12 = 10.
double Lerp(double a, double b, double c) { return (1 - c) * a + c * b; }
// std::sin, std::cos and std::tan take radians, so Angle values are used as radians, and the arc
// functions below return radians.
double Sin(double a) { return std::sin(a); }
double Cos(double a) { return std::cos(a); }
double Tan(double a) { return std::tan(a); }
// Outside [-1, 1] std::asin and std::acos give NaN.
double ArcSin(double a) { return std::asin(a); }
double ArcCos(double a) { return std::acos(a); }
// The angle of the point (x = b, y = a).
double ArcTan2(double a, double b) { return std::atan2(a, b); }
// The ease curves in Horner form; none clamps its argument.
double EaseInOut(double a) { return (a * -2 + 3) * a * a; }
double EaseIn(double a) { return ((a * -1 + 1) * a + 1) * a; }
// This is 2a^2 - a^3: it leaves 0 with slope 0 and reaches 1 with slope 1; at 0.5 it gives 1.5 *
// 0.25 = 0.375. All three ease curves map 0 to 0 and 1 to 1.
double EaseOut(double a) { return (a * -1 + 2) * a * a; }

// The constants ignore the argument array; their table entries declare no argument types.
void GetPi(void**, void* result, int) { WriteResult(result, kPi); }
void GetTwoPi(void**, void* result, int) { WriteResult(result, kTwoPi); }

// Only angles beyond the turn limit go through std::fmod, which keeps the sign of the angle, so
// the result lies strictly between -2 pi and 2 pi and the loops that follow need few steps; e.g.
// 1000 becomes about 0.97. NaN fails the comparison and is returned unchanged.
float ReduceTurns(float angle)
{
    return std::fabs(angle) > kAngleTurnLimit ? static_cast<float>(std::fmod(angle, double{kTwoPi})) : angle;
}

// Into [0, 2 pi]: both ends are reachable.
void NormalizeTo2Pi(void** arguments, void* result, int)
{
    // Worked example: -7 plus one turn is about -0.717, still negative, so a second turn gives
    // about 5.566. NaN fails every comparison and passes through both loops.
    float angle = ReduceTurns(ArgumentValue<float>(arguments, 0));
    while (angle < 0) angle += kTwoPi;
    while (angle > kTwoPi) angle -= kTwoPi;
    WriteResult(result, angle);
}

// Into [-pi, pi].
void NormalizeToPi(void** arguments, void* result, int)
{
    // For 4 the second loop subtracts one turn, giving about -2.283. Exactly -pi and pi are kept,
    // because both loops use strict comparisons.
    float angle = ReduceTurns(ArgumentValue<float>(arguments, 0));
    while (angle < -kPi) angle += kTwoPi;
    while (angle > kPi) angle -= kTwoPi;
    WriteResult(result, angle);
}

// Each entry gives the function's id, its script name, its result type, its argument types and its
// handler. LinearDamp reuses Lerp, so it computes exactly the same value.
const NativeFunctionEntry kFunctions[] = {
    {0xCB395, "Add_Float_Float__Float", kTypeFloat, {kTypeFloat, kTypeFloat}, Apply2<Add>},
    {0xCBFD3, "Subtract_Float_Float__Float", kTypeFloat, {kTypeFloat, kTypeFloat}, Apply2<Subtract>},
    {0xCB603, "Multiply_Float_Float__Float", kTypeFloat, {kTypeFloat, kTypeFloat}, Apply2<Multiply>},
    {0xCA08D, "Divide_Float_Float__Float", kTypeFloat, {kTypeFloat, kTypeFloat}, Apply2<Divide>},
    {0xCB4F6, "Negate_Float__Float", kTypeFloat, {kTypeFloat}, Apply1<Negate>},
    {0xCA266, "AbsoluteValue_Float__Float", kTypeFloat, {kTypeFloat}, Apply1<Absolute>},
    {0xCAFF2, "Floor_Float__Float", kTypeFloat, {kTypeFloat}, Apply1<Floor>},
    {0xCA3A4, "Ceiling_Float__Float", kTypeFloat, {kTypeFloat}, Apply1<Ceiling>},
    {0xCBE7E, "Round_Float__Float", kTypeFloat, {kTypeFloat}, Apply1<Round>},
    {0xCAC72, "Log_Float__Float", kTypeFloat, {kTypeFloat}, Apply1<Log>},
    {0xCA948, "Exp_Float__Float", kTypeFloat, {kTypeFloat}, Apply1<Exp>},
    {0xCB14B, "Min_Float_Float__Float", kTypeFloat, {kTypeFloat, kTypeFloat}, Apply2<Min>},
    {0xCACCF, "Max_Float_Float__Float", kTypeFloat, {kTypeFloat, kTypeFloat}, Apply2<Max>},
    {0xCA97E, "Lerp_Float_Float_Float__Float", kTypeFloat, {kTypeFloat, kTypeFloat, kTypeFloat}, Apply3<Lerp>},
    {0xCBA8B, "GetPI__Float", kTypeFloat, {}, GetPi},
    {0xCBB1F, "GetTwoPI__Float", kTypeFloat, {}, GetTwoPi},
    {0xCBD53, "Sin_Angle__Float", kTypeFloat, {kTypeAngle}, Apply1<Sin>},
    {0xCACC9, "Cos_Angle__Float", kTypeFloat, {kTypeAngle}, Apply1<Cos>},
    {0xCB5C5, "Tan_Angle__Float", kTypeFloat, {kTypeAngle}, Apply1<Tan>},
    {0xCBB9F, "ArcSin_Float__Angle", kTypeAngle, {kTypeFloat}, Apply1<ArcSin>},
    {0xCB535, "ArcCos_Float__Angle", kTypeAngle, {kTypeFloat}, Apply1<ArcCos>},
    {0xCBA4A, "ArcTan2_Float_Float__Angle", kTypeAngle, {kTypeFloat, kTypeFloat}, Apply2<ArcTan2>},
    {0xCB6D6, "NormalizeAngle_0_to_2PI_Angle__Angle", kTypeAngle, {kTypeAngle}, NormalizeTo2Pi},
    {0xCBD58, "NormalizeAngle_negPI_to_PI_Angle__Angle", kTypeAngle, {kTypeAngle}, NormalizeToPi},
    {0xCA408, "EaseInOut_Float__Float", kTypeFloat, {kTypeFloat}, Apply1<EaseInOut>},
    {0xCA818, "EaseIn_Float__Float", kTypeFloat, {kTypeFloat}, Apply1<EaseIn>},
    {0xCAE9A, "EaseOut_Float__Float", kTypeFloat, {kTypeFloat}, Apply1<EaseOut>},
    {0xCA4D2, "LinearDamp_Float_Float_Float__Float", kTypeFloat, {kTypeFloat, kTypeFloat, kTypeFloat}, Apply3<Lerp>},
};

// One slot per entry of kFunctions, sized from the table so that the two cannot differ in length.
NativeFunction* g_functionSlots[std::size(kFunctions)];
NativeLibrary g_library(kFloatMathLibraryId, "floatmath", "FloatMathModule", kFunctions, g_functionSlots);

} // namespace floatmath
} // namespace

// These are the entry points for code outside this file, while the library object stays in the
// unnamed namespace.
bool RegisterFloatMathModule() { return floatmath::g_library.RegisterModule(); }
void BindFloatMathLibrary() { floatmath::g_library.Bind(); }
void UnbindFloatMathLibrary() { floatmath::g_library.Unbind(); }
void UnregisterFloatMathModule() { floatmath::g_library.UnregisterModule(); }

} // namespace YOM
