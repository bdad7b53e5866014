// Stream data for the stream tests and the fuzz seeds.
#include "support/StreamChunkWriter.h"

#include "cmn/core/ByteOrder.h"

StreamChunkWriter& StreamChunkWriter::Chunk(std::uint32_t tag, std::size_t payloadSize)
{
    // The size word counts the 8-byte header: a 12-byte payload gives a size word of 20.
    return Raw(tag, static_cast<std::uint32_t>(8 + payloadSize), payloadSize);
}

StreamChunkWriter& StreamChunkWriter::Raw(std::uint32_t tag, std::uint32_t sizeWord, std::size_t payloadSize)
{
    const std::size_t at = bytes_.size();
    bytes_.resize(at + 8 + payloadSize);
    StoreLE32(bytes_.data() + at, tag);
    StoreLE32(bytes_.data() + at + 4, sizeWord);
    // Payload bytes depend on the size word, so a Raw chunk with a wrong size word gets different
    // bytes than the same chunk from Chunk; Raw chunks count toward Count too.
    for (std::size_t i = 0; i < payloadSize; ++i) bytes_[at + 8 + i] = PayloadByte(tag, sizeWord, i);
    ++count_;
    return *this;
}
