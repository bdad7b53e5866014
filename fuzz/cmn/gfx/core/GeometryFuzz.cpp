// Fuzz target of geometry blocks: any bytes are validated and linked against
// the geometry record declarations; a linked block's geometry is checked
// against the block, and a geometry that passes is read record by record,
// its materials, stream headers, their batches' data and remaps, its
// bounding information and stream names, without an access outside the
// block. What each of a material's first slots names (as far as they lie in
// the block) is also taken for each of the console buffer records, checked,
// and read where the check passes.
// Everything linking took is given back.
#include "cmn/gfx/core/BlockExtent.h"
#include "cmn/gfx/core/ConsoleBufferRecords.h"
#include "cmn/gfx/core/GeometryRecords.h"
#include "cmn/gfx/core/QfmFile.h"
#include "cmn/gfx/core/TypeRegistry.h"

#include "cmn/core/ByteOrder.h"

#include "support/GfxRecordDeclarations.h"

#include "FuzzedBlock.h"

#include <cstddef>
#include <cstdint>

namespace {

// Slots a material has in the seeds; the block does not say how many.
constexpr int kSlotsRead = 4;

std::uint32_t LastByte(const std::uint8_t* data, std::uint64_t size) { return size ? data[size - 1] : 0; }

// The console records a slot may name, each read only where its check
// passes; the sum of what was read.
std::uint32_t ReadConsoleRecords(const std::uint8_t* block, std::uint32_t slot)
{
    const auto* at = reinterpret_cast<const std::uint8_t*>(static_cast<std::uintptr_t>(slot));
    if (!ZkglCore::BlockExtent(block).HoldsRecords(at, 1, 4)) return 0;
    std::uint32_t sum = 0;
    const auto& xbox = *reinterpret_cast<const ZkglRend::XBOXVertexBuffer*>(at);
    if (ZkglRend::CheckRecord(block, xbox) == 1) sum += LastByte(xbox.data.Get(), xbox.byteSize);
    const auto& stream = *reinterpret_cast<const ZkglRend::GCVertexStream*>(at);
    if (ZkglRend::CheckRecord(block, stream) == 1) sum += LastByte(stream.data.Get(), stream.byteSize);
    const auto& commands = *reinterpret_cast<const ZkglRend::GcCommandBuffer*>(at);
    if (ZkglRend::CheckRecord(block, commands) == 1 && commands.lists) {
        for (std::uint32_t i = 0; i < commands.GetListCount(); ++i) {
            const std::uint8_t* list = commands.GetList(i);
            sum += LastByte(list, ZkglRend::kGcDisplayListHeaderSize + std::uint64_t(LoadLE32(list)));
        }
    }
    const auto& draw = *reinterpret_cast<const ZkglRend::PS2DrawBufferBlock*>(at);
    if (ZkglRend::CheckRecord(block, draw) != 1) return sum;
    if (!draw.IsDoubleBuffered()) {
        return sum + LastByte(reinterpret_cast<const std::uint8_t*>(draw.GetFirstWord()), 16ull * draw.qwordCount);
    }
    for (const ZkglRend::PS2DMATag* tag = draw.GetFirstTag(); tag->tag != ZkglRend::PS2DMATag::kReturn; ++tag) {
        sum += LastByte(reinterpret_cast<const std::uint8_t*>(tag->address.Get()), 16ull * tag->qwordCount);
    }
    return sum;
}

// Every byte the check let through, summed so the reads happen.
std::uint32_t ReadAll(const std::uint8_t* block, const ZkglRend::Geometry& geometry)
{
    std::uint32_t sum = geometry.materialCount;
    for (std::uint32_t m = 0; m < geometry.materialCount; ++m) {
        const ZkglRend::Material& material = geometry.materials.Get()[m];
        if (material.slots) sum += material.slots.Get()[0];
        const ZkglCore::BlockExtent extent(block);
        for (int i = 0; material.slots && i < kSlotsRead && extent.HoldsRecords(material.slots.Get() + i, 1, 4); ++i) {
            sum += ReadConsoleRecords(block, material.slots.Get()[i]);
        }
        ZkglRend::StreamHeader* header = material.streamHeaders.Get();
        for (std::uint32_t h = 0; h < (material.streamHeaderCount & 0xFFFF); ++h, header = header->next.Get()) {
            for (std::uint32_t b = 0; b < header->batchCount; ++b) {
                const ZkglRend::StreamBatchEntry& entry = *header->GetBatch(b);
                if (entry.elementCount == 0) continue;
                const std::uint64_t bytes = std::uint64_t(entry.elementCount) * header->destinationElementSize;
                if (bytes) sum += entry.destination.Get()[bytes - 1];
                if (entry.remap) sum += entry.remap.Get()[entry.elementCount - 1];
            }
        }
    }
    if (geometry.bounds) sum += geometry.bounds->bytes[39];
    if (geometry.streamNames) sum += geometry.streamNames.Get()[*geometry.streamNames];
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 96 || size > (1u << 20)) return 0;
    FuzzedBlock fuzzed(data, size, kGfxGeometryDeclarations);
    fuzzed.Registry().ParseText(kGfxConsoleDeclarations);
    ZkglRend::Geometry* geometry = nullptr;
    if (fuzzed.Link() && ZkglRend::FindGeometry(fuzzed.Block(), &geometry) == 1) {
        volatile std::uint32_t sink = ReadAll(fuzzed.Block(), *geometry);
        (void)sink;
    }
    return 0;
}
