// The match shutdown's end of the match physics object.
#pragma once

// Destroys g_matchPhysics (its bodies and shapes leave the physics world),
// returns its memory to the memory system and clears the global; nothing
// more when it is null already.
void DestroyMatchPhysicsObject();
