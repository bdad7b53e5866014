// What the match's view is doing, as the animation objects read it: the game
// view mode (3 a replay, 2 a view without the skeleton fix-ups), the replay
// playback flag and the global animation time the head looks step by.
#pragma once

#include <cstdint>

namespace SYSTEM {

std::int32_t GetGameViewMode();
void SetGameViewMode(std::int32_t mode);
bool GetReplayPlaybackFlag();
void SetReplayPlaybackFlag(bool playing);
// View mode 3 or the playback flag.
bool IsReplayViewMode();
// The view mode that switches the skeleton fix-ups off.
constexpr std::int32_t kViewModeNoFixups = 2;

float GetAnimationTime();
void SetAnimationTime(float time);

} // namespace SYSTEM
