// Fuzz target of geometry blocks: any bytes are validated and linked against
// the geometry record declarations; a linked block's geometry is checked
// against the block, and a geometry that passes is read record by record,
// its materials, stream headers, their batches' data and remaps, its
// bounding information and stream names, without an access outside the
// block; everything linking took is given back.
#include "cmn/gfx/core/GeometryRecords.h"
#include "cmn/gfx/core/QfmFile.h"
#include "cmn/gfx/core/TypeRegistry.h"

#include "support/GfxRecordDeclarations.h"

#include "FuzzedBlock.h"

#include <cstddef>
#include <cstdint>

namespace {

// Every byte the check let through, summed so the reads happen.
std::uint32_t ReadAll(const ZkglRend::Geometry& geometry)
{
    std::uint32_t sum = geometry.materialCount;
    for (std::uint32_t m = 0; m < geometry.materialCount; ++m) {
        const ZkglRend::Material& material = geometry.materials.Get()[m];
        if (material.slots) sum += material.slots.Get()[0];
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
    ZkglRend::Geometry* geometry = nullptr;
    if (fuzzed.Link() && ZkglRend::FindGeometry(fuzzed.Block(), &geometry) == 1) {
        volatile std::uint32_t sink = ReadAll(*geometry);
        (void)sink;
    }
    return 0;
}
