// The game's routines for the AI's play-state machine: the cameras, the
// render skip ticks and the pause object's intermission callback, which the
// layers above the AI provide so far. The game object installs them for its
// lifetime.
#pragma once

void InstallPlayFlowServices();
void RemovePlayFlowServices();
