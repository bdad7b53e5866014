// The buffer records that compiled geometry holds for the other platforms of
// graphics data, kept as data (the program draws only the PC's): Xbox vertex
// buffers, GameCube vertex streams, index kinds and display lists, and the
// PS2's draw buffer blocks of VIF packets chained by DMA tags. A material's
// slots point at them as at the PC's records (GeometryRecords.h). Offsets
// are fixed; pointers are 4-byte slots fixed up by the block linker,
// little-endian, used in place.
#pragma once

#include "cmn/core/Ptr32.h"

#include <cstddef>
#include <cstdint>

namespace ZkglRend {

// Vertex data of one Xbox vertex output: 28 bytes.
struct XBOXVertexBuffer {
    std::uint32_t one;       // 1
    Ptr32<std::uint8_t> data;
    std::uint32_t reserved;
    std::uint32_t byteSize;  // element count x element size
    std::uint32_t elementSize;
    std::uint32_t one2;      // 1
    Ptr32<std::uint8_t> data2;  // the data again
};

static_assert(sizeof(XBOXVertexBuffer) == 28);

// Vertex data of one GameCube vertex output: 12 bytes.
struct GCVertexStream {
    std::uint32_t byteSize;
    std::uint32_t elementSize;
    Ptr32<std::uint8_t> data;
};

static_assert(sizeof(GCVertexStream) == 12);

// The element kind of a GameCube output (an index output's "GcIndexData"
// record).
enum GcIndexKind : std::uint32_t {
    kGcNoIndices = 0,
    kGcIndex8 = 2,
    kGcIndex16 = 3,
    kGcIndex8From16 = 4,  // 16-bit data whose values all fit a byte, written as bytes
};

// A GameCube section's display lists: the first pointer of a "PointerArray"
// (u32 count, then the pointers), or 0 when there is none.
struct GcCommandBuffer {
    // The caller keeps the index below the count.
    std::uint32_t GetListCount() const;
    std::uint8_t* GetList(std::uint32_t index) const;

    Ptr32<std::uint32_t> lists;
};

static_assert(sizeof(GcCommandBuffer) == 4);

// A display list block: a 32-byte header whose first word is the length of
// the body after it, a multiple of 32.
inline constexpr int kGcDisplayListHeaderSize = 32;
inline constexpr int kGcDisplayListAlignment = 32;

// A PS2 DMA tag: 16 bytes, one per batch and section part, and a closing one.
struct PS2DMATag {
    static constexpr std::uint16_t kReference = 0x3000;
    static constexpr std::uint16_t kReturn = 0x6000;

    std::uint16_t qwordCount;
    std::uint16_t tag;
    Ptr32<std::uint32_t> address;  // the first VIF word of the tag's data
    std::uint32_t reserved[2];
};

static_assert(sizeof(PS2DMATag) == 16);

// A PS2 section's VIF packets. Single-buffered (no vertex output is rewritten
// after compilation): the first VIF word and the packet's length in qwords.
// Double-buffered: the first of the DMA tags that follow the block, two a
// batch (the rewritable and the constant data) and a closing return, and 0.
struct PS2DrawBufferBlock {
    static int DoubleBufferedSize(std::uint32_t batches) { return 24 + 32 * static_cast<int>(batches); }

    bool IsDoubleBuffered() const { return qwordCount == 0 && first; }
    std::uint32_t* GetFirstWord() const { return first.Get(); }
    PS2DMATag* GetFirstTag() const { return reinterpret_cast<PS2DMATag*>(first.Get()); }

    Ptr32<std::uint32_t> first;
    std::uint32_t qwordCount;
};

static_assert(sizeof(PS2DrawBufferBlock) == 8);

// The VIF code that ends every PS2 batch.
inline constexpr std::uint32_t kPS2BatchEnd = 0x17000000;

// kResultOk when the record and the data it names lie inside the block: an
// Xbox buffer's and a GameCube stream's data, every display list a command
// buffer names, the packet of a single-buffered draw block or every tag of a
// double-buffered one up to its return and the data of each;
// kResultBlockMalformed otherwise.
int CheckRecord(const void* block, const XBOXVertexBuffer& record);
int CheckRecord(const void* block, const GCVertexStream& record);
int CheckRecord(const void* block, const GcCommandBuffer& record);
int CheckRecord(const void* block, const PS2DrawBufferBlock& record);

} // namespace ZkglRend
