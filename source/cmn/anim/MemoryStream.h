// Dravo::MemoryStream: a data stream over a file image already in memory, the
// one every database is loaded through. The image stays its owner's.
#pragma once

#include "cmn/anim/Stream.h"

namespace Dravo {

class MemoryStream : public DataStream {
public:
    MemoryStream() = default;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    // Position 0 over the image; true.
    bool Open(const void* buffer, std::uint32_t size);

    // Stops at the size.
    std::uint32_t Skip(std::uint32_t count) override;
    // Any position; one at or past the size reads nothing.
    void Seek(std::uint32_t position) override { position_ = position; }
    std::uint32_t Tell() const override { return position_; }
    // Forgets the image without freeing it; true.
    bool Close() override;
    bool IsGood() const override { return buffer_ && position_ < size_; }
    std::uint32_t Remaining() const override { return position_ < size_ ? size_ - position_ : 0; }
    std::uint32_t Read(std::uint32_t count, void* buffer) override;

    // The image, so that sections can be taken in place; null when closed.
    const std::uint8_t* GetBuffer() const { return buffer_; }
    std::uint32_t Size() const { return size_; }

private:
    const std::uint8_t* buffer_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t position_ = 0;
};

} // namespace Dravo
