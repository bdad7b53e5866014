// The unit conversions of the AI's goalie and skater movement, fixed before
// the match code runs. The AI measures distance in quarter-inches and time in
// AI updates; each factor is computed from the one before in single
// precision, in this order, so its bits are those the game starts with.
// Constant data: nothing runs before main to set them.
#pragma once

#include <bit>

// Metres per AI distance unit: a quarter of an inch.
inline constexpr float kAIMetresPerUnit = 0.00635f;
// AI updates per second: one float step below 30.
inline constexpr float kAIUpdatesPerSecond = std::bit_cast<float>(0x41EFFFFFu);
// Metres per second per AI unit per update, and its inverse.
inline constexpr float kAIVelocityFactor = kAIMetresPerUnit * kAIUpdatesPerSecond;
inline constexpr float kAIInverseVelocityFactor = 1.0f / kAIVelocityFactor;
// Metres per second squared per AI unit per update squared, and its inverse.
inline constexpr float kAIAccelerationFactor = kAIUpdatesPerSecond * (kAIMetresPerUnit * kAIUpdatesPerSecond);
inline constexpr float kAIInverseAccelerationFactor = 1.0f / kAIAccelerationFactor;
// Gravity in AI units per update squared.
inline constexpr float kAIGravity = 9.8f * kAIInverseAccelerationFactor;
