// How well a player fits a playing style, for the skater trees' style
// conditions, the match set-up and the franchise screens: the overall score
// and seven style ratings from the six packed attribute words of the
// player's roster data, and the skill averages of players and lines. A
// packed field is named by its word and its lowest bit; fields are six bits
// wide (0-63) unless said.
#pragma once

#include <cstdint>

class tPlayer;

inline constexpr std::int32_t kPackedAttributeWords = 6;

// A weighted sum of ten fields scaled to 0-49.
std::int32_t ComputeSkaterOverallScore(const std::uint32_t words[kPackedAttributeWords]);

// Ratings in [1.001, 3.999]; a player with a low overall score gets at most
// 1.9 (score below 20) or 2.9 (below 30), and a raw value of at least 2 or 3
// then gives exactly that.
float RateAllAroundPlayer(const std::uint32_t words[kPackedAttributeWords]);
float RateDefensiveDefenseman(const std::uint32_t words[kPackedAttributeWords]);
float RateSkaterStyleA(const std::uint32_t words[kPackedAttributeWords]);
float RateOffensiveDefenseman(const std::uint32_t words[kPackedAttributeWords]);
// Its score limits are 12 and 22.
float RateSkaterStyleB(const std::uint32_t words[kPackedAttributeWords]);
float RatePlayMaker(const std::uint32_t words[kPackedAttributeWords]);
float RateSkaterStyleC(const std::uint32_t words[kPackedAttributeWords]);

// Base attributes 14 + 2 + 3 + 0 for a goalie, 14 + 5 + 9 + 2 for a skater,
// above 359.
bool IsHighSkillPlayer(const tPlayer* player);
// The integer mean of base attributes 0, 4, 5, 6, 7 and 10.
std::int32_t SixSkillAverage(const tPlayer* player);
// The mean six-skill average of the skaters of the team's line (0-4) x 0.01;
// empty entries are skipped, 0 for a line without players.
float GetLineSkillAverage(std::int32_t team, std::int32_t line);
