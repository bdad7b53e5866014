// The shot launch.
#include "cmn/ai/shots/ShotLaunch.h"

namespace {

CShotLaunch g_shotLaunchRecord = {0, nullptr, 0, 0.0f, -1, 0.0f, 0};

}  // namespace

CShotLaunch* g_shotLaunch = &g_shotLaunchRecord;

bool IsValidWithKindOne(const CShotLaunch& launch) { return launch.valid != 0 && launch.aimMode == 1; }
