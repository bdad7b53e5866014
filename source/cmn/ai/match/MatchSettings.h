// The game's rules word as the match AI reads it: the game speed, the
// overtime rule and the rules variant, and the tests built on them.
#pragma once

#include <cstdint>

// Bits 2-5, 0-15.
std::int32_t GetGameSpeed();
// Bits 20-22.
std::int32_t GetOvertimeRule();
// Bits 26-27 are 1: the clock counts up, fights are off.
bool IsSettingsModeOne();
// Overtime is set up under rule 3, or under rule 2 outside game types 3-5.
bool IsOvertimeSetupRule();
