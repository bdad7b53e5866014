// The match services of the controller layer.
#include "cmn/app/input/ControllerServices.h"
#include "cmn/core/math/Angle.h"

namespace INPUT {

namespace {
// Every pointer starts null, so until SetControllerServices runs, each service answers as absent.
ControllerServices g_controllerServices;
}

void SetControllerServices(const ControllerServices& services)
{
    // The whole record is copied, so installing services replaces all of them and clears any left
    // null.
    g_controllerServices = services;
}

const ControllerServices& GetControllerServices()
{
    return g_controllerServices;
}

bool MatchTeamDataExists()
{
    // The service is checked before it is called; without it, the team data counts as missing.
    return g_controllerServices.teamDataExists && g_controllerServices.teamDataExists();
}

std::int32_t ControllerOfPlayer(int side, int player)
{
    return g_controllerServices.controllerOfPlayer ? g_controllerServices.controllerOfPlayer(side, player) : -1;
}

std::uint8_t CameraHeadingByte()
{
    float heading = 0.0f;
    // A camera call that returns false gives 0, even if it wrote a heading.
    if (!g_controllerServices.cameraHeading || !g_controllerServices.cameraHeading(&heading)) return 0;
    // Through an integer: a heading outside one turn wraps.
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(heading / ZK::Math::kTwoPi * 256.0f));
}

void PostControllerEvent(int kind, std::int32_t code)
{
    // Without the service, the event is dropped.
    if (g_controllerServices.postGameEvent) g_controllerServices.postGameEvent(kind, code);
}

bool SimulationBusy()
{
    return g_controllerServices.simulationBusy && g_controllerServices.simulationBusy();
}

} // namespace INPUT
