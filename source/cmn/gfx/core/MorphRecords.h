// The records of a compiled morph, as morph blocks hold them and the morph
// builder writes them: the "Morph" entry with its target names, one
// "MorphStreamHeader" per stream name, the stored values of each header in a
// "MorphData" record and, when they are run-length coded, the control bytes
// in a "ByteArray". The values of a header with E entries hold element i of
// entry k at (i x E + k) x the stored element size. Offsets are fixed;
// pointers are 4-byte slots fixed up by the block linker, little-endian,
// used in place.
#pragma once

#include "cmn/gfx/core/AssetName.h"
#include "cmn/gfx/core/String.h"

#include "cmn/core/Ptr32.h"

#include <cstddef>
#include <cstdint>

namespace ZkglRend {

// How a stream's values are stored.
enum MorphQuantisation : std::int32_t {
    kMorphUnquantised = 0,  // the source's 4-byte components as they are
    kMorph8Bit = 1,
    kMorph16Bit = 2,
};

// Bytes of one stored value of a quantisation kind; 0 for another kind.
int MorphValueWidth(std::int32_t kind);

// One target's part of a stream header.
struct MorphTargetEntry {
    float scale;
    float bias;
    std::uint32_t target;  // index into the morph's target names
};

static_assert(sizeof(MorphTargetEntry) == 12);

// The values of every target for one stream name: 3100 bytes.
struct MorphStreamHeader {
    static constexpr std::uint32_t kMaxEntries = 256;
    static constexpr int kFormatLength = 7;

    ZkglCore::String name;
    char format[kFormatLength];  // of the first stream of the name, NUL-padded
    std::uint8_t kind;           // MorphQuantisation of the first stream
    std::uint32_t byteSize;      // of the stored (coded: the coded) values
    Ptr32<std::uint8_t> values;  // inside the MorphData record
    Ptr32<std::uint8_t> controls;  // inside the ByteArray, 0 when not coded
    std::uint32_t entryCount;
    MorphTargetEntry entries[kMaxEntries];
};

static_assert(sizeof(MorphStreamHeader) == 3100 && offsetof(MorphStreamHeader, byteSize) == 12 &&
              offsetof(MorphStreamHeader, entries) == 28);

// The bytes in front of the values of a MorphData record (its three value
// counts) and of the control bytes of a ByteArray (their count).
inline constexpr int kMorphDataHeaderSize = 12;
inline constexpr int kByteArrayHeaderSize = 4;

// A morph: 20 bytes, then a pointer per stream header.
class Morph {
public:
    static constexpr int kHeaderSize = 20;
    static constexpr std::uint32_t kMaxTargets = 255;
    static int ByteSize(std::uint32_t headers) { return kHeaderSize + 4 * static_cast<int>(headers); }

    // The caller keeps the index below the header count.
    MorphStreamHeader* GetHeader(std::uint32_t index) const;
    void SetHeader(std::uint32_t index, MorphStreamHeader* header);
    // The target names: a u32 count, then the names in target order.
    std::uint32_t GetTargetCount() const { return targetNames ? *targetNames : 0; }
    // The caller keeps the index below the target count.
    ZkglCore::AssetName GetTargetName(std::uint32_t index) const;
    // Once the morph is built, compiled holds the address of its block.
    void SetBlock(const void* block);
    void* GetBlock() const;

    ZkglCore::AssetName name;
    std::uint32_t built;                // 1 once its block is registered
    std::uint8_t compiled[4];           // month (1-12), day, hour and minute of compilation
    Ptr32<std::uint32_t> targetNames;   // a MorphTargetNameArray
    std::uint32_t headerCount;
};

static_assert(sizeof(Morph) == Morph::kHeaderSize && offsetof(Morph, targetNames) == 12);

// kResultOk when the morph's records lie inside its block with all their
// counts (at most 255 target names, at most 256 entries a header, each
// naming a target; the stored values; the control bytes, which ask for no
// more coded values than the header holds); kResultBlockMalformed otherwise.
int CheckMorph(const void* block, const Morph& morph);
// The first "Morph" entry of a linked block, checked: kResultOk;
// kResultFailed when there is none; kResultBlockMalformed.
int FindMorph(void* block, Morph** morph);

// The stored values of a checked header, decoded when they are coded, into
// out (capacity bytes; null to count only): the byte count of the values;
// -1 for an unknown quantisation kind or control bytes that ask for more
// coded values than there are.
std::int64_t ReadMorphValues(const MorphStreamHeader& header, std::uint8_t* out, std::uint64_t capacity);

} // namespace ZkglRend
