// PlayerRootMotion: what a player's animation moved the player by in one
// tick, as the AI reads it: the displacement of this tick and of the one
// before, the change of heading, the travel direction's change and its
// angle to the end heading, the distance and the end heading. Angles are in
// [0, 2 pi); headings follow the trajectories, heading h along (sin h, cos h).
#pragma once

namespace Dravo {
class AnimNode;
}

struct PlayerRootMotion {
    float displacement[4];          // x, 0, z, 0
    float previousDisplacement[4];
    float headingChange;
    float directionChange;
    float relativeDirection;
    float distance;
    float endHeading;

    // The tick's displacement becomes the previous one; the new one and the
    // heading change are cleared.
    void StartTick();
    // The node's root motion from one fraction of its range to another (a
    // loop when the first is the larger: to the range's end, then from its
    // start), its trajectory mirrored or not.
    void Measure(const Dravo::AnimNode& node, float from, float to, bool mirror);
};
