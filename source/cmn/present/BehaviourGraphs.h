// The behaviour graph system: the behaviour script engine that the
// presentation's camera graphs run on, with the built-in node libraries.
#pragma once

// The script engine's queue of 100 items and its 1024-byte circular pool,
// then the built-in node libraries registered and bound; false (reported)
// when the engine cannot start. A library that cannot be registered is
// reported and the others still serve.
bool InitBehaviourGraphs();
// Shuts the script engine down; nothing when it is not started.
void ShutdownBehaviourGraphs();
