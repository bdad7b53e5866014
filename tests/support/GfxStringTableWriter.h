// Writes loadable string tables of the graphics library for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GfxStringTableImage {
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint32_t> textOffsets;  // where each text starts
};

GfxStringTableImage WriteGfxStringTable(const std::vector<std::string>& texts, std::int32_t key);
