// Writer of stream data: tagged chunks (32-bit tag, 32-bit size word with the
// 8-byte header counted, then the payload), little-endian. Payload bytes
// follow from the chunk's index, so misplaced or mixed data shows. Also used
// by the fuzz seed writer, so it needs nothing but the standard library and
// the program's inline byte-order helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A four-character tag as stored: the first character in the lowest byte.
constexpr std::uint32_t StreamTag(const char (&text)[5])
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[3])) << 24;
}

class StreamChunkWriter {
public:
    // A chunk of the payload size; its payload bytes are PayloadByte(tag,
    // size word, offset in the payload).
    StreamChunkWriter& Chunk(std::uint32_t tag, std::size_t payloadSize);
    // A header with any size word and the payload bytes as given (bad chunks).
    StreamChunkWriter& Raw(std::uint32_t tag, std::uint32_t sizeWord, std::size_t payloadSize = 0);

    static std::uint8_t PayloadByte(std::uint32_t tag, std::uint32_t sizeWord, std::size_t offset)
    {
        return static_cast<std::uint8_t>(tag ^ (sizeWord * 31 + offset * 7 + offset / 253));
    }

    std::size_t Count() const { return count_; }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t count_ = 0;
};
