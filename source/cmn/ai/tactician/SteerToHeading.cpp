// Steering onto a heading.
#include "cmn/ai/tactician/SteerToHeading.h"

#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/bodies/Trajectory.h"

void SteerToHeading(tCanSkate* actor, float heading, float speedFactor)
{
    CTrajectory* body = actor->GetBody();
    body->SetFacing(CAngle(heading));
    body->SetHeading(CAngle(heading));
    // The facing and the heading change at once, with no turn over time. The speed is scaled from
    // its current value, so a factor of 0.5 on each of two calls leaves a quarter.
    body->SetSpeed(body->GetSpeed() * speedFactor);
}
