// The request table of the update frames.
#include "cmn/app/input/KeyMap.h"

namespace INPUT {

namespace {

// FindAction and FindKey scan this many sides; it starts at 1, so only side 0 is checked until
// SetSideCount raises it.
int g_keyMapSideCount = 1;
// The side that BindCurrent, UnbindCurrent, MergeRemote and SelectSide act on.
int g_keyMapLocalSide = 0;

bool IsSide(int side)
{
    return side >= 0 && side < KeyMap::kMaxSides;
}

// Each side owns kCodesPerSide consecutive bytes, so side 1 starts at byte 2. Callers check the
// side first; no bound is checked here.
std::uint8_t* PairOf(std::uint8_t* table, int side)
{
    return table + side * KeyMap::kCodesPerSide;
}

const std::uint8_t* PairOf(const std::uint8_t* table, int side)
{
    return table + side * KeyMap::kCodesPerSide;
}

} // namespace

// The first pass returns an entry that already holds the code, so a code is never stored twice.
// The second pass fills the first zero entry: a pair of {0, 5} bound to 7 becomes {7, 5}. A code
// of 0 matches an empty entry in the first pass and comes back without any change.
std::uint8_t* KeyMap::Bind(std::uint8_t* table, int side, std::uint8_t code)
{
    if (!IsSide(side)) return nullptr;
    std::uint8_t* pair = PairOf(table, side);
    for (int i = 0; i < kCodesPerSide; ++i) {
        if (pair[i] == code) return &pair[i];
    }
    for (int i = 0; i < kCodesPerSide; ++i) {
        if (pair[i] == 0) {
            pair[i] = code;
            return &pair[i];
        }
    }
    return nullptr;
}

std::uint8_t* KeyMap::BindCurrent(std::uint8_t* table, std::uint8_t code)
{
    return Bind(table, g_keyMapLocalSide, code);
}

bool KeyMap::Unbind(std::uint8_t* table, int side, std::uint8_t code)
{
    if (!IsSide(side)) return false;
    std::uint8_t* pair = PairOf(table, side);
    for (int i = 0; i < kCodesPerSide; ++i) {
        if (pair[i] == code) {
            pair[i] = 0;
            return true;
        }
    }
    return false;
}

bool KeyMap::UnbindCurrent(std::uint8_t* table, std::uint8_t code)
{
    return Unbind(table, g_keyMapLocalSide, code);
}

bool KeyMap::IsBound(const std::uint8_t* table, int side, std::uint8_t code)
{
    if (!IsSide(side)) return false;
    const std::uint8_t* pair = PairOf(table, side);
    // Only entries 0 and 1 are read, which matches kCodesPerSide of 2.
    return pair[0] == code || pair[1] == code;
}

bool KeyMap::FindAction(const std::uint8_t* table, std::uint8_t code)
{
    // Stops at the first side that lacks the code. With a side count of 0 the loop does not run
    // and the answer is true.
    for (int side = 0; side < g_keyMapSideCount; ++side) {
        if (!IsBound(table, side, code)) return false;
    }
    return true;
}

bool KeyMap::FindKey(const std::uint8_t* table, std::uint8_t code)
{
    for (int side = 0; side < g_keyMapSideCount; ++side) {
        if (IsBound(table, side, code)) return true;
    }
    return false;
}

void KeyMap::ClearSide(std::uint8_t* table, int side)
{
    if (!IsSide(side)) return;
    PairOf(table, side)[0] = PairOf(table, side)[1] = 0;
}

void KeyMap::CopySide(std::uint8_t* table, int from, int to)
{
    if (!IsSide(from) || !IsSide(to)) return;
    for (int i = 0; i < kCodesPerSide; ++i) PairOf(table, to)[i] = PairOf(table, from)[i];
}

// With two sides the other side is the one the local side is not: local 1 copies bytes 0 and 1 of
// the received table. The local pair is left untouched.
void KeyMap::MergeRemote(std::uint8_t* table, const std::uint8_t* received)
{
    const int other = g_keyMapLocalSide != 0 ? 0 : 1;
    for (int i = 0; i < kCodesPerSide; ++i) PairOf(table, other)[i] = PairOf(received, other)[i];
}

void KeyMap::SetLocalSide(int side)
{
    if (IsSide(side)) g_keyMapLocalSide = side;
}

int KeyMap::LocalSide()
{
    return g_keyMapLocalSide;
}

void KeyMap::SetSideCount(int count)
{
    // Counts from 0 to 2 are accepted. A count of 2 keeps whichever side is local.
    if (count < 0 || count > kMaxSides) return;
    g_keyMapSideCount = count;
    if (count == 1) g_keyMapLocalSide = 0;
}

int KeyMap::SideCount()
{
    return g_keyMapSideCount;
}

void KeyMap::SelectSide(std::uint8_t* table, int side)
{
    // The local pair is copied onto the new side before the switch, so the bound requests follow
    // the player. The old side keeps its pair.
    if (!IsSide(side) || side == g_keyMapLocalSide) return;
    CopySide(table, g_keyMapLocalSide, side);
    g_keyMapLocalSide = side;
}

} // namespace INPUT
