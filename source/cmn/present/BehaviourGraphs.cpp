// The behaviour graph system's start and stop.
#include "cmn/present/BehaviourGraphs.h"

#include "cmn/behaviour/ScriptInstance.h"
#include "cmn/core/Print.h"

namespace {

constexpr int kGraphQueueItems = 100;
constexpr int kGraphCircularBytes = 1024;

} // namespace

bool InitBehaviourGraphs()
{
    if (YOM::ScriptEngineInit(kGraphQueueItems, kGraphCircularBytes)) return true;
    PrintToChannel(kPrintChSystem, "InitBehaviourGraphs: the script engine cannot start\n");
    return false;
}

void ShutdownBehaviourGraphs()
{
    YOM::ScriptEngineShutdown();
}
