// Steering a skating actor onto a heading.
#pragma once

class tCanSkate;

// So far the body takes the heading as its facing and its motion heading at
// once, and its speed is scaled by the factor; the velocity follows.
void SteerToHeading(tCanSkate* actor, float heading, float speedFactor);
