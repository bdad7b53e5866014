// INPUT::KeyMap: the request table that every update frame carries, through
// which the sides of a match agree on requests such as pausing: two byte
// codes a side (0 empty), for up to two sides. The number of sides and the
// local side are program-wide.
#pragma once

#include <cstdint>

namespace INPUT {

class KeyMap {
public:
    static constexpr int kMaxSides = 2;
    static constexpr int kCodesPerSide = 2;

    // The side's entry that holds the code, storing it in the side's first
    // empty entry when it holds it nowhere; null when both are taken.
    static std::uint8_t* Bind(std::uint8_t* table, int side, std::uint8_t code);
    static std::uint8_t* BindCurrent(std::uint8_t* table, std::uint8_t code);
    // Empties the first entry of the side that holds the code; false when none does.
    static bool       Unbind(std::uint8_t* table, int side, std::uint8_t code);
    static bool       UnbindCurrent(std::uint8_t* table, std::uint8_t code);
    static bool       IsBound(const std::uint8_t* table, int side, std::uint8_t code);
    // Whether every side holds the code (true without sides); whether any does.
    static bool       FindAction(const std::uint8_t* table, std::uint8_t code);
    static bool       FindKey(const std::uint8_t* table, std::uint8_t code);
    static void       ClearSide(std::uint8_t* table, int side);
    static void       CopySide(std::uint8_t* table, int from, int to);
    // Takes the other side's pair from a table received from it.
    static void       MergeRemote(std::uint8_t* table, const std::uint8_t* received);

    static void       SetLocalSide(int side);
    static int        LocalSide();
    // A count of 1 also makes side 0 the local side.
    static void       SetSideCount(int count);
    static int        SideCount();
    // Moves the local side's pair to the side and makes it the local side.
    static void       SelectSide(std::uint8_t* table, int side);
};

} // namespace INPUT
