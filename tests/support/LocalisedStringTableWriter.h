// Writer of localised string table images, the format the program only reads:
// a header, one block per language and an optional id map, all little-endian.
#pragma once

#include "support/BytePoke.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct LocalisedStringTableImage {
    std::vector<unsigned char> bytes;
    // Where the writer put each part, so tests can damage them.
    std::vector<std::size_t> languageBlocks;
    std::size_t idMap = 0; // 0 without one
};

// languages[l][i] is string i of language l; idMap entries are {id, string
// index} and are written in the order given.
LocalisedStringTableImage WriteLocalisedStringTable(const std::vector<std::vector<std::string>>& languages,
                                  const std::vector<std::pair<std::uint16_t, std::uint16_t>>& idMap = {},
                                  bool withIdMap = false);
