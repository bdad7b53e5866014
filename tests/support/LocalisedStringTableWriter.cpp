// Builds localised string table images for the look-up tests.
#include "support/LocalisedStringTableWriter.h"

LocalisedStringTableImage WriteLocalisedStringTable(const std::vector<std::vector<std::string>>& languages,
                                  const std::vector<std::pair<std::uint16_t, std::uint16_t>>& idMap, bool withIdMap)
{
    LocalisedStringTableImage image;
    auto& out = image.bytes;
    const auto count = static_cast<std::uint32_t>(languages.size());
    // The 16-byte head is followed by one 4-byte block offset per language, filled in by the loop
    // below.
    out.assign(16 + 4 * count, 0);
    PokeLE(out, 0, 0x4C4F4331, 4); // a tag the look-up never reads
    // Byte 8 flags whether an id map is present. Byte 4 holds the map's offset, written later, and
    // stays 0 when there is no map.
    PokeLE(out, 8, withIdMap ? 1 : 0, 4);
    // The language count takes 2 bytes at byte 12, and bytes 14 and 15 stay zero.
    PokeLE(out, 12, count, 2);
    PokeLE(out, 14, 0, 2);

    for (std::uint32_t l = 0; l < count; ++l) {
        const auto& strings = languages[l];
        const std::size_t block = out.size();
        image.languageBlocks.push_back(block);
        PokeLE(out, 16 + 4 * l, static_cast<std::uint32_t>(block), 4);
        const auto n = static_cast<std::uint32_t>(strings.size());
        // Each language block has a 16-byte head with its string count at +12, then 4-byte string
        // offsets measured from the block's start, then the NUL-ended strings. With one language
        // holding "hi", the block starts at 20, its string at 40, and 20 is stored.
        out.resize(block + 16 + 4 * n, 0);
        PokeLE(out, block + 12, n, 4);
        for (std::uint32_t i = 0; i < n; ++i) {
            PokeLE(out, block + 16 + 4 * i, static_cast<std::uint32_t>(out.size() - block), 4);
            out.insert(out.end(), strings[i].begin(), strings[i].end());
            out.push_back(0);
        }
    }

    if (withIdMap) {
        // The map has a 16-byte head with the pair count at +8, followed by 4-byte pairs of a
        // 2-byte id and a 2-byte index, which PokeLE appends as it grows the image.
        image.idMap = out.size();
        PokeLE(out, 4, static_cast<std::uint32_t>(image.idMap), 4);
        out.resize(image.idMap + 16, 0);
        PokeLE(out, image.idMap + 8, static_cast<std::uint32_t>(idMap.size()), 4);
        for (const auto& [id, index] : idMap) {
            const std::size_t at = out.size();
            PokeLE(out, at, id, 2);
            PokeLE(out, at + 2, index, 2);
        }
    }
    return image;
}
