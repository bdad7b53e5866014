// The twelve skater slots, six a team (slots 0-5 team 0, 6-11 team 1): who
// is on the ice and in which position. So far the current slots and their
// position bytes (the slot's index within the team, or a role code; 255 for
// an empty slot).
#pragma once

#include <cstdint>

class tPlayer;

inline constexpr std::int32_t kSkaterSlotCount = 12;
inline constexpr std::int32_t kTeamSkaterSlots = 6;
inline constexpr std::uint8_t kEmptySkaterPosition = 255;

// Stores the player (null to clear) and the position byte in the slot.
void SetSkaterSlot(tPlayer* player, std::int32_t slot, std::uint8_t position);
tPlayer* GetSkaterSlot(std::int32_t slot);
std::uint8_t GetSkaterSlotPosition(std::int32_t slot);
// Every slot empty.
void ClearSkaterSlots();
