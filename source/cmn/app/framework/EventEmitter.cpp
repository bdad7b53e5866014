// The global event emitter's list.
#include "cmn/app/framework/EventEmitter.h"

#include "cmn/behaviour/ListenerList.h"

#include <new>

namespace SYSTEM {

namespace {

YOM::ListenerList* g_eventEmitter = nullptr;

} // namespace

void CreateEventEmitter()
{
    if (!g_eventEmitter) g_eventEmitter = new (std::nothrow) YOM::ListenerList();
}

void DestroyEventEmitter()
{
    delete g_eventEmitter;
    g_eventEmitter = nullptr;
}

YOM::ListenerList* GetEventEmitter()
{
    return g_eventEmitter;
}

} // namespace SYSTEM
