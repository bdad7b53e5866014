// Memory below 4 GB for tests: images linked in place and the engine's
// allocations hold 4-byte pointer slots, whatever the heap in use returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lowmem {

void* Alloc(std::size_t size);
void Free(void* block);

// A copy of an image in memory below 4 GB, freed with the object.
class Image {
public:
    explicit Image(const std::vector<std::uint8_t>& bytes);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    std::uint8_t* Data() const { return data_; }
    std::size_t Size() const { return size_; }

private:
    std::uint8_t* data_;
    std::size_t size_;
};

} // namespace lowmem
