// The native library (1292): conversions and comparisons of the native
// types.
#include "cmn/behaviour/NativeBinding.h"
#include "cmn/behaviour/NativeLibraries.h"
#include "cmn/behaviour/NativeValues.h"
#include "cmn/behaviour/StdTypes.h"

#include <climits>
#include <cmath>
#include <iterator>

namespace YOM {
namespace {
namespace nativetypes {

void IntToChar(void** arguments, void* result, int)
{
    // Keeps the low byte of the Int; for example 300 becomes 44 and -1 becomes 255.
    WriteResult(result, static_cast<std::uint8_t>(ArgumentValue<std::int32_t>(arguments, 0)));
}

void IntToFloat(void** arguments, void* result, int)
{
    // Large Ints round to the nearest float; for example 16777217 becomes 16777216.0.
    WriteResult(result, static_cast<float>(ArgumentValue<std::int32_t>(arguments, 0)));
}

void CharToInt(void** arguments, void* result, int)
{
    // The Char byte is read as signed, so values above 127 turn negative; for example byte 200
    // gives -56.
    WriteResult(result, std::int32_t{ArgumentValue<std::int8_t>(arguments, 0)});
}

// Truncated toward zero. A value outside the Int range, and NaN, give the
// smallest Int, as the processor's conversion does.
void FloatToInt(void** arguments, void* result, int)
{
    const float a = ArgumentValue<float>(arguments, 0);
    // Floats near 2^31 are 256 apart, so the lower bound is the next float below -2147483648 and a
    // > it admits -2147483648 itself; 2147483648.0 and above, and NaN, fail both tests and give
    // INT_MIN.
    const bool fits = a > -2147483904.0f && a < 2147483648.0f;
    WriteResult(result, fits ? static_cast<std::int32_t>(a) : std::int32_t{INT_MIN});
}

enum class Relation { Equal, Less, LessEqual, Greater, GreaterEqual };

// R is a template argument, so each instantiation keeps a single case of the switch; for floats
// every relation is false when either operand is NaN.
template <typename T, Relation R>
void Compare(void** arguments, void* result, int)
{
    const T a = ArgumentValue<T>(arguments, 0);
    const T b = ArgumentValue<T>(arguments, 1);
    bool holds = false;
    switch (R) {
    case Relation::Equal: holds = a == b; break;
    case Relation::Less: holds = a < b; break;
    case Relation::LessEqual: holds = a <= b; break;
    case Relation::Greater: holds = a > b; break;
    case Relation::GreaterEqual: holds = a >= b; break;
    }
    // Written as an Int 1 or 0, matching the Bool result type declared in the table.
    WriteBoolResult(result, holds);
}

// Each entry's parameter list and result type match the native code's reads and its result write;
// unused parameter places stay 0 and are left out of the module.
const NativeFunctionEntry kFunctions[] = {
    {0xA19AED, "Convert_Int__Char", kTypeChar, {kTypeInt}, IntToChar},
    {0xA18245, "Convert_Int__Float", kTypeFloat, {kTypeInt}, IntToFloat},
    {0xA199AD, "Convert_Char__Int", kTypeInt, {kTypeChar}, CharToInt},
    {0xA182E5, "Convert_Float__Int", kTypeInt, {kTypeFloat}, FloatToInt},
    {0xA18613, "Equal_Int_Int__Bool", kTypeBool, {kTypeInt, kTypeInt}, Compare<std::int32_t, Relation::Equal>},
    {0xA18AD1, "Less_Int_Int__Bool", kTypeBool, {kTypeInt, kTypeInt}, Compare<std::int32_t, Relation::Less>},
    {0xA18C61, "LessEqual_Int_Int__Bool", kTypeBool, {kTypeInt, kTypeInt}, Compare<std::int32_t, Relation::LessEqual>},
    {0xA18C77, "Greater_Int_Int__Bool", kTypeBool, {kTypeInt, kTypeInt}, Compare<std::int32_t, Relation::Greater>},
    {0xA192A7, "GreaterEqual_Int_Int__Bool", kTypeBool, {kTypeInt, kTypeInt},
     Compare<std::int32_t, Relation::GreaterEqual>},
    {0xA19969, "Equal_Float_Float__Bool", kTypeBool, {kTypeFloat, kTypeFloat}, Compare<float, Relation::Equal>},
    {0xA182E7, "Less_Float_Float__Bool", kTypeBool, {kTypeFloat, kTypeFloat}, Compare<float, Relation::Less>},
    {0xA19E37, "LessEqual_Float_Float__Bool", kTypeBool, {kTypeFloat, kTypeFloat}, Compare<float, Relation::LessEqual>},
    {0xA1864D, "Greater_Float_Float__Bool", kTypeBool, {kTypeFloat, kTypeFloat}, Compare<float, Relation::Greater>},
    {0xA18E3D, "GreaterEqual_Float_Float__Bool", kTypeBool, {kTypeFloat, kTypeFloat},
     Compare<float, Relation::GreaterEqual>},
    {0xA18E7F, "Equal_Pointer_Pointer__Bool", kTypeBool, {kTypePointer, kTypePointer},
     Compare<std::uint32_t, Relation::Equal>},
};

// One slot per table entry, as the NativeLibrary constructor asserts; a slot is filled by Bind and
// emptied by Unbind.
NativeFunction* g_functionSlots[std::size(kFunctions)];
// This library has no behaviour classes and declares no types of its own, so only the function
// table feeds the module.
NativeLibrary g_library(kNativeLibraryId, "native", "NativeModule", kFunctions, g_functionSlots);

} // namespace nativetypes
} // namespace

bool RegisterNativeModule() { return nativetypes::g_library.RegisterModule(); }
void BindNativeLibrary() { nativetypes::g_library.Bind(); }
void UnbindNativeLibrary() { nativetypes::g_library.Unbind(); }
void UnregisterNativeModule() { nativetypes::g_library.UnregisterModule(); }

} // namespace YOM
