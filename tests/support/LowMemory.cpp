// Blocks mapped below 4 GB, each with its size in a 16-byte header.
#include "support/LowMemory.h"

#include "platform/memory/LowMemory.h"

#include <cstring>
#include <new>

namespace lowmem {
namespace {
// The returned block sits 16 bytes past the start of its mapping, and only the first
// sizeof(size_t) bytes of that header are used, to hold the mapping's total length.
constexpr std::size_t kHeader = 16;
}

void* Alloc(std::size_t size)
{
    // The total includes the header, so Free releases exactly what was mapped; for example,
    // Alloc(100) maps 116 bytes and returns the mapping start plus 16.
    const std::size_t total = size + kHeader;
    void* map = platform::ReserveLowMemory(total);
    if (!map) return nullptr;
    std::memcpy(map, &total, sizeof(total));
    return static_cast<std::uint8_t*>(map) + kHeader;
}

void Free(void* block)
{
    if (!block) return;
    // Free must only be given pointers from Alloc, because it steps back over the header to read
    // the total stored there.
    std::uint8_t* map = static_cast<std::uint8_t*>(block) - kHeader;
    std::size_t total = 0;
    std::memcpy(&total, map, sizeof(total));
    platform::ReleaseLowMemory(map, total);
}

Image::Image(const std::vector<std::uint8_t>& bytes)
    : data_(static_cast<std::uint8_t*>(Alloc(bytes.size()))), size_(bytes.size())
{
    // A failed mapping throws, so an Image always owns a block; a zero-size image still maps its
    // header and skips the copy.
    if (!data_) throw std::bad_alloc();
    if (size_) std::memcpy(data_, bytes.data(), size_);
}

Image::~Image()
{
    Free(data_);
}

} // namespace lowmem
