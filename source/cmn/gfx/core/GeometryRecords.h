// The records of compiled geometry, as geometry asset blocks hold them and
// as the geometry builder writes them: one "Geometry" entry, a "Material" per
// render-method section, the PC's vertex, index and data buffer records, and
// the stream headers through which updatable source streams are rewritten
// after compilation. Offsets are fixed; pointers are 4-byte slots fixed up by
// the block linker, little-endian, used in place. Also the run-time type
// names kept with the geometry code.
#pragma once

#include "cmn/gfx/core/Allocation.h"
#include "cmn/gfx/core/AssetName.h"
#include "cmn/gfx/core/String.h"
#include "cmn/gfx/core/TypeName.h"

#include "cmn/core/Ptr32.h"

#include <cstddef>
#include <cstdint>

namespace ZkglCore {
class TypeRegistry;
}

namespace ZkglRend {

struct RenderMethodRoutines;

// The symbol a geometry imports as its external-variable accessor.
inline constexpr char kGeometryVariableAccessorName[] =
    "static ZkglCore::ExternalVariable &Geometry::GetGeometryExternalVariable(Geometry *, unsigned int i)";

// The bounding information of a geometry, copied unchanged.
struct BoundingInfo {
    std::uint8_t bytes[40];
};

static_assert(sizeof(BoundingInfo) == 40);

// Vertex data of one vertex output.
struct PCVertexBuffer {
    static constexpr std::uint32_t kStatic = 0xF0;
    static constexpr std::uint32_t kDynamic = 0xFF;  // rewritten after compilation

    std::uint32_t byteSize;
    std::uint32_t elementSize;  // the vertex stride
    Ptr32<std::uint8_t> data;
    std::uint32_t reserved[2];
    std::uint32_t usage;
    std::uint32_t reserved2;
};

static_assert(sizeof(PCVertexBuffer) == 28);

// Index data of one index output.
struct PCIndexBuffer {
    std::uint32_t byteSize;
    std::uint32_t elementSize;
    Ptr32<std::uint8_t> data;
    std::uint32_t reserved;
    std::uint32_t usage;
    std::uint32_t reserved2;
};

static_assert(sizeof(PCIndexBuffer) == 24);

// A section's buffer set: 20 bytes, then a pointer per vertex buffer.
struct PCDataBuffers {
    static constexpr int kHeaderSize = 20;
    static int ByteSize(std::uint32_t vertexBuffers) { return kHeaderSize + 4 * static_cast<int>(vertexBuffers); }

    // The caller keeps the index below the vertex buffer count.
    PCVertexBuffer* GetVertexBuffer(std::uint32_t index) const;
    void SetVertexBuffer(std::uint32_t index, PCVertexBuffer* buffer);

    Ptr32<PCIndexBuffer> indexBuffer;
    std::uint32_t reserved;
    std::uint32_t vertexCount;
    std::uint32_t vertexBufferCount;
    std::uint32_t reserved2;
};

static_assert(sizeof(PCDataBuffers) == PCDataBuffers::kHeaderSize);

// Where one batch's part of a rewritten stream goes.
struct StreamBatchEntry {
    std::uint32_t elementCount;
    Ptr32<std::uint8_t> destination;
    Ptr32<std::uint16_t> remap;  // the source element of each destination element
    std::uint32_t slotValue;     // the output's buffer record
};

static_assert(sizeof(StreamBatchEntry) == 16);

// One updatable stream of a section: 36 bytes, then an entry per batch.
struct StreamHeader {
    static constexpr int kHeaderSize = 36;
    static int ByteSize(std::uint32_t batches) { return kHeaderSize + 16 * static_cast<int>(batches); }

    StreamBatchEntry* GetBatch(std::uint32_t index);

    ZkglCore::String name;
    Ptr32<StreamHeader> next;
    std::uint32_t sourceElementSize;
    std::uint32_t destinationElementSize;
    std::uint32_t destinationElementSize2;
    std::uint32_t packConverter;
    std::uint32_t unpackConverter;
    std::uint32_t sourceElementCount;
    std::uint32_t batchCount;
};

static_assert(sizeof(StreamHeader) == StreamHeader::kHeaderSize);

// The stream headers of a section in one block: a u32 count, then the
// headers, linked in order.
class StreamHeaderArray : public ZkglCore::LibraryObject {
public:
    StreamHeaderArray() = default;
    ~StreamHeaderArray() { Destroy(); }
    StreamHeaderArray(const StreamHeaderArray&) = delete;
    StreamHeaderArray& operator=(const StreamHeaderArray&) = delete;

    // Headers named "unfilled", zeroed, each with the batch count; false
    // without memory.
    bool Build(std::uint32_t headers, std::uint32_t batches);
    // Releases the names and frees the block.
    void Destroy();

    std::uint8_t* GetBlock() const { return block_; }
    std::uint32_t GetCount() const { return headers_; }
    StreamHeader* GetHeader(std::uint32_t index) const;

private:
    int ByteSize() const { return 4 + static_cast<int>(headers_) * StreamHeader::ByteSize(batches_); }

