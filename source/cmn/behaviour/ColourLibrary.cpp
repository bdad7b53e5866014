// The colour library (921): colours as four bytes Alpha, Red, Green, Blue.
#include "cmn/behaviour/NativeBinding.h"
#include "cmn/behaviour/NativeLibraries.h"
#include "cmn/behaviour/NativeValues.h"
#include "cmn/behaviour/StdTypes.h"

#include <iterator>

namespace YOM {
namespace {
namespace colour {

// The byte index of each channel within Colour, Alpha first.
enum Channel { kAlpha = 0, kRed = 1, kGreen = 2, kBlue = 3 };

// Four bytes read from and written to the argument and result blocks whole, in Alpha, Red, Green,
// Blue order.
struct Colour {
    std::uint8_t bytes[4];
};

// One template serves the four getters: with bytes {255, 10, 20, 30}, GetChannel<kRed> returns 10.
template <int C>
void GetChannel(void** arguments, void* result, int)
{
    WriteResult(result, ArgumentValue<Colour>(arguments, 0).bytes[C]);
}

template <int C>
void SetChannel(void** arguments, void* result, int)
{
    // Changes a copy, so the argument block is left as it was and only the result holds the new
    // colour.
    Colour colour = ArgumentValue<Colour>(arguments, 0);
    colour.bytes[C] = ArgumentValue<std::uint8_t>(arguments, 1);
    WriteResult(result, colour);
}

void SetColour(void** arguments, void* result, int)
{
    Colour colour;
    // Arguments 0 to 3 fill Alpha, Red, Green and Blue in that order, matching the entry's four
    // Byte parameters.
    for (int c = 0; c < 4; ++c) colour.bytes[c] = ArgumentValue<std::uint8_t>(arguments, c);
    WriteResult(result, colour);
}

// Each entry gives the id, the name, the result type, the parameter types and the function; the
// argument indices a function reads follow its parameter list.
const NativeFunctionEntry kFunctions[] = {
    {0x732DF6, "GetAlpha_Colour__Byte", kTypeByte, {kTypeColour}, GetChannel<kAlpha>},
    {0x732F40, "GetRed_Colour__Byte", kTypeByte, {kTypeColour}, GetChannel<kRed>},
    {0x73332C, "GetGreen_Colour__Byte", kTypeByte, {kTypeColour}, GetChannel<kGreen>},
    {0x73345A, "GetBlue_Colour__Byte", kTypeByte, {kTypeColour}, GetChannel<kBlue>},
    {0x7338E3, "SetColour_Byte_Byte_Byte_Byte__Colour", kTypeColour, {kTypeByte, kTypeByte, kTypeByte, kTypeByte},
     SetColour},
    {0x732761, "SetAlpha_Colour_Byte__Colour", kTypeColour, {kTypeColour, kTypeByte}, SetChannel<kAlpha>},
    {0x73394B, "SetRed_Colour_Byte__Colour", kTypeColour, {kTypeColour, kTypeByte}, SetChannel<kRed>},
    {0x733237, "SetGreen_Colour_Byte__Colour", kTypeColour, {kTypeColour, kTypeByte}, SetChannel<kGreen>},
    {0x7338A5, "SetBlue_Colour_Byte__Colour", kTypeColour, {kTypeColour, kTypeByte}, SetChannel<kBlue>},
    {0x73344F, "Add_Colour_Colour__Colour", kTypeColour, {kTypeColour, kTypeColour}, LeaveResultUnchanged},
    {0x73306D, "Subtract_Colour_Colour__Colour", kTypeColour, {kTypeColour, kTypeColour}, LeaveResultUnchanged},
    {0x732CD8, "Lerp_Colour_Colour_Float__Colour", kTypeColour, {kTypeColour, kTypeColour, kTypeFloat}, LeaveResultUnchanged},
};

// One slot per entry, sized from the table so the two stay in step.
NativeFunction* g_functionSlots[std::size(kFunctions)];
NativeLibrary g_library(kColourLibraryId, "colour", "ColourModule", kFunctions, g_functionSlots);

} // namespace colour
} // namespace

// These four forward to the one NativeLibrary object for this library.
bool RegisterColourModule() { return colour::g_library.RegisterModule(); }
void BindColourLibrary() { colour::g_library.Bind(); }
void UnbindColourLibrary() { colour::g_library.Unbind(); }
void UnregisterColourModule() { colour::g_library.UnregisterModule(); }

} // namespace YOM
