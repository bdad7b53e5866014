// The shot launch record.
#include "cmn/ai/shots/ShotLaunch.h"

namespace {

CShotLaunch g_shotLaunchRecord{0, nullptr, 0, 0.0f, -1, 0.0f};

}  // namespace

CShotLaunch* g_shotLaunch = &g_shotLaunchRecord;

bool IsValidWithKindOne(const CShotLaunch* record) { return record->valid != 0 && record->aimMode == 1; }