    std::uint8_t* block_ = nullptr;
    std::uint32_t headers_ = 0;
    std::uint32_t batches_ = 0;
};

// One render-method section of a geometry: 48 bytes.
struct Material {
    Ptr32<RenderMethodRoutines> runtime;  // imported as "g" + method name + "_RMRuntime"
    std::uint32_t reserved[2];
    Ptr32<std::uint32_t> slots;
    float quantisation[6];                // extent x, y, z, offset x, y, z
    std::uint32_t streamHeaderCount;
    Ptr32<StreamHeader> streamHeaders;
};

static_assert(sizeof(Material) == 48 && offsetof(Material, quantisation) == 16);

// A geometry: 72 bytes.
struct Geometry {
    static constexpr std::uint8_t kLocationAsCompiled = 0;
    static constexpr std::uint8_t kLocationBuilt = 1;

    // Once the geometry is loaded, compiled holds the address of its block.
    void SetBlock(const void* block);
    void* GetBlock() const;
    // Releases the type name and the name.
    void ReleaseNames();

    ZkglCore::String typeName;
    std::uint32_t reserved[2];
    std::uint32_t variableAccessor;      // imported by kGeometryVariableAccessorName
    ZkglCore::AssetName name;
    std::uint32_t materialCount;
    Ptr32<Material> materials;
    std::uint32_t reserved2[2];
    std::uint8_t zero[16];
    std::uint8_t location;
    std::uint8_t pad[3];
    std::uint8_t compiled[4];            // month (1-12), day, hour and minute of compilation
    Ptr32<BoundingInfo> bounds;
    std::int32_t minusOne;
    Ptr32<std::uint32_t> streamNames;   // a StringArray: u32 count, then Strings
};

static_assert(sizeof(Geometry) == 72 && offsetof(Geometry, location) == 52 && offsetof(Geometry, streamNames) == 68);

// kResultOk when the geometry's records lie inside its block with all their
// counts (materials, stream headers and their batches' data and remaps,
// bounding information, stream names); kResultBlockMalformed otherwise.
int CheckGeometry(const void* block, const Geometry& geometry);
// The first "Geometry" entry of a linked block, checked: kResultOk;
// kResultFailed when there is none; kResultBlockMalformed.
int FindGeometry(void* block, Geometry** geometry);

// The functions that geometry imports by their signature texts, defined as
// "ptr" symbols of the registry with the functions' addresses (code lies
// below 4 GB); kResultOk, or kResultOutOfMemory.
int DefineGeometryFunctions(ZkglCore::TypeRegistry& registry);

class Morph;
class FlipBookGeometry;
class MultiBufferGeometry;
class TextObject;
class Texture;
class CopyFrameBuffer;
class Camera;
class FrameBuffer;
class FrameBufferType;
class ProjectionType;
class IrradLightBlock;
class HardwareContext;
class StateDefaults;
class DirectionalLightBlock;

} // namespace ZkglRend

namespace ZkglCore {

template <> inline const String* TypeName<ZkglRend::Morph>() { return RegisteredName<"ZkglRend::Morph">(); }
template <> inline const String* TypeName<ZkglRend::Geometry>() { return RegisteredName<"ZkglRend::Geometry">(); }
template <> inline const String* TypeName<ZkglRend::FlipBookGeometry>()
{
    return RegisteredName<"ZkglRend::FlipBookGeometry">();
}
template <> inline const String* TypeName<ZkglRend::MultiBufferGeometry>()
{
    return RegisteredName<"ZkglRend::MultiBufferGeometry">();
}
template <> inline const String* TypeName<ZkglRend::TextObject>() { return RegisteredName<"ZkglRend::TextObject">(); }
template <> inline const String* TypeName<ZkglRend::Texture>() { return RegisteredName<"ZkglRend::Texture">(); }
template <> inline const String* TypeName<ZkglRend::CopyFrameBuffer>()
{
    return RegisteredName<"ZkglRend::CopyFrameBuffer">();
}
template <> inline const String* TypeName<ZkglRend::Camera>() { return RegisteredName<"ZkglRend::Camera">(); }
template <> inline const String* TypeName<ZkglRend::FrameBuffer>() { return RegisteredName<"ZkglRend::FrameBuffer">(); }
template <> inline const String* TypeName<ZkglRend::FrameBufferType>()
{
    return RegisteredName<"ZkglRend::FrameBufferType">();
}
template <> inline const String* TypeName<ZkglRend::ProjectionType>()
{
    return RegisteredName<"ZkglRend::ProjectionType">();
}
template <> inline const String* TypeName<ZkglRend::IrradLightBlock>()
{
    return RegisteredName<"ZkglRend::IrradLightBlock">();
}
template <> inline const String* TypeName<ZkglRend::HardwareContext>()
{
    return RegisteredName<"ZkglRend::HardwareContext">();
}
template <> inline const String* TypeName<ZkglRend::StateDefaults>()
{
    return RegisteredName<"ZkglRend::StateDefaults">();
}
template <> inline const String* TypeName<ZkglRend::DirectionalLightBlock>()
{
    return RegisteredName<"ZkglRend::DirectionalLightBlock">();
}

} // namespace ZkglCore
