// The services of the match that the controller layer calls: the match's
// team data with its controller assignment, the active broadcast camera, the
// game event manager and the game object's simulation state. The layers
// above install them; a service not installed answers as when the match has
// none of it.
#pragma once

#include <cstdint>

namespace INPUT {

// Game events the controller layer posts, with the 4-byte controller code.
enum ControllerGameEvent : int {
    kEventControllerConnected = 48,
    kEventControllerDisconnected = 49,
    kEventControllerActive = 50,
    kEventControllerInactive = 51,
};

struct ControllerServices {
    // Whether the current match's team data exists.
    bool (*teamDataExists)() = nullptr;
    // The controller code assigned to a player (side 0-1, player 0-5); -1
    // when none is.
    std::int32_t (*controllerOfPlayer)(int side, int player) = nullptr;
    // The active broadcast camera's heading in radians; false without one.
    bool (*cameraHeading)(float* heading) = nullptr;
    void (*postGameEvent)(int kind, std::int32_t code) = nullptr;
    // While the game object runs a simulation pass or its play state is 2,
    // frames carry only the connection of their controllers.
    bool (*simulationBusy)() = nullptr;
};

// An empty record removes every service.
void SetControllerServices(const ControllerServices& services);
const ControllerServices& GetControllerServices();

// Each service, or its answer when it is not installed.
bool MatchTeamDataExists();
std::int32_t ControllerOfPlayer(int side, int player);
// The camera's heading as a byte, 256 a turn; 0 without a camera.
std::uint8_t CameraHeadingByte();
void PostControllerEvent(int kind, std::int32_t code);
bool SimulationBusy();

} // namespace INPUT
