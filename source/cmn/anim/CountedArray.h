// Reading the counted tables of record bodies: an int32 count, then that
// many entries, into a Dravo::Array sized to exactly the count.
#pragma once

#include "cmn/anim/Array.h"
#include "cmn/anim/Stream.h"

#include <cstdint>

namespace Dravo {

// readEntry (entry) fills one value-initialised entry from the stream and
// says whether it was read whole. False when the count is negative or more
// than the stream can hold at leastEntryBytes each, when memory runs out, or
// when an entry cannot be read (the entries read before it stay).
template <typename T, typename ReadEntry>
bool ReadCountedArray(DataStream& stream, Array<T>& array, std::uint32_t leastEntryBytes, ReadEntry readEntry)
{
    std::int32_t count = 0;
    if (stream.ReadInt32(&count) != 4 || !stream.Holds(count, leastEntryBytes) || !array.Reserve(count, 1))
        return false;
    array.RemoveRange(0, array.Count());
    for (std::int32_t i = 0; i < count; ++i) {
        T entry{};
        if (!readEntry(entry)) return false;
        array.Append(entry);
    }
    return true;
}

} // namespace Dravo
