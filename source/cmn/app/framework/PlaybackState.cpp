// The match view's mode, replay flag, animation time and stance headings.
#include "cmn/app/framework/PlaybackState.h"

namespace SYSTEM {

namespace {

// IsReplayViewMode reports a replay for this mode even when the playback flag is off.
constexpr std::int32_t kViewModeReplay = 3;

std::int32_t g_gameViewMode = 0;
bool g_replayPlaybackFlag = false;
float g_animationTime = 0.0f;
float g_stanceHeadings[2] = {0.0f, 0.0f};

} // namespace

std::int32_t GetGameViewMode() { return g_gameViewMode; }
void SetGameViewMode(std::int32_t mode) { g_gameViewMode = mode; }
bool GetReplayPlaybackFlag() { return g_replayPlaybackFlag; }
void SetReplayPlaybackFlag(bool playing) { g_replayPlaybackFlag = playing; }
// Either condition alone is enough: mode 3 with the flag off, or any mode with the flag on.
bool IsReplayViewMode() { return g_gameViewMode == kViewModeReplay || g_replayPlaybackFlag; }
float GetAnimationTime() { return g_animationTime; }
void SetAnimationTime(float time) { g_animationTime = time; }
// Any index other than 1 reads the first heading, so an out-of-range index never goes past the
// two-element table.
float GetStanceHeading(std::int32_t which) { return g_stanceHeadings[which == 1 ? 1 : 0]; }
void SetStanceHeadings(float first, float second)
{
    g_stanceHeadings[0] = first;
    g_stanceHeadings[1] = second;
}

} // namespace SYSTEM
