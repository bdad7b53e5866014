// The behaviour graph system: the behaviour script engine that the
// presentation's camera graphs run on. As yet no node library is bound: the
// start sets up the script engine only.
#pragma once

// The script engine's queue of 100 items and its 1024-byte circular pool;
// false (reported) when they cannot be had.
bool InitBehaviourGraphs();
// Shuts the script engine down; nothing when it is not started.
void ShutdownBehaviourGraphs();
