// The AI's answers to the collision layer's bone-sphere sweeps: the points of
// a skeleton-driven actor's game bones (this tick's through its skeleton
// body, the previous tick's from the bone tables), on the side its role
// takes; the two positions its body keeps; and a skating actor's reach.
#pragma once

// Installs the answers in the collision layer; from the actors' set-up.
void InstallActorCollisionQueries();
