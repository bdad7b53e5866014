// The registered instances of the built-in formats, and the primitive and
// colour conversions they share.
#include "cmn/gfx/core/BuiltinVertexFormats.h"

#include "cmn/gfx/core/KivVertexFormat.h"
#include "cmn/gfx/core/SimpleDot3VertexFormat.h"
#include "cmn/gfx/core/SimpleVertexFormat.h"
#include "cmn/gfx/core/SkinnedVertexFormat.h"
#include "cmn/gfx/core/VertexConverters.h"

#include "cmn/core/ByteOrder.h"

#include <bit>

namespace ZkglRend {

namespace {

// Built once, outside the list: registration is start-up's explicit step.
SimpleVertexFormat g_simpleFormat(false);
KivVertexFormat g_kivFormat(false);
SkinnedVertexFormat g_skinnedFormat(false);
SimpleDot3VertexFormat g_simpleDot3Format(false);

} // namespace

void RegisterBuiltinVertexFormats()
{
    // The list runs in the reverse of this order, so each registration goes to its front.
    RegisterVertexFormat(&g_simpleFormat);
    RegisterVertexFormat(&g_kivFormat);
    RegisterVertexFormat(&g_skinnedFormat);
    RegisterVertexFormat(&g_simpleDot3Format);
}

void UnregisterBuiltinVertexFormats()
{
    // The formats are taken out in the reverse of their registration order.
    UnregisterVertexFormat(&g_simpleDot3Format);
    UnregisterVertexFormat(&g_skinnedFormat);
    UnregisterVertexFormat(&g_kivFormat);
    UnregisterVertexFormat(&g_simpleFormat);
}

std::int32_t ToDevicePrimitiveType(std::int32_t primitive)
{
    switch (primitive) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 3;
    case 4: return 4;
    case 5: return 5;
    case 6: return 6;
    // Code 3 has no device type and gives -1, like any unknown value.
    default: return -1;
    }
}

void PackPlatformColour(std::uint32_t platform, const float colour[4], std::uint32_t* word)
{
    std::uint32_t w = 0;
    for (int c = 0; c < 4; ++c) {
        // c0 ends in the top byte and c3 in the bottom; 1.0 gives 255 and 0.5 gives 127, and &
        // 0xFF keeps only the low byte of a value out of range.
        w = (w << 8) | (static_cast<std::uint32_t>(TruncateToInt32(colour[c] * 255.0f)) & 0xFF);
    }
    switch (platform) {
    case 1:
    // Rotating right by 8 moves c3 to the top: (c3, c0, c1, c2).
    case 3: *word = std::rotr(w, 8); break;
    // SwapBytes reverses the four bytes: (c3, c2, c1, c0).
    case 2: *word = SwapBytes(w, 4); break;
    case 4: *word = w; break;
    // Any other platform leaves *word as it was.
    default: break;
    }
}

} // namespace ZkglRend
