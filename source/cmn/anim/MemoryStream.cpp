// The memory stream: reads are copies out of the image, never past its end.
#include "cmn/anim/MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace Dravo {

bool MemoryStream::Open(const void* buffer, std::uint32_t size)
{
    // The image is kept by pointer, not copied, so it must stay alive until Close or another Open.
    buffer_ = static_cast<const std::uint8_t*>(buffer);
    size_ = size;
    position_ = 0;
    return true;
}

std::uint32_t MemoryStream::Skip(std::uint32_t count)
{
    // The sum is taken in 64 bits so that a large count cannot wrap; with size 100 and position
    // 90, a skip of 20 lands on 100.
    position_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{position_} + count, size_));
    return position_;
}

bool MemoryStream::Close()
{
    buffer_ = nullptr;
    size_ = 0;
    position_ = 0;
    return true;
}

std::uint32_t MemoryStream::Read(std::uint32_t count, void* buffer)
{
    const std::uint32_t moved = std::min(count, Remaining());
    if (moved == 0 || !buffer_) return 0;
    std::memcpy(buffer, buffer_ + position_, moved);
    Skip(moved);
    return moved;
}

} // namespace Dravo
