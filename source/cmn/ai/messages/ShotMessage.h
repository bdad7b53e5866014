// Kind 35: a shot. Its recorded form keeps the flag byte (bits 0-2 three
// flags, bits 3 and 4 two more, bits 5-7 a 3-bit value), a byte and two
// words; the posting form adds the shot's position and a word.
#pragma once

#include "cmn/ai/messages/AIMessage.h"

#include <cstdint>

class CAIMessage35 : public CAIMessageOf<CAIMessage35, 35, 3, 40> {
public:
    CAIMessage35(std::uint8_t flags, std::uint8_t value, const std::int32_t (&words)[2])
        : flags_(flags), value_(value), words_{words[0], words[1]}
    {
    }

    std::uint8_t GetFlags() const { return flags_; }
    std::uint8_t GetValue() const { return value_; }
    std::int32_t GetWord(std::int32_t n) const { return words_[n]; }

private:
    std::uint8_t flags_;
    std::uint8_t value_;
    std::int32_t words_[2];
};

class CAIMessage35Posting : public CAIMessage35 {
public:
    CAIMessage35Posting(std::uint8_t flags, std::uint8_t value, const std::int32_t (&words)[2],
                        const float (&position)[3], std::int32_t extra)
        : CAIMessage35(flags, value, words), position_{position[0], position[1], position[2]}, extra_(extra)
    {
    }
    float GetPosition(std::int32_t axis) const { return position_[axis]; }
    std::int32_t GetExtra() const { return extra_; }

private:
    float position_[3];
    std::int32_t extra_;
};
