// The test writer of binary object blocks.
#include "QfmBlockWriter.h"

#include <cassert>
#include <cstring>

namespace {

// Both writers put the low byte first and go through at(), so a write past the buffer throws
// instead of growing it; callers size the buffer first with Grow or resize.
void Le16(std::vector<std::uint8_t>& bytes, std::uint32_t at, std::uint16_t value)
{
    bytes.at(at) = static_cast<std::uint8_t>(value);
    bytes.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

void Le32(std::vector<std::uint8_t>& bytes, std::uint32_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

// Rounds up to a multiple of alignment, which must not be zero; for example, Align(21, 4) is 24.
std::uint32_t Align(std::uint32_t offset, std::uint32_t alignment) { return (offset + alignment - 1) / alignment * alignment; }

} // namespace

// References are offsets into the block's own string table, starting at 4. Each text takes its
// length plus a terminator, rounded up to even, so "ab" at 4 takes 3 bytes, padded to 4, and the
// next text gets 8. A repeated text returns its first reference, and no text may be added once
// UseStringTable was called.
std::uint32_t QfmBlockWriter::Ref(const std::string& text)
{
    assert(!useTable_);
    auto found = references_.find(text);
    if (found != references_.end()) return found->second;
    const std::uint32_t reference = nextReference_;
    references_[text] = reference;
    texts_.push_back(text);
    const std::uint32_t length = static_cast<std::uint32_t>(text.size()) + 1;
    nextReference_ += length + (length & 1);
    return reference;
}

// A type index is the position of the reference in the type-name table that Finish writes; a
// reference already listed returns its old index.
int QfmBlockWriter::Type(std::uint32_t reference)
{
    for (std::size_t i = 0; i < typeNames_.size(); ++i) {
        if (typeNames_[i] == reference) return static_cast<int>(i);
    }
    typeNames_.push_back(reference);
    return static_cast<int>(typeNames_.size() - 1);
}

// The 20-byte section header holds the plain flag, the sub-entry count, 20 (where the sub-entry
// table starts), the two user words and, at +16, the length that EndSection fills in. Room for
// subEntryCount 16-byte sub-entries is reserved here, and each Instances call fills the next one.
void QfmBlockWriter::BeginSection(int subEntryCount, std::uint32_t user1, std::uint32_t user2, bool plain)
{
    section_ = Align(static_cast<std::uint32_t>(bytes_.size()), 4);
    nextSubEntry_ = section_ + 20;
    Grow(nextSubEntry_ + 16 * subEntryCount);
    Le16(bytes_, section_, plain ? 1 : 0);
    Le16(bytes_, section_ + 2, static_cast<std::uint16_t>(subEntryCount));
    Le32(bytes_, section_ + 4, 20);
    Le32(bytes_, section_ + 8, user1);
    Le32(bytes_, section_ + 12, user2);
    ++sections_;
}

std::uint32_t QfmBlockWriter::Instances(int typeIndex, std::uint32_t count, std::uint32_t stride, std::uint32_t alignment,
                                        bool plain)
{
    const std::uint32_t sub = nextSubEntry_;
    nextSubEntry_ += 16;
    const std::uint32_t padded = static_cast<std::uint32_t>(bytes_.size());
    const std::uint32_t first = Align(padded, alignment);
    // The gap between the previous data and the aligned start of the instances is filled with 0xDF
    // rather than zero.
    bytes_.resize(first, 0xDF);
    Grow(first + count * stride);
    Le16(bytes_, sub, plain ? 1 : 0);
    Le16(bytes_, sub + 2, static_cast<std::uint16_t>(typeIndex));
    Le32(bytes_, sub + 4, count);
    Le32(bytes_, sub + 8, stride);
    // This offset is relative to the sub-entry itself; for example, a sub-entry at 116 with
    // instances at 152 stores 36.
    Le32(bytes_, sub + 12, first - sub);
    return first;
}

void QfmBlockWriter::EndSection()
{
    // The next section starts where this one ends.
    bytes_.resize(Align(static_cast<std::uint32_t>(bytes_.size()), 4), 0);
    // The length runs from the section start to the padded end, so it covers the header, the
    // sub-entries and every instance.
    Le32(bytes_, section_ + 16, static_cast<std::uint32_t>(bytes_.size()) - section_);
}

void QfmBlockWriter::Import(std::uint32_t typeReference, std::uint32_t asset, const std::vector<std::uint32_t>& slotOffsets)
{
    imports_.push_back({typeReference, asset, slotOffsets});
}

void QfmBlockWriter::Entry(std::uint32_t typeReference, std::uint32_t asset, std::uint32_t dataOffset)
{
    entries_.push_back({typeReference, asset, dataOffset});
}

void QfmBlockWriter::Put16(std::uint32_t at, std::uint16_t value)
{
    // When swapped_ is set, the value is byte-reversed before the little-endian write, so the
    // stored bytes come out big-endian.
    Le16(bytes_, at, swapped_ ? static_cast<std::uint16_t>(__builtin_bswap16(value)) : value);
}

void QfmBlockWriter::Put32(std::uint32_t at, std::uint32_t value) { Le32(bytes_, at, swapped_ ? __builtin_bswap32(value) : value); }

// A float's bit pattern goes through Put32 and so follows the same swap rule.
void QfmBlockWriter::PutFloat(std::uint32_t at, float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Put32(at, bits);
}

// Finish works on a copy, leaving bytes_ unchanged. The type names (4-aligned), imports, entries
// and strings are appended after the sections.
std::vector<std::uint8_t> QfmBlockWriter::Finish()
{
    std::vector<std::uint8_t> bytes = bytes_;
    const std::uint32_t typeNamesAt = Align(static_cast<std::uint32_t>(bytes.size()), 4);
    bytes.resize(typeNamesAt + 4 * typeNames_.size(), 0);
    for (std::size_t i = 0; i < typeNames_.size(); ++i) Le32(bytes, typeNamesAt + 4 * i, typeNames_[i]);

    const std::uint32_t importsAt = static_cast<std::uint32_t>(bytes.size());
    // Import records take 24 bytes each, with their first 8 bytes left zero, and all slot arrays
    // follow the last record. For example, with importsAt 200 and two imports, slots start at 248
    // and record 0 stores 48 at +16. Each slot is also stored relative to its record.
    std::uint32_t slotAt = importsAt + 24 * static_cast<std::uint32_t>(imports_.size());
    bytes.resize(slotAt, 0);
    for (std::size_t i = 0; i < imports_.size(); ++i) {
        const std::uint32_t record = importsAt + 24 * static_cast<std::uint32_t>(i);
        Le32(bytes, record + 8, imports_[i].type);
        Le32(bytes, record + 12, imports_[i].asset);
        Le32(bytes, record + 16, slotAt - record);
        Le32(bytes, record + 20, static_cast<std::uint32_t>(imports_[i].slots.size()));
        bytes.resize(slotAt + 4 * imports_[i].slots.size(), 0);
        for (std::uint32_t slot : imports_[i].slots) {
            Le32(bytes, slotAt, slot - record);
            slotAt += 4;
        }
    }

    const std::uint32_t entriesAt = static_cast<std::uint32_t>(bytes.size());
    bytes.resize(entriesAt + 12 * entries_.size(), 0);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const std::uint32_t record = entriesAt + 12 * static_cast<std::uint32_t>(i);
        Le32(bytes, record, entries_[i].type);
        Le32(bytes, record + 4, entries_[i].asset);
        // An entry's data offset is likewise stored relative to its own record.
        Le32(bytes, record + 8, entries_[i].data - record);
    }

    const std::uint32_t stringsAt = static_cast<std::uint32_t>(bytes.size());
    if (!useTable_) {
        // The table is nextReference_ bytes long, so its first 4 bytes, the terminators and the
        // padding stay zero from the resize.
        bytes.resize(stringsAt + nextReference_, 0);
        for (const std::string& text : texts_) std::memcpy(&bytes[stringsAt + references_[text]], text.c_str(), text.size());
    }

    // The header is written last because it needs the table offsets. The copy takes 4 bytes,
    // terminator included. Offset 16 holds 96, the header size; with a loaded table in use, offset
    // 32 holds the key and the string count is 0. The counts are 16-bit and are cut above 65535.
    std::memcpy(bytes.data(), "QFM", 4);
    Le32(bytes, 4, 17);
    Le32(bytes, 8, static_cast<std::uint32_t>(bytes.size()));
    Le16(bytes, 12, swapped_ ? 1 : 0);
    Le16(bytes, 14, swapped_ ? 1 : 0);
    Le32(bytes, 16, 96);
    Le32(bytes, 20, typeNamesAt);
    Le32(bytes, 24, importsAt);
    Le32(bytes, 28, entriesAt);
    Le32(bytes, 32, useTable_ ? static_cast<std::uint32_t>(tableKey_) : stringsAt);
    Le16(bytes, 36, static_cast<std::uint16_t>(sections_));
    Le16(bytes, 38, static_cast<std::uint16_t>(typeNames_.size()));
    Le16(bytes, 40, static_cast<std::uint16_t>(imports_.size()));
    Le16(bytes, 42, static_cast<std::uint16_t>(entries_.size()));
    Le16(bytes, 44, static_cast<std::uint16_t>(useTable_ ? 0 : texts_.size()));
    return bytes;
}
