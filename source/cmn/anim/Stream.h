// Dravo::Stream and Dravo::DataStream: the byte source the animation database
// reads through, with typed little-endian reads written once over the one
// pure Read, so record classes read their bodies without knowing where the
// bytes come from.
#pragma once

#include "cmn/anim/AnimAlloc.h"

#include <cstdint>

namespace Dravo {

// Strings of the format hold at most 63 characters, so every reader can keep
// them in a buffer of this size.
constexpr int kStringBufferSize = 64;

class Stream : public AnimAllocated {
public:
    // The virtual operations, in their slot order.
    virtual ~Stream() = default;                                  // 0
    // Advances the position; returns the new position.
    virtual std::uint32_t Skip(std::uint32_t count) = 0;           // 1
    virtual void Seek(std::uint32_t position) = 0;                 // 2
    virtual std::uint32_t Tell() const = 0;                        // 3
    // Releases the source; true on success.
    virtual bool Close() = 0;                                      // 4
    // True while the stream is open and data remains at the position.
    virtual bool IsGood() const = 0;                               // 5
    // The bytes left from the position, 0 past the end: what counts read
    // from the data are checked against.
    virtual std::uint32_t Remaining() const = 0;                   // 6
};

class DataStream : public Stream {
public:
    // A string (the "#UID" marker, not checked), then the uint32 id, read
    // also when the string failed. The id is 0, and the result 0, when its 4
    // bytes could not be read; otherwise the bytes both reads took.
    virtual std::uint32_t ReadUID(std::uint32_t* id);
    // Each returns the bytes it took; a value not read whole is stored as 0.
    virtual std::uint32_t ReadUInt32(std::uint32_t* value);
    // Stores whether the byte is nonzero (false when none was read).
    virtual std::uint32_t ReadBool(bool* value);
    virtual std::uint32_t ReadFloat(float* value);
    virtual std::uint32_t ReadInt32(std::int32_t* value);
    // One length byte L, then L characters, stored with a terminating NUL.
    // Returns 1 + L; 0 when the stream is not good, and 0 after the length
    // byte when L is above 63, does not fit the capacity or fewer than L
    // bytes remain (the buffer then holds nothing useful).
    virtual std::uint32_t ReadString(char* buffer, std::int32_t capacity);
    // Copies up to count bytes; returns how many were copied.
    virtual std::uint32_t Read(std::uint32_t count, void* buffer) = 0;

    // True when count items of at least bytesEach bytes can still follow:
    // a count read from the data is refused before anything is sized by it.
    bool Holds(std::int64_t count, std::uint32_t bytesEach) const;
    // The next string when it starts with the marker (over the marker's
    // length); otherwise, or when no string can be read, the position is
    // restored and the marker counts as absent.
    bool ExpectMarker(const char* marker);
};

} // namespace Dravo
