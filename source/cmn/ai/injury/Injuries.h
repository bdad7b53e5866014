// Whether a hard hit injures a player and how badly, which kind of injury it
// is, and the countdown that brings a minor injury back to availability. The
// injury handlers of the hits apply the answers. Every draw is one step of the
// AI random generator.
#pragma once

#include <cstdint>

class tPlayer;
struct PuckHitRecord;

// Severities.
inline constexpr std::int32_t kInjuryNone = 0;
inline constexpr std::int32_t kInjuryMinor = 1;
inline constexpr std::int32_t kInjuryMajor = 2;
inline constexpr std::int32_t kInjurySevere = 3;  // from checks only

// A check of the strength: none up to 16; otherwise none when the durability
// draw d = AIRand (injury range) exceeds durability - 40; otherwise severe
// with the chance strength / 3 percent, else major.
std::int32_t InjuryChanceFromCheck(const tPlayer* player, std::int32_t strength);
// A puck hit: none unless its speed exceeds 100 x the impact tuning value,
// its height 4 and its travel 240; then the durability draw (skipped in
// effect while every hit is to injure), and major for about 30 percent of a
// last draw, else minor.
std::int32_t InjuryChanceFromCollision(const PuckHitRecord* hit, const tPlayer* player);
// The injury kind (1-17) by the body part hit; a high hit from sector 3 or 4
// gives 9.
std::int32_t InjuryKindFromCollision(const PuckHitRecord* hit);
// Once every 10 s of game clock while the game goes on and play is live: the
// countdowns of the 40 team players go down, and a minor injury whose
// countdown runs out heals: the player is available again and goes back to
// the bench, and his AI record leaves its injured state.
void TickInjuryRecovery();
