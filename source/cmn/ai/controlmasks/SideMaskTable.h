// CSideMaskTable: the control-mask table of the controlled players. Each
// logical control is a 16-bit pattern of buttons; per side the table keeps
// the mask of this frame (the first) and of the previous frame (the second),
// so a control is held, newly pressed or released by whether its whole
// pattern lies within them. The same tests filter formation entries by side.
#pragma once

#include <cstdint>

class CSideMaskTable {
public:
    CSideMaskTable(const std::uint16_t* patterns, std::int32_t count) : patterns_(patterns), count_(count) {}

    // 0 or 1.
    void SetSide(std::int32_t side);
    std::int32_t GetSide() const { return side_; }
    void SetMasks(std::int32_t side, std::uint16_t first, std::uint16_t second);

    // Entry i lies wholly within the current side's first mask; the empty
    // pattern lies within every mask.
    bool IsInFirst(std::int32_t i) const;
    bool IsNotInFirst(std::int32_t i) const { return !IsInFirst(i); }
    // Pressed: within the first mask, not within the second.
    bool IsInFirstNotSecond(std::int32_t i) const;
    // Released: within the second mask, not within the first.
    bool IsInSecondNotFirst(std::int32_t i) const;

private:
    bool IsWithin(std::int32_t i, std::uint16_t mask) const;

    const std::uint16_t* patterns_;
    std::int32_t count_;
    std::int32_t side_ = 0;
    std::uint16_t first_[2] = {};
    std::uint16_t second_[2] = {};
};
