// Helpers on bodies.
#include "cmn/ai/bodies/TrajectoryHelpers.h"

#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/math/ScalarMath.h"
#include "cmn/ai/tuning/AITuning.h"

namespace {

constexpr float kSlideSlowDown = 0.25f;
constexpr float kSpinKept = 0.9f;
constexpr float kOffsetFrameBack = 8.0f;

}  // namespace

void ResetTrajectorySpin(CTrajectory* body)
{
    body->Reset();
    body->SetSpin(kZeroAngle);
}

void SlideAndSpinDown(CTrajectory* body)
{
    const float speed = body->GetSpeed();
    if (speed == 0.0f) return;
    // The step uses the speed from before this call's slow-down, so a body at 1.0 moves 1.0 plus
    // the tuning step even though its speed drops to 0.75.
    const float step = speed + g_aiTuning.slideStepAdd;
    if (speed > kSlideSlowDown) {
        body->SetSpeed(speed - kSlideSlowDown);
    } else {
        // At 0.25 or below the body stops outright rather than going negative (0.2 becomes 0), and
        // with the spin cleared the facing turn below adds nothing.
        body->SetSpeed(0.0f);
        body->SetSpin(kZeroAngle);
    }
    ZK::Math::Vector3 p = body->GetPosition();
    p.z += step * SignF(p.z);
    body->SetPosition(p);
    body->SetFacing(body->GetFacing() + body->GetSpin());
    // The spin decays only after it has turned the facing, so this step turns by the full spin and
    // the next by 90 % of it.
    body->SetSpin(body->GetSpin() * kSpinKept);
    body->Update();
}

void MakeOffsetFrame(ZK::Math::Matrix44* out, const ZK::Math::Vector3& position, float angle)
{
    ZK::Math::Matrix44::RotationY(angle, out);
    float sine = 0.0f;
    float cosine = 0.0f;
    SinCosF(angle, &sine, &cosine);
    // The point lies 8 back along the heading direction (sine, cosine) in x and z, with y
    // unchanged; angle 0 gives sine 0 and cosine 1, so position (10, 0, 20) becomes (10, 0, 12).
    const ZK::Math::Vector3 at{position.x - kOffsetFrameBack * sine, position.y, position.z - kOffsetFrameBack * cosine};
    ZK::Math::Matrix44::SetTranslation(out, &at);
}
