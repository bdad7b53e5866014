// The logic library (179): Bool words, non-zero meaning true, results 1 or 0.
#include "cmn/behaviour/NativeBinding.h"
#include "cmn/behaviour/NativeLibraries.h"
#include "cmn/behaviour/NativeValues.h"
#include "cmn/behaviour/StdTypes.h"

#include <iterator>

namespace YOM {
namespace {
namespace logic {

// Reads argument `index` as a 32-bit word. Any non-zero value counts as true, so 2 and -1 are both
// true.
bool Truth(void* const* arguments, int index) { return ArgumentValue<std::int32_t>(arguments, index) != 0; }

// The two-argument entries read their inputs at indices 0 and 1 and ignore the trailing count.
void And(void** arguments, void* result, int) { WriteBoolResult(result, Truth(arguments, 0) && Truth(arguments, 1)); }
void Or(void** arguments, void* result, int) { WriteBoolResult(result, Truth(arguments, 0) || Truth(arguments, 1)); }
// Xor compares the normalised truths, not the raw words, so 2 xor 1 gives 0.
void Xor(void** arguments, void* result, int) { WriteBoolResult(result, Truth(arguments, 0) != Truth(arguments, 1)); }
void Not(void** arguments, void* result, int) { WriteBoolResult(result, !Truth(arguments, 0)); }

// The scans stop at the first argument that decides.
void AndMany(void** arguments, void* result, int extraCount)
{
    // i stops at the first false argument. Reaching extraCount means every argument was true, so
    // zero arguments give 1.
    int i = 0;
    while (i < extraCount && Truth(arguments, i)) ++i;
    WriteBoolResult(result, i == extraCount);
}

// i stops at the first true argument. A stop below extraCount means one was found, so zero
// arguments give 0.
void OrMany(void** arguments, void* result, int extraCount)
{
    int i = 0;
    while (i < extraCount && !Truth(arguments, i)) ++i;
    WriteBoolResult(result, i < extraCount);
}

// The Many entries list no fixed parameters; their handlers read as many arguments as the trailing
// count says.
const NativeFunctionEntry kFunctions[] = {
    {0x16708B, "And_Bool_Bool__Bool", kTypeBool, {kTypeBool, kTypeBool}, And},
    {0x166CDB, "AndMany_ex__Bool", kTypeBool, {}, AndMany},
    {0x167787, "Or_Bool_Bool__Bool", kTypeBool, {kTypeBool, kTypeBool}, Or},
    {0x167937, "OrMany_ex__Bool", kTypeBool, {}, OrMany},
    {0x166AD7, "Xor_Bool_Bool__Bool", kTypeBool, {kTypeBool, kTypeBool}, Xor},
    {0x1671FC, "Not_Bool__Bool", kTypeBool, {kTypeBool}, Not},
};

// The array is sized from the table, so there is one slot per entry.
NativeFunction* g_functionSlots[std::size(kFunctions)];
NativeLibrary g_library(kLogicLibraryId, "logic", "LogicModule", kFunctions, g_functionSlots);

} // namespace logic
} // namespace

// Each of the four calls forwards to the same library object.
bool RegisterLogicModule() { return logic::g_library.RegisterModule(); }
void BindLogicLibrary() { logic::g_library.Bind(); }
void UnbindLogicLibrary() { logic::g_library.Unbind(); }
void UnregisterLogicModule() { logic::g_library.UnregisterModule(); }

} // namespace YOM
