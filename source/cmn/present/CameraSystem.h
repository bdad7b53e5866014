// The broadcast camera system's freeze: while frozen, the camera update
// keeps its last values. As yet there are no cameras: only the freeze byte.
#pragma once

namespace CameraSystem {

void Freeze();
void Unfreeze();
bool IsFrozen();

} // namespace CameraSystem
