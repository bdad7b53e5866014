// The built-in "stdtypes" module (library 1957): the standard types every
// other module and script builds on, registered once at engine start.
#pragma once

#include <cstdint>

namespace YOM {

constexpr std::uint32_t kStdTypesLibraryId = 1957;

// Type words of the standard types.
constexpr std::uint32_t kTypeInt = 0x04F4B810;
constexpr std::uint32_t kTypeByte = 0x01F4B299;
constexpr std::uint32_t kTypeChar = 0x01F4B443;
constexpr std::uint32_t kTypeFloat = 0x04F4B17B;
constexpr std::uint32_t kTypeBool = 0x04F4A771;
constexpr std::uint32_t kTypePointer = 0x04F4B106;
constexpr std::uint32_t kTypeGlobal = 0x04F4ABB6;
constexpr std::uint32_t kTypeDataType = 0x04F4AE21;
constexpr std::uint32_t kTypeEventListener = 0x04F4BF4D;
constexpr std::uint32_t kTypeEventEmitter = 0x04F4B261;
constexpr std::uint32_t kTypeString4 = 0x04F4B790;
constexpr std::uint32_t kTypeString8 = 0x08F4B794;
constexpr std::uint32_t kTypeString16 = 0x10F4A963;
constexpr std::uint32_t kTypeString32 = 0x20F4A9A1;
constexpr std::uint32_t kTypeString64 = 0x40F4AA06;
constexpr std::uint32_t kTypeString128 = 0x80F4B577;
constexpr std::uint32_t kTypeAngle = 0x04F4AF0C;
constexpr std::uint32_t kTypeTime = 0x04F4AC74;
constexpr std::uint32_t kTypeVector2 = 0x08F4AAAA;
constexpr std::uint32_t kTypeVector = 0x0CF4BB78;
constexpr std::uint32_t kTypeEuler = 0x0CF4BC22;
constexpr std::uint32_t kTypeQuaternion = 0x10F4B0EB;
constexpr std::uint32_t kTypeMatrixRow = 0x10F4B652;
constexpr std::uint32_t kTypeMatrix = 0x40F4B4FA;
constexpr std::uint32_t kTypeIrradLightBlock = 0x6CF4AF5A;
constexpr std::uint32_t kTypeColour = 0x04F4A779;
constexpr std::uint32_t kTypeColourScale = 0x10F4A161;
constexpr std::uint32_t kTypeHermiteCurve = 0x10F4AE78;
constexpr std::uint32_t kTypeHermiteCurve3D = 0x30F4B34F;

// Writes the module into engine memory and registers it. False, with
// nothing left allocated, when the image cannot be allocated or registered.
bool RegisterStdTypesModule();
// Unregisters the module and frees its image (engine teardown).
void UnregisterStdTypesModule();

} // namespace YOM
