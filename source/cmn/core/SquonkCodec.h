// The Squonk codec: the program's LZ-style packed-data format (a header with
// the unpacked size, then one- to four-byte commands that copy literals and
// back-references), its packer, its unpackers and its header queries, and the
// memory hooks through which the packer gets its work tables.
#pragma once

#include <cstddef>
#include <cstdint>

// Where codecs get their work tables; the game points these at its block heaps.
struct CodecMemory {
    void* (*allocate)(const char* name, std::size_t size, std::size_t alignment, std::size_t offset, int flags);
    void (*free)(void* block);
};

// Installs the routines and returns the ones installed before. Until the
// first call, codecs allocate with MemAllocNamed and free with MemFree.
CodecMemory SetCodecMemory(const CodecMemory& memory);

enum class CodecStatus {
    Ok,
    NotPacked,       // no header of this codec: null, too short, other magic or flags
    Truncated,       // the input ends before the stream's end command
    OutputTooSmall,  // the header's unpacked size exceeds the output capacity
    Corrupt,         // a back-reference before the output start, or a size other than the header's
};

class SquonkCodec {
public:
    // Flags bits 1 to 6 of every stream of this codec (under the mask 0x7E).
    static constexpr std::uint8_t kHeaderId = 16;

    // Packs size bytes and returns the stream's length. With a null output
    // nothing is written and the length is still returned. Returns 0 when the
    // work tables cannot be obtained, when the input is too large for the
    // 4-byte size field, or when the stream would not fit outputCapacity
    // (then nothing beyond outputCapacity is written).
    static std::size_t Encode(const void* input, std::size_t size, void* output, std::size_t outputCapacity);
    // The length Encode would produce.
    static std::size_t MeasureEncoded(const void* input, std::size_t size);

    // Unpacks a stream read from outside: reads no byte beyond inputSize and
    // writes none beyond outputCapacity. On Ok, unpackedSize (when given)
    // holds the bytes written, which is the header's size.
    static CodecStatus DecodeBounded(const void* input, std::size_t inputSize, void* output,
                                     std::size_t outputCapacity, std::uint32_t* unpackedSize = nullptr);
    // Unpacks a stream that this program packed itself and kept in memory; the
    // input is trusted to be whole and the output to hold the header's size.
    // Returns that size; 0 for a null input.
    static std::uint32_t Decode(const void* input, void* output);

    // The header's unpacked size; 0 when the block is null, shorter than its
    // header, or not a stream of this codec.
    static std::uint32_t GetUncompressedSize(const void* block, std::size_t blockSize);
    // The header's unpacked size and, when packedSize is given, the stream's
    // whole length up to and including the end command's literals, found by
    // walking the commands within blockSize without unpacking.
    static CodecStatus ReadHeader(const void* block, std::size_t blockSize, std::uint32_t* unpackedSize,
                                  std::size_t* packedSize);
};
