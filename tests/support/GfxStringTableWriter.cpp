// Loadable string tables: a 26-byte head, then entries whose 8-byte headers
// overlap the end of what precedes them, each text starting at entry + 8.
#include "GfxStringTableWriter.h"

#include "cmn/core/ByteOrder.h"

#include <cstring>

GfxStringTableImage WriteGfxStringTable(const std::vector<std::string>& texts, std::int32_t key)
{
    GfxStringTableImage image;
    std::size_t entry = 26;
    std::size_t end = 26;
    for (const std::string& text : texts) {
        image.textOffsets.push_back(static_cast<std::uint32_t>(entry + 8));
        const std::size_t nul = entry + 8 + text.size();
        end = nul + 1;
        // The first even place whose slot byte (entry + 3) follows the NUL.
        entry = (nul - 2 + 1) & ~std::size_t(1);
    }
    image.bytes.assign(end, 0);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::memcpy(&image.bytes[image.textOffsets[i]], texts[i].c_str(), texts[i].size() + 1);
    }
    StoreLE32(&image.bytes[0], static_cast<std::uint32_t>(texts.size()));
    StoreLE32(&image.bytes[4], static_cast<std::uint32_t>(end));
    StoreLE32(&image.bytes[16], static_cast<std::uint32_t>(key));
    return image;
}
