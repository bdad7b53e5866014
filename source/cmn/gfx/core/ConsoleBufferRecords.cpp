// The console buffer records' accessors and their checks against a block.
#include "cmn/gfx/core/ConsoleBufferRecords.h"

#include "cmn/gfx/core/BlockExtent.h"
#include "cmn/gfx/core/QfmLayout.h"
#include "cmn/gfx/core/ResultCodes.h"

#include "cmn/core/ByteOrder.h"

namespace ZkglRend {

namespace {

// PS2 data lengths count 16-byte qwords.
constexpr std::uint64_t kQword = 16;

int Checked(bool inside) { return inside ? ZkglCore::kResultOk : ZkglCore::kResultBlockMalformed; }

// Data of a size, where there is any, inside the block.
bool DataInside(const ZkglCore::BlockExtent& extent, const void* data, std::uint64_t size)
{
    // Empty data passes even with a null pointer; otherwise the pointer must be set and all size
    // bytes must lie inside.
    return size == 0 || (data && extent.Holds(data, 1, size));
}

} // namespace

// The count is the u32 just before the first pointer, as a PointerArray lays it out.
std::uint32_t GcCommandBuffer::GetListCount() const { return lists.Get()[-1]; }

// Each slot is a 4-byte pointer resolved through Qfm::LoadAddress.
std::uint8_t* GcCommandBuffer::GetList(std::uint32_t index) const { return ZkglCore::Qfm::LoadAddress(lists.Get() + index); }

int CheckRecord(const void* block, const XBOXVertexBuffer& record)
{
    const ZkglCore::BlockExtent extent(block);
    // Both copies of the Xbox data are checked against the same byteSize.
    return Checked(extent.HoldsRecords(&record, 1, sizeof record) && DataInside(extent, record.data.Get(), record.byteSize) &&
                   DataInside(extent, record.data2.Get(), record.byteSize));
}

int CheckRecord(const void* block, const GCVertexStream& record)
{
    const ZkglCore::BlockExtent extent(block);
    return Checked(extent.HoldsRecords(&record, 1, sizeof record) && DataInside(extent, record.data.Get(), record.byteSize));
}

int CheckRecord(const void* block, const GcCommandBuffer& record)
{
    const ZkglCore::BlockExtent extent(block);
    if (!extent.HoldsRecords(&record, 1, sizeof record)) return ZkglCore::kResultBlockMalformed;
    // A command buffer without lists is valid.
    if (!record.lists) return ZkglCore::kResultOk;
    // A list pointer near 0 wraps to an address outside every block.
    const auto* count = reinterpret_cast<const std::uint8_t*>(reinterpret_cast<std::uintptr_t>(record.lists.Get()) - 4);
    // The count word and the whole pointer array are checked before any list is read through them.
    if (!extent.HoldsRecords(count, 1, 4) || !extent.Holds(record.lists.Get(), LoadLE32(count), 4)) {
        return ZkglCore::kResultBlockMalformed;
    }
    for (std::uint32_t i = 0; i < LoadLE32(count); ++i) {
        const std::uint8_t* list = record.GetList(i);
        if (!extent.Holds(list, 1, kGcDisplayListHeaderSize) ||
            !extent.Holds(list, 1, kGcDisplayListHeaderSize + std::uint64_t(LoadLE32(list)))) {
            return ZkglCore::kResultBlockMalformed;
        }
    }
    return ZkglCore::kResultOk;
}

int CheckRecord(const void* block, const PS2DrawBufferBlock& record)
{
    const ZkglCore::BlockExtent extent(block);
    if (!extent.HoldsRecords(&record, 1, sizeof record)) return ZkglCore::kResultBlockMalformed;
    // A single-buffered block checks 16 bytes a qword from its first word, so 10 qwords cover 160;
    // a null pointer with a zero count passes.
    if (!record.IsDoubleBuffered()) return Checked(DataInside(extent, record.GetFirstWord(), kQword * record.qwordCount));
    // Tags follow one another up to the closing return; each step stays inside.
    for (const PS2DMATag* tag = record.GetFirstTag();; ++tag) {
        if (!extent.HoldsRecords(tag, 1, sizeof(PS2DMATag)) || !DataInside(extent, tag->address.Get(), kQword * tag->qwordCount)) {
            return ZkglCore::kResultBlockMalformed;
        }
        // A return tag's own data is checked before the walk accepts it.
        if (tag->tag == PS2DMATag::kReturn) return ZkglCore::kResultOk;
    }
}

} // namespace ZkglRend
