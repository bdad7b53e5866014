// Builds big-file archives and separate header files for the tests and the
// fuzz seeds.
#include "support/BigFileWriter.h"

#include <cstdio>
#include <stdexcept>

namespace {

// The writer is also built without asserts (fuzz seeds, release tests), so a
// value that does not fit its field stops it loudly.
void Require(bool condition, const char* what)
{
    // Throws std::invalid_argument carrying the message, so a caller sees which field check
    // failed.
    if (!condition) throw std::invalid_argument(what);
}

// True when value fits in width bytes; a width of 8 or more returns early, because shifting a
// 64-bit value by 64 bits is undefined. For example, Fits(0x1000000, 3) shifts by 24, leaves 1 and
// returns false.
bool Fits(std::uint64_t value, int width) { return width >= 8 || value >> (8 * width) == 0; }

}  // namespace

BigFileImage WriteBigFile(const std::vector<BigFileWriterEntry>& entries, const BigFileWriterOptions& options)
{
    BigFileImage image;
    // These defaults serve Bigf and Shp: a 16-byte fixed part with the count at byte 8, the header
    // size at byte 12, and 4-byte fields everywhere.
    std::size_t fixed = 16;
    image.countField = 8;
    image.headerSizeField = 12;
    image.countWidth = image.headerSizeWidth = 4;
    image.offsetWidth = image.sizeWidth = 4;
    switch (options.kind) {
    case BigFileWriterKind::Compact:
        // Compact has a 6-byte fixed part, the header size at byte 2 and the count at byte 4, each
        // 2 bytes wide, and 3-byte offset and size fields.
        fixed = 6;
        image.countField = 4;
        image.headerSizeField = 2;
        image.countWidth = image.headerSizeWidth = 2;
        image.offsetWidth = image.sizeWidth = 3;
        break;
    case BigFileWriterKind::Big:
        // The digit sets the offset width, so '3' gives 3-byte offsets. Digits '5' and above keep
        // sizes at 4 bytes, so '6' gives 6-byte offsets with 4-byte sizes.
        image.offsetWidth = options.widthDigit - '0';
        image.sizeWidth = options.widthDigit < '5' ? image.offsetWidth : 4;
        break;
    case BigFileWriterKind::Bigf:
    case BigFileWriterKind::Shp:
        break;
    }

    // The header covers the fixed part, 8 trailer bytes when asked for, and, for each entry, its
    // offset and size fields plus its name and NUL. For example, Bigf with one entry "a.bin" gives
    // 16 + 4 + 4 + 5 + 1 = 30.
    std::size_t headerSize = fixed + (options.trailer ? 8 : 0);
    for (const auto& entry : entries)
        headerSize += static_cast<std::size_t>(image.offsetWidth + image.sizeWidth) + entry.name.size() + 1;
    image.headerSize = headerSize;
    const std::uint64_t dataStart = options.dataStart ? options.dataStart : headerSize;
    Require(dataStart >= headerSize, "BigFileWriter: data start inside the header");

    auto& out = image.bytes;
    // Zeroes the fixed part before the magic is written; PokeBE and insert then grow the vector
    // entry by entry.
    out.assign(fixed, 0);
    switch (options.kind) {
    case BigFileWriterKind::Compact: out[0] = 0xC0; out[1] = 0xFB; break;
    case BigFileWriterKind::Bigf: out[0] = 'B'; out[1] = 'I'; out[2] = 'G'; out[3] = 'F'; break;
    case BigFileWriterKind::Big:
        out[0] = 'B'; out[1] = 'I'; out[2] = 'G'; out[3] = static_cast<unsigned char>(options.widthDigit);
        break;
    case BigFileWriterKind::Shp: out[0] = 'S'; out[1] = 'h'; out[2] = 'p'; out[3] = 'S'; break;
    }

    std::uint64_t offset = dataStart;
    for (const auto& entry : entries) {
        image.entryStarts.push_back(out.size());
        image.dataOffsets.push_back(offset);
        Require(Fits(offset, image.offsetWidth) && Fits(entry.bytes.size(), image.sizeWidth),
                "BigFileWriter: an entry's offset or size does not fit its field");
        PokeBE(out, out.size(), offset, image.offsetWidth);
        PokeBE(out, out.size(), entry.bytes.size(), image.sizeWidth);
        out.insert(out.end(), entry.name.begin(), entry.name.end());
        out.push_back(0);
        // Entry data lies back to back from dataStart in list order, with no padding, which
        // matches the copy done at the end.
        offset += entry.bytes.size();
    }
    // This is dataStart plus the sum of the entry sizes, and it is set even when no data is
    // written.
    image.archiveSize = offset;

    // Compact stores the header size less 4. For example, one entry "a.bin" gives 6 + 3 + 3 + 6 =
    // 18, stored as 14.
    const std::uint64_t headerField = options.kind == BigFileWriterKind::Compact ? headerSize - 4 : headerSize;
    Require(Fits(headerField, image.headerSizeWidth) && Fits(entries.size(), image.countWidth),
            "BigFileWriter: the header size or entry count does not fit its field");
    PokeBE(out, image.headerSizeField, headerField, image.headerSizeWidth);
    PokeBE(out, image.countField, entries.size(), image.countWidth);
    // Other kinds hold the archive size at byte 4, masked to its low 32 bits, so it is not checked
    // with Fits; in Compact those bytes hold the count.
    if (options.kind != BigFileWriterKind::Compact) PokeBE(out, 4, offset & 0xFFFFFFFFu, 4);

    // The trailer is the letter, three version digits and a 4-byte big-endian value, which are the
    // 8 bytes counted into headerSize. Version 42 is written as '0' '4' '2'.
    if (options.trailer) {
        Require(options.version >= 0 && options.version <= 999, "BigFileWriter: version must be 0 to 999");
        out.push_back(static_cast<unsigned char>(options.trailerLetter));
        out.push_back(static_cast<unsigned char>('0' + options.version / 100));
        out.push_back(static_cast<unsigned char>('0' + options.version / 10 % 10));
        out.push_back(static_cast<unsigned char>('0' + options.version % 10));
        PokeBE(out, out.size(), options.trailerValue, 4);
    }

    if (!options.headerOnly) {
        // Zero bytes fill the gap up to dataStart before the entry data is appended.
        out.resize(static_cast<std::size_t>(dataStart), 0);
        for (const auto& entry : entries) out.insert(out.end(), entry.bytes.begin(), entry.bytes.end());
    }
    return image;
}

bool SaveBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    // An empty vector skips fwrite entirely, so its data pointer is never used.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The result of fclose is checked as well, since buffered bytes are written out at close and
    // that write can fail.
    return std::fclose(file) == 0 && written;
}
