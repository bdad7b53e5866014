// What the match's view is doing, as the animation objects read it: the game
// view mode (3 a replay, 2 a view without the skeleton fix-ups), the replay
// playback flag, the global animation time the head looks step by and the
// headings of the replay's special stance.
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

// The two fixed headings a player stands at in the replay's special stance:
// the first on the positive-x side of the rink, the second on the negative
// (0 each until the game sets them).
float GetStanceHeading(std::int32_t which);
void SetStanceHeadings(float first, float second);

} // namespace SYSTEM
