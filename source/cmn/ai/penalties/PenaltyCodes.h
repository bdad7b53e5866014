// The penalty codes of the last stoppage by player, for the display: up to
// four players, each with the player serving for him and up to four codes,
// and beside each code a byte of the caller's.
#pragma once

#include <cstdint>

inline constexpr std::int32_t kPenaltyCodeEntries = 4;
inline constexpr std::int32_t kPenaltyCodesPerEntry = 4;

struct PenaltyCodeList {
    // Key + 1 and value + 1; 0 is a free entry, and no value.
    std::int32_t key[kPenaltyCodeEntries];
    std::int32_t value[kPenaltyCodeEntries];
    std::uint8_t codes[kPenaltyCodeEntries][kPenaltyCodesPerEntry];
    std::uint8_t extra[kPenaltyCodeEntries][kPenaltyCodesPerEntry];
};

extern PenaltyCodeList g_penaltyCodeList;

// The key's entry, or the first free one, takes value + 1 (an entry keeps
// the value it has when value is -1), the code c after its codes and d
// beside it. Nothing when all entries belong to other keys or the entry has
// its four codes.
void RecordPenaltyCode(std::int32_t key, std::int32_t value, std::uint8_t c, std::uint8_t d);
