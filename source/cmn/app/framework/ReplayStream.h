// REPLAY::StreamWriter and REPLAY::StreamReader: the byte positions through
// which the recorders of a system write their state into a replay frame and
// read it back. A stream never leaves its frame: writes past the end are
// refused and reads past it give zeros, and either marks the stream.
#pragma once

#include <cstdint>

namespace REPLAY {

class StreamWriter {
public:
                      StreamWriter() = default;
                      StreamWriter(std::uint8_t* start, std::uint8_t* end) : start_(start), position_(start), end_(end) {}

    // Positions need not be aligned. A value that does not fit is not
    // written and the position stays.
    void              Write(const void* value, int size);
    // Zero bytes up to the next multiple of 4 from the frame start: padding
    // is part of the coded frame, so it must not carry stale bytes.
    void              Align();

    std::uint8_t*     Position() const { return position_; }
    int               Written() const { return static_cast<int>(position_ - start_); }
    // True once a write did not fit.
    bool              Overflowed() const { return overflowed_; }

private:
    std::uint8_t*     start_ = nullptr;
    std::uint8_t*     position_ = nullptr;
    std::uint8_t*     end_ = nullptr;
    bool              overflowed_ = false;
};

class StreamReader {
public:
                      StreamReader() = default;
                      StreamReader(const std::uint8_t* start, const std::uint8_t* end) : start_(start), position_(start), end_(end) {}

    // As the writer writes; what lies past the end reads as zeros and the
    // position stops at the end.
    void              Read(void* value, int size);
    void              Skip(int size);
    void              Align();

    const std::uint8_t* Position() const { return position_; }
    int               Consumed() const { return static_cast<int>(position_ - start_); }
    // True once a read ran past the end.
    bool              Overran() const { return overran_; }

private:
    const std::uint8_t* start_ = nullptr;
    const std::uint8_t* position_ = nullptr;
    const std::uint8_t* end_ = nullptr;
    bool              overran_ = false;
};

} // namespace REPLAY
