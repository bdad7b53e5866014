// IsThePuckInTheDefZone: the skater-tree condition that the puck lies in the
// skater's defensive zone, beyond the blue line on his own net's side. So far
// the evaluation for one actor.
#pragma once

class tThinkingBiped;

class IsThePuckInTheDefZone {
public:
    // 1.0 when sign(own net z) x puck z exceeds the blue-line distance 1324,
    // else 0.0 (also without a puck or an own net).
    float Evaluate(const tThinkingBiped* actor) const;
};
