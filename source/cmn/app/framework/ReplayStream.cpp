// Replay streams: bounded byte copies and the 4-byte rounding of records.
#include "cmn/app/framework/ReplayStream.h"

#include <cstring>

namespace REPLAY {

namespace {

// Bytes up to the next multiple of 4: offset 5 gives (4-1)&3 = 3, and offset 8 gives (4-0)&3 = 0.
int PaddingTo4(std::ptrdiff_t offset)
{
    return static_cast<int>((4 - (offset & 3)) & 3);
}

} // namespace

void StreamWriter::Write(const void* value, int size)
{
    // A size of zero or less writes nothing and leaves the stream unmarked.
    if (size <= 0)
        return;
    // A refused write keeps the position, so a later, smaller write can still fit.
    if (end_ - position_ < size) {
        overflowed_ = true;
        return;
    }
    std::memcpy(position_, value, static_cast<std::size_t>(size));
    position_ += size;
}

void StreamWriter::Align()
{
    static constexpr std::uint8_t kZeros[4] = {};
    // Padding is measured from start_, not from the address, so alignment is relative to the
    // frame.
    Write(kZeros, PaddingTo4(position_ - start_));
}

void StreamReader::Read(void* value, int size)
{
    if (size <= 0)
        return;
    const std::ptrdiff_t available = end_ - position_;
    // Example: with 2 bytes left, a 4-byte read copies those 2, zeroes the other 2 and leaves the
    // reader at the end.
    if (available < size) {
        // The part inside the frame is still read; the position stops at the end.
        if (available > 0)
            std::memcpy(value, position_, static_cast<std::size_t>(available));
        std::memset(static_cast<std::uint8_t*>(value) + available, 0, static_cast<std::size_t>(size - available));
        position_ = end_;
        overran_ = true;
        return;
    }
    std::memcpy(value, position_, static_cast<std::size_t>(size));
    position_ += size;
}

void StreamReader::Skip(int size)
{
    if (size <= 0)
        return;
    if (end_ - position_ < size) {
        position_ = end_;
        overran_ = true;
        return;
    }
    position_ += size;
}

void StreamReader::Align()
{
    // This mirrors the writer's Align, so the reader skips exactly the padding the writer wrote.
    Skip(PaddingTo4(position_ - start_));
}

} // namespace REPLAY
