// The Squonk codec: the program's LZ-style packed-data format (a header with
// the unpacked size, then one- to four-byte commands that copy literals and
// back-references), its packer, its unpackers and its header queries.
#pragma once

#include "cmn/core/Codec.h"

#include <cstddef>
#include <cstdint>

enum class CodecStatus {
    Ok,
    NotPacked,       // no header of this codec: null, too short, other magic or flags
    Truncated,       // the input ends before the stream's end command
    OutputTooSmall,  // the header's unpacked size exceeds the output capacity
    Corrupt,         // a back-reference before the output start, or a size other than the header's
};

// Codec objects are cheap: make one where it is used. The packer takes its
// work tables from the codec memory hooks.
class SquonkCodec : public Codec {
public:
    // Flags bits 1 to 6 of every stream of this codec (under the mask 0x7E).
    static constexpr std::uint8_t kHeaderId = 16;

    SquonkCodec();

    // Also 0 when the work tables cannot be obtained or the input is too
    // large for the 4-byte size field; nothing is written beyond
    // outputCapacity.
    std::size_t Encode(const void* input, std::size_t size, void* output, std::size_t outputCapacity) const override;
    // The input is trusted to be whole and the output to hold the header's size.
    std::uint32_t Decode(const void* input, void* output) const override;
    std::size_t MeasureEncoded(const void* input, std::size_t size) const override;
    std::uint32_t GetUncompressedSize(const void* block, std::size_t blockSize) const override;

    // Unpacks a stream read from outside: reads no byte beyond inputSize and
    // writes none beyond outputCapacity. On Ok, unpackedSize (when given)
    // holds the bytes written, which is the header's size.
    CodecStatus DecodeBounded(const void* input, std::size_t inputSize, void* output, std::size_t outputCapacity,
                              std::uint32_t* unpackedSize = nullptr) const;
    // The header's unpacked size and, when packedSize is given, the stream's
    // whole length up to and including the end command's literals, found by
    // walking the commands within blockSize without unpacking.
    CodecStatus ReadHeader(const void* block, std::size_t blockSize, std::uint32_t* unpackedSize,
                           std::size_t* packedSize) const;
};

// True when the bytes begin as a stream of this codec does: the second byte
// 0xFB and the first, under the mask 0x7E, the header id. Fewer than two
// bytes are not packed.
bool IsPackedData(const void* bytes, std::size_t size);
