// The morph records' accessors, the check of a morph against its block and
// the reading of a header's stored values.
#include "cmn/gfx/core/MorphRecords.h"

#include "cmn/gfx/core/BlockExtent.h"
#include "cmn/gfx/core/MorphCoding.h"
#include "cmn/gfx/core/QfmLayout.h"
#include "cmn/gfx/core/ResultCodes.h"

#include "cmn/core/ByteOrder.h"
#include "cmn/core/MemHelpers.h"

namespace ZkglRend {

namespace {

// Const is cast away so that GetHeader and SetHeader can reach the pointer slots by byte offset
// from the morph's start.
std::uint8_t* MorphBytes(const Morph* morph) { return reinterpret_cast<std::uint8_t*>(const_cast<Morph*>(morph)); }

// The control byte count of a coded header: the word in front of its bytes.
std::uint32_t ControlCount(const MorphStreamHeader& header) { return LoadLE32(header.controls.Get() - kByteArrayHeaderSize); }

bool HeaderInside(const ZkglCore::BlockExtent& extent, const MorphStreamHeader* header, std::uint32_t targets)
{
    // The header must lie inside the block as a record, have at most 256 entries and a
    // quantisation kind with a width, and each entry must name an existing target.
    if (!extent.HoldsRecords(header, 1, sizeof(MorphStreamHeader)) || header->entryCount > MorphStreamHeader::kMaxEntries ||
        MorphValueWidth(header->kind) == 0) {
        return false;
    }
    for (std::uint32_t e = 0; e < header->entryCount; ++e) {
        if (header->entries[e].target >= targets) return false;
    }
    // Stored values need a values pointer, and the whole byteSize must lie inside the block.
    if (header->byteSize && (!header->values || !extent.Holds(header->values.Get(), header->byteSize, 1))) return false;
    if (!header->controls) return true;
    // A control pointer near 0 wraps to an address outside every block.
    const auto* count = reinterpret_cast<const std::uint8_t*>(reinterpret_cast<std::uintptr_t>(header->controls.Get()) -
                                                              kByteArrayHeaderSize);
    // The count word, then that many control bytes, must lie in the block; a counting decode with
    // a null out then rejects controls that ask for more coded values than byteSize holds.
    return extent.Holds(count, 1, kByteArrayHeaderSize) && extent.Holds(header->controls.Get(), LoadLE32(count), 1) &&
           ReadMorphValues(*header, nullptr, 0) >= 0;
}

} // namespace

int MorphValueWidth(std::int32_t kind)
{
    switch (kind) {
    case kMorphUnquantised: return 4;
    case kMorph8Bit: return 1;
    case kMorph16Bit: return 2;
    default: return 0;
    }
}

MorphStreamHeader* Morph::GetHeader(std::uint32_t index) const
{
    // Pointer slots follow the 20-byte fixed part, so header 2 is loaded from byte 20 + 4 × 2 =
    // 28.
    return reinterpret_cast<MorphStreamHeader*>(ZkglCore::Qfm::LoadAddress(MorphBytes(this) + kHeaderSize + 4 * index));
}

void Morph::SetHeader(std::uint32_t index, MorphStreamHeader* header)
{
    ZkglCore::Qfm::StoreAddress(MorphBytes(this) + kHeaderSize + 4 * index, header);
}

ZkglCore::AssetName Morph::GetTargetName(std::uint32_t index) const
{
    // Element 0 of the array is the name count, so target i sits at element 1 + i.
    return ZkglCore::AssetName::FromValue(targetNames.Get()[1 + index]);
}

// The block address goes into the 4-byte compiled field as a pointer slot.
void Morph::SetBlock(const void* block) { ZkglCore::Qfm::StoreAddress(compiled, block); }

void* Morph::GetBlock() const { return ZkglCore::Qfm::LoadAddress(compiled); }

int CheckMorph(const void* block, const Morph& morph)
{
    const ZkglCore::BlockExtent extent(block);
    // The 64-bit product keeps a huge headerCount from wrapping the size of the pointer slots.
    if (!extent.HoldsRecords(&morph, 1, Morph::kHeaderSize) ||
        !extent.Holds(&morph, 1, Morph::kHeaderSize + 4ull * morph.headerCount)) {
        return ZkglCore::kResultBlockMalformed;
    }
    const std::uint32_t* names = morph.targetNames.Get();
    // The count word is checked first, then the count is capped at 255 before the 1 + count words
    // are checked against the block.
    if (!names || !extent.HoldsRecords(names, 1, 4) || *names > Morph::kMaxTargets || !extent.Holds(names, 1 + *names, 4)) {
        return ZkglCore::kResultBlockMalformed;
    }
    for (std::uint32_t h = 0; h < morph.headerCount; ++h) {
        // Each header is checked against the target count, so its entries can only index existing
        // names.
        if (!HeaderInside(extent, morph.GetHeader(h), *names)) return ZkglCore::kResultBlockMalformed;
    }
    return ZkglCore::kResultOk;
}

int FindMorph(void* block, Morph** morph)
{
    return ZkglCore::FindCheckedEntry(block, "Morph", CheckMorph, morph);
}

std::int64_t ReadMorphValues(const MorphStreamHeader& header, std::uint8_t* out, std::uint64_t capacity)
{
    const int width = MorphValueWidth(header.kind);
    if (width == 0) return -1;
    if (!header.controls) {
        // At most capacity bytes are copied, but byteSize is still answered, so a caller can see
        // that the copy was cut.
        if (out && header.byteSize) MemCopy(out, header.values.Get(), header.byteSize < capacity ? header.byteSize : capacity);
        return header.byteSize;
    }
    // The coded value count is byteSize / width and the capacity in values rounds down; for a
    // 16-bit header with byteSize 6 and capacity 7 this gives 3 coded values and room for 3.
    const std::int64_t values = DecodeRunLength(header.controls.Get(), ControlCount(header), header.values.Get(),
                                                header.byteSize / width, width, out, capacity / width);
    return values < 0 ? values : values * width;
}

} // namespace ZkglRend
