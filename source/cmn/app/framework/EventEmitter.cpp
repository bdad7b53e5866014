// The global event emitter's list.
#include "cmn/app/framework/EventEmitter.h"

#include "cmn/app/framework/LayerServices.h"
#include "cmn/behaviour/ListenerList.h"

#include <new>

namespace SYSTEM {

namespace {

YOM::ListenerList* g_eventEmitter = nullptr;

} // namespace

void CreateEventEmitter()
{
    if (g_eventEmitter) return;
    g_eventEmitter = new (std::nothrow) YOM::ListenerList();
    const InputServices& input = GetInputServices();
    YOM::Listener* listener = input.eventListener ? input.eventListener() : nullptr;
    if (g_eventEmitter && listener) g_eventEmitter->AddListener(listener, 0);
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
