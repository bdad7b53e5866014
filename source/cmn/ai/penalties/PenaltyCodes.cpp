// The penalty codes of the last stoppage.
#include "cmn/ai/penalties/PenaltyCodes.h"

constinit PenaltyCodeList g_penaltyCodeList{};

void RecordPenaltyCode(std::int32_t key, std::int32_t value, std::uint8_t c, std::uint8_t d)
{
    PenaltyCodeList& list = g_penaltyCodeList;
    // Keys are stored plus one, so key 0 can be told apart from a free entry; the scan stops at
    // the key's own entry or at the first free one.
    std::int32_t entry = 0;
    while (entry < kPenaltyCodeEntries && list.key[entry] != key + 1 && list.key[entry] != 0) ++entry;
    if (entry == kPenaltyCodeEntries) return;
    list.key[entry] = key + 1;
    // A value of -1 would store 0, so an entry that already has a value keeps it.
    if (value != -1 || list.value[entry] == 0) list.value[entry] = value + 1;
    std::uint8_t* codes = list.codes[entry];
    std::int32_t place = 0;
    while (place < kPenaltyCodesPerEntry && codes[place] != 0) ++place;
    if (place == kPenaltyCodesPerEntry) return;
    codes[place] = c;
    // The extra byte takes the same place index as its code.
    list.extra[entry][place] = d;
}
