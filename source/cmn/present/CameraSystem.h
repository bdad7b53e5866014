// The broadcast camera system: its freeze (while frozen, the camera update
// keeps its last values) and the camera preset requested of it. As yet there
// are no cameras: only the freeze byte and the preset.
#pragma once

namespace CameraSystem {

void Freeze();
void Unfreeze();
bool IsFrozen();
// Active, not frozen, no preset.
void Reset();
void RequestCamera(int preset);
// The preset requested since the last reset, else -1.
int GetRequestedCamera();
// One update of the cameras outside the simulation's steps, after an
// instant replay; as yet it only counts.
void UpdateOnce(int first, int second);
int GetOneOffUpdateCount();

} // namespace CameraSystem
