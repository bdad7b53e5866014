// The AI messages that the actors' own code posts: kinds 3, 16, 19, 25 and
// 52. Each kind has its recorded form; a posting form derived from it may
// carry more for the handlers of the dispatch, but answers the recorded
// form's category, size and clone, so the history keeps only the recorded
// fields.
#pragma once

#include "cmn/ai/messages/AIMessage.h"

#include <cstdint>

// Kind 3, never recorded.
class CAIMessage3 : public CAIMessageOf<CAIMessage3, 3, 0, CAIMessage::kHeaderSize> {
public:
    CAIMessage3() = default;
};

class CAIMessage3Posting : public CAIMessage3 {
public:
    CAIMessage3Posting(std::int32_t first, std::int32_t second, std::int16_t value, std::uint8_t byte0,
                       std::uint8_t byte1, std::int32_t third)
        : first_(first), second_(second), value_(value), bytes_{byte0, byte1}, third_(third)
    {
    }
    std::int32_t GetFirst() const { return first_; }
    std::int32_t GetSecond() const { return second_; }
    std::int16_t GetValue() const { return value_; }
    std::uint8_t GetByte(std::int32_t n) const { return bytes_[n]; }
    std::int32_t GetThird() const { return third_; }

private:
    std::int32_t first_;
    std::int32_t second_;
    std::int16_t value_;
    std::uint8_t bytes_[2];
    std::int32_t third_;
};

// Kind 16: two words copied from a pair record and a 16-bit value.
class CAIMessage16 : public CAIMessageOf<CAIMessage16, 16, 3, 40> {
public:
    CAIMessage16(const std::int32_t (&pair)[2], std::int16_t value)
        : pair_{pair[0], pair[1]}, value_(value)
    {
    }

    std::int32_t GetPairWord(std::int32_t n) const { return pair_[n]; }
    std::int16_t GetValue() const { return value_; }

private:
    std::int32_t pair_[2];
    std::int16_t value_;
};

// The second class of kind 16, of the same layout.
class CAIMessage16Posting : public CAIMessage16 {
public:
    using CAIMessage16::CAIMessage16;
};

// Kind 19: one word.
class CAIMessage19 : public CAIMessageOf<CAIMessage19, 19, 2, 32> {
public:
    explicit CAIMessage19(std::int32_t word) : word_(word) {}

    std::int32_t GetWord() const { return word_; }

private:
    std::int32_t word_;
};

class CAIMessage19Posting : public CAIMessage19 {
public:
    CAIMessage19Posting(std::int32_t word, std::int32_t secondWord) : CAIMessage19(word), secondWord_(secondWord) {}
    std::int32_t GetSecondWord() const { return secondWord_; }

private:
    std::int32_t secondWord_;
};

// Kind 25: a packed byte (bits 0-1 a 2-bit value, 2-6 a 5-bit value, bit 7
// a flag) and a flag byte.
class CAIMessage25 : public CAIMessageOf<CAIMessage25, 25, 3, 32> {
public:
    CAIMessage25(std::uint8_t twoBits, std::uint8_t fiveBits, bool flag, std::uint8_t flagByte)
        : packed_(static_cast<std::uint8_t>((twoBits & 0x03u) | (fiveBits & 0x1Fu) << 2 | (flag ? 0x80u : 0u))),
          flagByte_(flagByte)
    {
    }

    std::uint8_t GetPacked() const { return packed_; }
    std::uint8_t GetTwoBits() const { return packed_ & 0x03u; }
    std::uint8_t GetFiveBits() const { return (packed_ >> 2) & 0x1Fu; }
    bool GetFlag() const { return (packed_ & 0x80u) != 0; }
    std::uint8_t GetFlagByte() const { return flagByte_; }

private:
    std::uint8_t packed_;
    std::uint8_t flagByte_;
};

// Kind 52: four bytes.
class CAIMessage52 : public CAIMessageOf<CAIMessage52, 52, 4, 32> {
public:
    explicit CAIMessage52(const std::uint8_t (&bytes)[4])
        : bytes_{bytes[0], bytes[1], bytes[2], bytes[3]}
    {
    }

    std::uint8_t GetByte(std::int32_t n) const { return bytes_[n]; }

private:
    std::uint8_t bytes_[4];
};

class CAIMessage52Posting : public CAIMessage52 {
public:
    CAIMessage52Posting(const std::uint8_t (&bytes)[4], const std::int32_t (&words)[3])
        : CAIMessage52(bytes), words_{words[0], words[1], words[2]}
    {
    }
    std::int32_t GetWord(std::int32_t n) const { return words_[n]; }

private:
    std::int32_t words_[3];
};
