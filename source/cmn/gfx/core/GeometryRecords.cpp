// The geometry records' accessors, the stream header arrays, the check of a
// geometry against its block, and the geometry functions published by name.
#include "cmn/gfx/core/GeometryRecords.h"

#include "cmn/gfx/core/Allocation.h"
#include "cmn/gfx/core/BlockExtent.h"
#include "cmn/gfx/core/ExternalVariable.h"
#include "cmn/gfx/core/QfmLayout.h"
#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/ScopedString.h"
#include "cmn/gfx/core/TypeRegistry.h"

#include "cmn/core/MemHelpers.h"

namespace ZkglRend {

namespace {

using ZkglCore::BlockExtent;

const std::uint8_t* BytesAt(const void* at) { return static_cast<const std::uint8_t*>(at); }

// Walks a material's stream headers by their next links, up to the count held in the low 16 bits
// of streamHeaderCount. A null link before that count, or any header, destination or remap outside
// the block, gives false. Batches with no elements are skipped.
bool StreamHeadersInside(const BlockExtent& extent, const Material& material)
{
    const std::uint32_t count = material.streamHeaderCount & 0xFFFF;
    StreamHeader* header = material.streamHeaders.Get();
    for (std::uint32_t h = 0; h < count; ++h) {
        // The header's fixed part is proven inside the block before batchCount is read from it;
        // the 16-byte batch entries are then checked in 64-bit arithmetic, so a large batchCount
        // cannot wrap the size.
        if (!header || !extent.HoldsRecords(header, 1, StreamHeader::kHeaderSize) ||
            !extent.Holds(header, 1, StreamHeader::kHeaderSize + 16ull * header->batchCount)) {
            return false;
        }
        for (std::uint32_t b = 0; b < header->batchCount; ++b) {
            const StreamBatchEntry& entry = *header->GetBatch(b);
            if (entry.elementCount == 0) continue;
            // A destination must hold elementCount elements of the header's element size; a remap,
            // when present, must hold elementCount 2-byte entries.
            if (!extent.Holds(entry.destination.Get(), entry.elementCount, header->destinationElementSize) ||
                (entry.remap && !extent.Holds(entry.remap.Get(), entry.elementCount, 2))) {
                return false;
            }
        }
        header = header->next.Get();
    }
    return true;
}

// A built geometry has no external variables.
ZkglCore::ExternalVariable* GeometryExternalVariable(ZkglCore::ExternalVariableArray*, int) { return nullptr; }

struct GeometryFunction {
    const char* signature;
    ZkglCore::ExternalVariableArray::Accessor function;
};

const GeometryFunction kGeometryFunctions[] = {
    {kGeometryVariableAccessorName, GeometryExternalVariable},
};

} // namespace

// Vertex buffer addresses sit in 4-byte slots after the fixed header, so index 3 is read at
// kHeaderSize + 12.
PCVertexBuffer* PCDataBuffers::GetVertexBuffer(std::uint32_t index) const
{
    return reinterpret_cast<PCVertexBuffer*>(ZkglCore::Qfm::LoadAddress(BytesAt(this) + kHeaderSize + 4 * index));
}

void PCDataBuffers::SetVertexBuffer(std::uint32_t index, PCVertexBuffer* buffer)
{
    ZkglCore::Qfm::StoreAddress(reinterpret_cast<std::uint8_t*>(this) + kHeaderSize + 4 * index, buffer);
}

// Batch entries are 16 bytes each and follow the header's fixed part, so batch 2 starts at
// kHeaderSize + 32.
StreamBatchEntry* StreamHeader::GetBatch(std::uint32_t index)
{
    return reinterpret_cast<StreamBatchEntry*>(reinterpret_cast<std::uint8_t*>(this) + kHeaderSize + 16 * index);
}

// Any earlier block is freed first. The new block starts with a little-endian header count,
// followed by the headers back to back. Each header gets an interned placeholder name, the same
// batch count, and a link to the next header; the last link is null. On allocation failure both
// counts are reset and false is returned.
bool StreamHeaderArray::Build(std::uint32_t headers, std::uint32_t batches)
{
    Destroy();
    headers_ = headers;
    batches_ = batches;
    block_ = static_cast<std::uint8_t*>(ZkglCore::AllocateNamed(ByteSize(), "", 1));
    if (!block_) {
        headers_ = batches_ = 0;
        return false;
    }
    MemZero(block_, static_cast<std::size_t>(ByteSize()));
    StoreLE32(block_, headers);
    for (std::uint32_t h = 0; h < headers; ++h) {
        StreamHeader* header = GetHeader(h);
        header->name = ZkglCore::String::Intern("unfilled");
        header->next = h + 1 < headers ? GetHeader(h + 1) : nullptr;
        header->batchCount = batches;
    }
    return true;
}

void StreamHeaderArray::Destroy()
{
    if (!block_) return;
    // Each header's name is released, pairing the Intern in Build. The block is freed with
    // ByteSize() before the counts are cleared.
    for (std::uint32_t h = 0; h < headers_; ++h) ZkglCore::String::Release(GetHeader(h)->name);
    ZkglCore::Free(block_, ByteSize());
    block_ = nullptr;
    headers_ = batches_ = 0;
}

StreamHeader* StreamHeaderArray::GetHeader(std::uint32_t index) const
{
    // The leading 4 bytes are the header count that Build stores.
    return reinterpret_cast<StreamHeader*>(block_ + 4 + static_cast<std::size_t>(index) * StreamHeader::ByteSize(batches_));
}

void Geometry::SetBlock(const void* block) { ZkglCore::Qfm::StoreAddress(compiled, block); }

void* Geometry::GetBlock() const { return ZkglCore::Qfm::LoadAddress(compiled); }

void Geometry::ReleaseNames()
{
    ZkglCore::String::Release(typeName);
    typeName = ZkglCore::String();
    ZkglCore::AssetName::Release(name);
}

// Proves that every record the geometry points to lies inside its block, and answers
// kResultBlockMalformed at the first failure. The checks cover the geometry itself, its materials
// with each one's slot word and stream headers, the bounds, and the stream-name table. Pointers
// that are null and a zero material count are not checked.
int CheckGeometry(const void* block, const Geometry& geometry)
{
    const BlockExtent extent(block);
    if (!extent.HoldsRecords(&geometry, 1, sizeof(Geometry))) return ZkglCore::kResultBlockMalformed;
    if (geometry.materialCount && !extent.HoldsRecords(geometry.materials.Get(), geometry.materialCount, sizeof(Material))) {
        return ZkglCore::kResultBlockMalformed;
    }
    for (std::uint32_t m = 0; m < geometry.materialCount; ++m) {
        const Material& material = geometry.materials.Get()[m];
        if ((material.slots && !extent.HoldsRecords(material.slots.Get(), 1, 4)) || !StreamHeadersInside(extent, material)) {
            return ZkglCore::kResultBlockMalformed;
        }
    }
    if (geometry.bounds && !extent.Holds(geometry.bounds.Get(), 1, sizeof(BoundingInfo))) {
        return ZkglCore::kResultBlockMalformed;
    }
    if (geometry.streamNames && (!extent.HoldsRecords(geometry.streamNames.Get(), 1, 4) ||
                                 !extent.Holds(geometry.streamNames.Get(), 1 + std::uint64_t(*geometry.streamNames), 4))) {
        return ZkglCore::kResultBlockMalformed;
    }
    return ZkglCore::kResultOk;
}

int FindGeometry(void* block, Geometry** geometry)
{
    // The entry named "Geometry" is looked up in the block and accepted only when CheckGeometry
    // passes it.
    return ZkglCore::FindCheckedEntry(block, "Geometry", CheckGeometry, geometry);
}

int DefineGeometryFunctions(ZkglCore::TypeRegistry& registry)
{
    const ZkglCore::ScopedString type("ptr");
    // Each table entry is defined under the type "ptr", named by its signature's handle, with its
    // function as the value. The first failure is returned and leaves earlier entries defined.
    for (const GeometryFunction& entry : kGeometryFunctions) {
        const ZkglCore::ScopedString signature(entry.signature);
        // A null text means the string could not be made, which is answered as out of memory.
        if (type.Get().IsNull() || signature.Get().IsNull()) return ZkglCore::kResultOutOfMemory;
        const int defined = registry.Symbols().Define(type.Get(), ZkglCore::AssetName::FromValue(signature.Get().Handle()),
                                                      reinterpret_cast<void*>(entry.function));
        if (defined != ZkglCore::kResultOk) return defined;
    }
    return ZkglCore::kResultOk;
}

} // namespace ZkglRend
