// Vertex-element lists: which stream, offset, type and usage each attribute
// of a vertex has, 8 bytes an element, ended by the end element (stream
// 0xFF, type unused).
#pragma once

#include <cstdint>

namespace platform {

struct VertexElement {
    std::uint16_t stream;
    std::uint16_t offset;
    std::uint8_t type;
    std::uint8_t method;
    std::uint8_t usage;
    std::uint8_t usageIndex;
};

static_assert(sizeof(VertexElement) == 8);

// Element types.
constexpr std::uint8_t kDeclTypeFloat2 = 1;
constexpr std::uint8_t kDeclTypeFloat3 = 2;
constexpr std::uint8_t kDeclTypeColour = 4;  // a packed 32-bit colour
constexpr std::uint8_t kDeclTypeUnused = 17;
constexpr std::uint8_t kDeclMethodDefault = 0;
// Element usages.
constexpr std::uint8_t kDeclUsagePosition = 0;
constexpr std::uint8_t kDeclUsageNormal = 3;
constexpr std::uint8_t kDeclUsageTexcoord = 5;
constexpr std::uint8_t kDeclUsageColour = 10;

constexpr VertexElement kDeclEnd = {0xFF, 0, kDeclTypeUnused, 0, 0, 0};

inline bool IsDeclEnd(const VertexElement& element) { return element.stream == 0xFF && element.type == kDeclTypeUnused; }

} // namespace platform
