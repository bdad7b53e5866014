// The behaviour graph system's start and stop.
#include "cmn/present/BehaviourGraphs.h"

#include "cmn/behaviour/NativeLibraries.h"
#include "cmn/behaviour/ScriptInstance.h"
#include "cmn/core/Print.h"

namespace {

// These go to ScriptEngineInit in this order: queue items, then circular bytes.
constexpr int kGraphQueueItems = 100;
constexpr int kGraphCircularBytes = 1024;

} // namespace

bool InitBehaviourGraphs()
{
    // On failure the function returns before any library is registered.
    if (!YOM::ScriptEngineInit(kGraphQueueItems, kGraphCircularBytes)) {
        PrintToChannel(kPrintChSystem, "InitBehaviourGraphs: the script engine cannot start\n");
        return false;
    }
    // The engine core's teardown unbinds them.
    if (!YOM::RegisterBehaviourLibraries())
        PrintToChannel(kPrintChSystem, "InitBehaviourGraphs: a node library cannot be registered\n");
    // A failed library registration is only reported, so the result is still true; only an engine
    // that cannot start returns false.
    return true;
}

void ShutdownBehaviourGraphs()
{
    YOM::ScriptEngineShutdown();
}
