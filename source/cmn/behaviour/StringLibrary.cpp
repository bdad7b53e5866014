// The string library (2044): texts of up to 127 characters in 128-byte,
// zero-terminated String128 values. Texts read from arguments are cut at
// 128 bytes, so one without its terminator is never read beyond its value.
#include "cmn/behaviour/NativeBinding.h"
#include "cmn/behaviour/NativeLibraries.h"
#include "cmn/behaviour/NativeValues.h"
#include "cmn/behaviour/StdTypes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace YOM {
namespace {
namespace stringlib {

// Byte size of a String128 value including its terminator, so at most 127 characters are text.
constexpr std::size_t kTextSize = 128;

// Same size as a String128 value, so it is read from arguments and written as a result by value.
struct Text {
    char characters[kTextSize];
};

void IntToText(void** arguments, void* result, int)
{
    // Zero-filling leaves every byte after the text as a terminator.
    Text text{};
    // An int needs at most 11 characters, as in -2147483648, so it always fits.
    std::snprintf(text.characters, kTextSize, "%d", ArgumentValue<std::int32_t>(arguments, 0));
    WriteResult(result, text);
}

void CharToText(void** arguments, void* result, int)
{
    Text text{};
    // A zero char yields the empty text.
    text.characters[0] = ArgumentValue<char>(arguments, 0);
    WriteResult(result, text);
}

void FloatToText(void** arguments, void* result, int)
{
    Text text{};
    // Always three decimals, so 1.5 becomes 1.500.
    std::snprintf(text.characters, kTextSize, "%.3f", double{ArgumentValue<float>(arguments, 0)});
    WriteResult(result, text);
}

// a followed by b, cut to 127 characters.
void Concatenate(void** arguments, void* result, int)
{
    const Text a = ArgumentValue<Text>(arguments, 0);
    const Text b = ArgumentValue<Text>(arguments, 1);
    Text text{};
    // Capped at 127 so the terminator fits even when a has none.
    const std::size_t first = strnlen(a.characters, kTextSize - 1);
    // b gets only the room that is left. With 100 characters in a and 50 in b, second is min(50,
    // 27) = 27, giving 127 characters, and byte 127 stays zero.
    const std::size_t second = std::min(strnlen(b.characters, kTextSize), kTextSize - 1 - first);
    std::memcpy(text.characters, a.characters, first);
    std::memcpy(text.characters + first, b.characters, second);
    WriteResult(result, text);
}

// Each entry gives an id, a binding name, the result type, the parameter types and the handler.
const NativeFunctionEntry kFunctions[] = {
    {0xFF9F41, "Convert_Int__String128", kTypeString128, {kTypeInt}, IntToText},
    {0xFF9234, "Convert_Char__String128", kTypeString128, {kTypeChar}, CharToText},
    {0xFF856C, "Convert_Float__String128", kTypeString128, {kTypeFloat}, FloatToText},
    {0xFF9837, "StringAdd_String128_String128__String128", kTypeString128, {kTypeString128, kTypeString128},
     Concatenate},
};

NativeFunction* g_functionSlots[std::size(kFunctions)];
NativeLibrary g_library(kStringLibraryId, "string", "StringModule", kFunctions, g_functionSlots);

} // namespace stringlib
} // namespace

bool RegisterStringModule() { return stringlib::g_library.RegisterModule(); }
void BindStringLibrary() { stringlib::g_library.Bind(); }
void UnbindStringLibrary() { stringlib::g_library.Unbind(); }
void UnregisterStringModule() { stringlib::g_library.UnregisterModule(); }

} // namespace YOM
