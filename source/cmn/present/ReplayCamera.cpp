// The replay request and the replay camera's controls.
#include "cmn/present/ReplayCamera.h"

std::int32_t g_replayRequested = 0;
ReplayCameraControls g_replayCameraControls;
