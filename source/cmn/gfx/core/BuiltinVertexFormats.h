// The four vertex formats built into the program, all for the PC (platform
// 1): "simple" (static geometry welded into shared vertices), "kiv" (flat
// geometry of the UI movie runtime), "skinned" (geometry skinned by a matrix
// palette, batched per bone-signature set) and "simpledot3" (static geometry
// with a tangent frame). The library's start-up registration
// (RegisterStartupData) registers them; the list then runs "simpledot3",
// "skinned", "kiv", "simple".
#pragma once

#include <cstdint>

namespace ZkglRend {

// Puts the four formats into the module list, in the order above reversed.
void RegisterBuiltinVertexFormats();
// Takes them out again.
void UnregisterBuiltinVertexFormats();

// The device's primitive type of a geometry primitive type: 0, 1, 2, 4, 5, 6
// give 1 to 6 (point list, line list, line strip, triangle list, triangle
// strip, triangle fan); any other value -1.
std::int32_t ToDevicePrimitiveType(std::int32_t primitive);

// A float colour (each component truncated x 255) as a platform's colour
// word: the PC and the Xbox hold (c3, c0, c1, c2) from the top byte down,
// the PS2 the bytes reversed, the GameCube (c0, c1, c2, c3); any other
// platform stores nothing.
void PackPlatformColour(std::uint32_t platform, const float colour[4], std::uint32_t* word);

} // namespace ZkglRend
