// The memory image I/O table.
#include "cmn/db/DatabaseMemoryIo.h"

#include "cmn/db/ResultCodes.h"

#include <cstring>

namespace {

Q7DB_MemoryImage& MemoryIoImage(void* handle) { return *static_cast<Q7DB_MemoryImage*>(handle); }

// Clamps to the bytes left, so position never passes length. With length 100, position 90 and
// count 16, 10 bytes move.
std::uint32_t MemoryIoTake(Q7DB_MemoryImage& image, std::uint32_t count)
{
    const std::uint32_t left = image.length - image.position;
    return count < left ? count : left;
}

// The name pointer is reinterpreted as the image record. Null bytes are accepted only with length
// 0. Every open rewinds to byte 0.
std::int32_t MemoryIoOpen(void** handle, std::uint32_t size, const char* name, std::int32_t mode)
{
    auto* image = reinterpret_cast<Q7DB_MemoryImage*>(const_cast<char*>(name));
    if (image == nullptr || (image->bytes == nullptr && image->length != 0)) return kDbIoFailure;
    // With mode 0, a requested size larger than the image is refused.
    if (mode == 0 && size > image->length) return kDbIoFailure;
    image->position = 0;
    *handle = image;
    return 0;
}

std::int32_t MemoryIoClose(void*) { return 0; }

std::int32_t MemoryIoRead(void* handle, void* buffer, std::uint32_t count, std::uint32_t* transferred)
{
    Q7DB_MemoryImage& image = MemoryIoImage(handle);
    const std::uint32_t moved = MemoryIoTake(image, count);
    if (moved != 0) std::memcpy(buffer, image.bytes + image.position, moved);
    image.position += moved;
    *transferred = moved;
    // A short transfer still copies what fits and advances position. It reports kDbIoFailure, with
    // *transferred giving the count moved. Write and skip do the same.
    return moved == count ? 0 : kDbIoFailure;
}

std::int32_t MemoryIoWrite(void* handle, const void* buffer, std::uint32_t count, std::uint32_t* transferred)
{
    Q7DB_MemoryImage& image = MemoryIoImage(handle);
    const std::uint32_t moved = MemoryIoTake(image, count);
    if (moved != 0) std::memcpy(image.bytes + image.position, buffer, moved);
    image.position += moved;
    *transferred = moved;
    return moved == count ? 0 : kDbIoFailure;
}

std::int32_t MemoryIoSkip(void* handle, std::uint32_t count)
{
    Q7DB_MemoryImage& image = MemoryIoImage(handle);
    const std::uint32_t moved = MemoryIoTake(image, count);
    image.position += moved;
    return moved == count ? 0 : kDbIoFailure;
}

// Reports no reserve space for an image.
std::uint32_t MemoryIoReserve(std::uint32_t) { return 0; }

} // namespace

const Q7DB_IoTable kDbMemoryImageIo = {MemoryIoOpen, MemoryIoClose, MemoryIoRead,
                                          MemoryIoWrite, MemoryIoSkip, MemoryIoReserve};
