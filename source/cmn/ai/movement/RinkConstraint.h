// The rule that keeps every skating actor on the ice: after its body's update
// its position is held inside the rink, its reach included.
#pragma once

class tCanSkate;

// Updates the body; unless the control record says the actor is not held,
// |x| + radius stays within the rink's half-width and |z| + radius within
// 4800, a coordinate beyond going to +-(limit - radius) on its own side.
void ConstrainActorToRink(tCanSkate* actor);
