// Contacts between two actors.
#include "cmn/ai/contacts/ActorContact.h"

#include "cmn/ai/actors/ActorConditions.h"
#include "cmn/ai/actors/AIObject.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/math/ScalarMath.h"
#include "cmn/ai/momentum/TeamMomentum.h"
#include "cmn/ai/rink/RinkGeometry.h"

namespace {

constexpr float kLeastContactSpeed = 0.05f;

}  // namespace

void CActorContact::Init(CAIObject* firstActor, CAIObject* secondActor, std::int32_t contactKind,
                         std::int32_t contactValue)
{
    kind = contactKind;
    value = contactValue;
    first = firstActor;
    second = secondActor;
    // Stored as 1 or 0 in an integer field.
    secondCarriesPuck = IsPuckCarrier(secondActor) ? 1 : 0;
    const CTrajectory* a = firstActor->GetBody();
    const CTrajectory* b = secondActor->GetBody();
    // The floor applies only to the first actor: a standing first actor records 0.05, while a
    // standing second actor records 0.
    firstSpeed = MaxF(a->GetSpeed(), kLeastContactSpeed);
    secondSpeed = b->GetSpeed();
    // Worked in the x–z plane only, from the first body's position to the second's, so height
    // plays no part.
    quadrant = CompassSector4F(a->GetPosition().x, a->GetPosition().z, b->GetPosition().x, b->GetPosition().z);
}

void ApplyContactMeterChange(std::int32_t code, const CActorContact& record)
{
    constexpr std::int32_t kCheckContactCode = 3;
    constexpr std::int32_t kCheckMeterChange = 5;
    constexpr std::int32_t kHitMeterChange = 2;
    if (code == 0) return;
    // Every non-zero code other than 3, negative ones included, gives change 2; in each case the
    // change goes to the first actor's team, never the second's.
    ApplyMeterChange(code == kCheckContactCode ? kCheckMeterChange : kHitMeterChange, record.first->GetTeam());
}
