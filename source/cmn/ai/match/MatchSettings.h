// The game's rules word as the match AI reads it: the game speed, the
// overtime rule, the fighting level, the rules variant and the play style,
// the values and tests built on them, and the teams' own settings words.
#pragma once

#include <cstdint>

// The whole rules word.
std::uint32_t GetGameSettingsWord();
// Team 0 or 1 (any other value reads team 0).
std::uint32_t GetTeamSettingsWord(std::int32_t team);
// Bits 11-12, 0-3.
std::int32_t GetPlayStyleSetting();
// Bits 0-1: 0 beginner, 1 easy, 2 medium, 3 difficult.
std::int32_t GetSkillLevel();
// Bits 2-5, 0-15.
std::int32_t GetGameSpeed();
// Bits 18-19 are 1: the match is played on the wide rink.
bool IsWideRinkSelected();
// Bits 20-22.
std::int32_t GetOvertimeRule();
// Bits 24-25, 0 (fights off) to 3.
std::int32_t GetFightingLevel();
// The momentum meter level at which a team's surge begins, by the fighting
// level: 100000000 (never reached), 650, 500 or 375.
std::int32_t GetSettingThreshold();
// Bits 26-27 are 1: the clock counts up, fights are off.
bool IsSettingsModeOne();
// Overtime is set up under rule 3, or under rule 2 outside game types 3-5.
bool IsOvertimeSetupRule();
