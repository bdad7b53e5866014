// The installed routines of the layers above the framework.
#include "cmn/app/framework/LayerServices.h"

namespace SYSTEM {

namespace {
MessagePumpRoutine g_pump = nullptr;
DisplayRectRoutine g_displayRectSource = nullptr;
// Built with every routine null, so nothing from the input stack runs until SetInputServices
// installs a record.
InputServices g_input;
}

void SetMessagePump(MessagePumpRoutine pump)
{
    g_pump = pump;
}

MessagePumpRoutine GetMessagePump()
{
    return g_pump;
}

void SetDisplayRectSource(DisplayRectRoutine source)
{
    g_displayRectSource = source;
}

DisplayRectRoutine GetDisplayRectSource()
{
    return g_displayRectSource;
}

void SetInputServices(const InputServices& services)
{
    // The whole record is copied, so a routine left null in the new record removes the one
    // installed before.
    g_input = services;
}

const InputServices& GetInputServices()
{
    // A reference to the stored record, which changes in place when a new record is installed.
    return g_input;
}

} // namespace SYSTEM
