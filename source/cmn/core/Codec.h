// Codec: the base of the program's codec objects, a name and five small
// settings with packing, unpacking and size queries in a fixed slot order;
// and the memory hooks through which codecs get their work memory.
#pragma once

#include <cstddef>
#include <cstdint>

// Where codecs get their work tables; the game points these at its block
// heaps. The flags name the heap, as with VorHeap::AllocNamed.
struct CodecMemory {
    void* (*allocate)(const char* name, int size, int alignment, int offset, int flags);
    void (*free)(void* block);
};

// Installs the routines and returns the ones installed before. Until the
// first call, codecs allocate with MemAllocNamed and free with MemFree.
CodecMemory SetCodecMemory(const CodecMemory& memory);
// The routines codecs allocate their work tables through.
const CodecMemory& GetCodecMemory();

// The general memory hook of the UI movie runtime's adapter: a second pair
// that, until set, forwards to the codec memory installed at the time of
// each call. Returns the pair installed before (null routines: forwarding).
CodecMemory SetCodecGeneralMemory(const CodecMemory& memory);
void* CodecGeneralAllocate(const char* name, int size, int alignment, int offset, int flags);
void CodecGeneralFree(void* block);

// Fixed for each codec; the operations of a codec read only the header id.
struct CodecSettings {
    std::uint32_t word0;
    std::uint32_t headerId;   // what a codec's streams carry in their header
    std::uint8_t byte0;
    std::uint8_t byte1;
    std::uint8_t byte2;
};

class Codec {
public:
    virtual ~Codec() = default;

    // Packs size bytes and returns the stream's length; with a null output
    // nothing is written and the length is still returned. 0 when the stream
    // cannot be made or would not fit outputCapacity.
    virtual std::size_t Encode(const void* input, std::size_t size, void* output,
                               std::size_t outputCapacity) const = 0;
    // Unpacks a whole stream that this program made; returns its unpacked
    // size, 0 for a null input. The output holds that many bytes.
    virtual std::uint32_t Decode(const void* input, void* output) const = 0;
    // The length Encode would produce.
    virtual std::size_t MeasureEncoded(const void* input, std::size_t size) const = 0;
    // The unpacked size a stream of this codec announces; 0 for a block that
    // is not one (null, shorter than a header, another header).
    virtual std::uint32_t GetUncompressedSize(const void* block, std::size_t blockSize) const = 0;

    // At most 15 characters.
    const char* Name() const { return name_; }
    const CodecSettings& Settings() const { return settings_; }

protected:
    Codec(const char* name, const CodecSettings& settings);
    Codec(const Codec&) = default;
    Codec& operator=(const Codec&) = default;

private:
    char name_[16];
    CodecSettings settings_;
};
