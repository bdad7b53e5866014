// The rules word of the match.
#include "cmn/ai/match/MatchSettings.h"

#include "cmn/league/gamedata/GameData.h"

namespace {

// Each getter reads the rules word afresh from the game data. The shift and mask pick a field:
// shift 20 with mask 7 keeps bits 20-22.
std::uint32_t RulesBits(int shift, std::uint32_t mask) { return (g_gameData.match.rules >> shift) & mask; }

// Indexed by the two-bit fighting level, so all four entries can be reached; level 0's huge value
// keeps the meter from ever reaching it.
constexpr std::int32_t kThresholdByFightingLevel[4] = {100000000, 650, 500, 375};

}  // namespace

std::uint32_t GetGameSettingsWord() { return g_gameData.match.rules; }

std::uint32_t GetTeamSettingsWord(std::int32_t team) { return g_gameData.match.teamSettings[team == 1 ? 1 : 0]; }

std::int32_t GetPlayStyleSetting() { return static_cast<std::int32_t>(RulesBits(11, 3u)); }
std::int32_t GetSkillLevel() { return static_cast<std::int32_t>(RulesBits(0, 3u)); }

std::int32_t GetGameSpeed() { return static_cast<std::int32_t>(RulesBits(2, 0xFu)); }

bool IsWideRinkSelected() { return RulesBits(18, 3u) == 1; }

std::int32_t GetOvertimeRule() { return static_cast<std::int32_t>(RulesBits(20, 7u)); }

std::int32_t GetFightingLevel() { return static_cast<std::int32_t>(RulesBits(24, 3u)); }

std::int32_t GetSettingThreshold() { return kThresholdByFightingLevel[GetFightingLevel()]; }

bool IsSettingsModeOne() { return RulesBits(26, 3u) == 1; }

bool IsOvertimeSetupRule()
{
    const std::int32_t rule = GetOvertimeRule();
    const std::uint8_t type = g_gameData.match.leagueType;
    // Game types 3-5 are excluded only under rule 2; under rule 3, overtime is set up for every
    // game type.
    return rule == 3 || (rule == 2 && (type < 3 || type > 5));
}
