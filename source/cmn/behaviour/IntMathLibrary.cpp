// The intmath library (378): 32-bit two's complement arithmetic whose
// results wrap. Division and remainder by zero, and the one quotient that
// does not fit (the smallest Int by -1), give 0 instead of trapping.
#include "cmn/behaviour/NativeBinding.h"
#include "cmn/behaviour/NativeLibraries.h"
#include "cmn/behaviour/NativeValues.h"
#include "cmn/behaviour/StdTypes.h"

#include <climits>
#include <iterator>

namespace YOM {
namespace {
namespace intmath {

using Unary = std::int32_t (*)(std::int32_t a);
using Binary = std::int32_t (*)(std::int32_t a, std::int32_t b);

// Reads the Int arguments as int32 and writes F's int32 result as it is, with no widening or
// rounding.
template <Unary F>
void Apply1(void** arguments, void* result, int)
{
    WriteResult(result, F(ArgumentValue<std::int32_t>(arguments, 0)));
}

template <Binary F>
void Apply2(void** arguments, void* result, int)
{
    WriteResult(result, F(ArgumentValue<std::int32_t>(arguments, 0), ArgumentValue<std::int32_t>(arguments, 1)));
}

// Wrapping arithmetic goes through unsigned values.
std::int32_t Wrap(std::uint32_t value) { return static_cast<std::int32_t>(value); }
// Unsigned arithmetic wraps modulo 2^32, and converting back to int32 gives the two's complement
// value, so Add(INT_MAX, 1) is INT_MIN and Multiply(65536, 65536) is 0, with no signed overflow.
std::uint32_t Bits(std::int32_t value) { return static_cast<std::uint32_t>(value); }

// These are the two cases where / and % are undefined in C++: a zero divisor, and INT_MIN / -1,
// whose quotient 2^31 does not fit. Otherwise, e.g., Divide(-7, 2) = -3 and Modulus(-7, 2) = -1.
bool DivisionTraps(std::int32_t a, std::int32_t b) { return b == 0 || (a == INT_MIN && b == -1); }

std::int32_t Add(std::int32_t a, std::int32_t b) { return Wrap(Bits(a) + Bits(b)); }
std::int32_t Subtract(std::int32_t a, std::int32_t b) { return Wrap(Bits(a) - Bits(b)); }
std::int32_t Multiply(std::int32_t a, std::int32_t b) { return Wrap(Bits(a) * Bits(b)); }
// Truncated toward zero.
std::int32_t Divide(std::int32_t a, std::int32_t b) { return DivisionTraps(a, b) ? 0 : a / b; }
// The sign of a.
std::int32_t Modulus(std::int32_t a, std::int32_t b) { return DivisionTraps(a, b) ? 0 : a % b; }
std::int32_t Negate(std::int32_t a) { return Wrap(0u - Bits(a)); }
// For INT_MIN, Negate wraps back to INT_MIN, so the result stays negative there; every other input
// gives a value of 0 or more.
std::int32_t Absolute(std::int32_t a) { return a >= 0 ? a : Negate(a); }
std::int32_t Min(std::int32_t a, std::int32_t b) { return a < b ? a : b; }
std::int32_t Max(std::int32_t a, std::int32_t b) { return a > b ? a : b; }

// Same entry layout as the other native tables: id, script name, result type, argument types,
// handler. All nine functions take and return Int.
const NativeFunctionEntry kFunctions[] = {
    {0x2F4A34, "Add_Int_Int__Int", kTypeInt, {kTypeInt, kTypeInt}, Apply2<Add>},
    {0x2F4E92, "Subtract_Int_Int__Int", kTypeInt, {kTypeInt, kTypeInt}, Apply2<Subtract>},
    {0x2F52C2, "Multiply_Int_Int__Int", kTypeInt, {kTypeInt, kTypeInt}, Apply2<Multiply>},
    {0x2F45CC, "Divide_Int_Int__Int", kTypeInt, {kTypeInt, kTypeInt}, Apply2<Divide>},
    {0x2F41B4, "Modulus_Int_Int__Int", kTypeInt, {kTypeInt, kTypeInt}, Apply2<Modulus>},
    {0x2F5040, "Negate_Int__Int", kTypeInt, {kTypeInt}, Apply1<Negate>},
    {0x2F4270, "AbsoluteValue_Int__Int", kTypeInt, {kTypeInt}, Apply1<Absolute>},
    {0x2F47AA, "Min_Int_Int__Int", kTypeInt, {kTypeInt, kTypeInt}, Apply2<Min>},
    {0x2F49AE, "Max_Int_Int__Int", kTypeInt, {kTypeInt, kTypeInt}, Apply2<Max>},
};

// One slot per entry of kFunctions, sized from the table.
NativeFunction* g_functionSlots[std::size(kFunctions)];
NativeLibrary g_library(kIntMathLibraryId, "intmath", "IntMathModule", kFunctions, g_functionSlots);

} // namespace intmath
} // namespace

bool RegisterIntMathModule() { return intmath::g_library.RegisterModule(); }
void BindIntMathLibrary() { intmath::g_library.Bind(); }
void UnbindIntMathLibrary() { intmath::g_library.Unbind(); }
void UnregisterIntMathModule() { intmath::g_library.UnregisterModule(); }

} // namespace YOM
