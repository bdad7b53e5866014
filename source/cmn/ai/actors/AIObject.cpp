// The root of the actor tree.
#include "cmn/ai/actors/AIObject.h"

#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/tuning/HumanControllers.h"
#include "cmn/core/archive/XmlDump.h"

// Calls the base ClearState by name, since a derived one cannot run from this constructor anyway.
CAIObject::CAIObject(std::uint8_t slot) : slot_(slot) { CAIObject::ClearState(); }

void CAIObject::ClearPrediction(CAIObject* target)
{
    prediction_.target = target;
    for (float& angle : prediction_.angles) angle = 0.0f;
}

void CAIObject::ClearState()
{
    // For example, slot 25 gives team 1, and slots 40 to 46 give team 2.
    team_ = static_cast<std::uint8_t>(slot_ / 20);
    stateCode_ = 0;
    decisionInterval_ = 0.0f;
    frozenTime_ = 0;
    perPlayBefore_ = perPlayAfter_ = 0;
    // The light reset leaves no prediction target, while Reset and ResetAll point it at the actor
    // itself.
    ClearPrediction(nullptr);
    renderRecord_ = nullptr;
}

void CAIObject::ResetAll()
{
    // The per-play bytes become 255, while frozen time, the decision interval and the render
    // record keep their values.
    perPlayBefore_ = perPlayAfter_ = kPerPlayByteAfterReset;
    stateCode_ = 0;
    team_ = static_cast<std::uint8_t>(slot_ / 20);
    ClearPrediction(this);
}

void CAIObject::Reset()
{
    // This is a virtual call, so a derived ClearState runs too. The lines after it overwrite
    // anything that override might leave in the prediction, the frozen time or the per-play bytes.
    ClearState();
    ClearPrediction(this);
    frozenTime_ = 0;
    perPlayBefore_ = perPlayAfter_ = 0;
}

void CAIObject::Archive(DebugArchive* archive)
{
    XmlDump::OpenTag(archive, "CAIObject", this);
    prediction_.Archive(archive);
    // An actor without a body writes only the tag and its prediction.
    if (body_) body_->Archive(archive);
    XmlDump::CloseTag(archive);
}

bool CAIObject::IsPerson() const
{
    switch (kind_) {
    case kActorKindSkater:
    case kActorKindGoalie:
    case kActorKindCoach:
    case kActorKindReferee:
    case kActorKindCrowd:
        return true;
    default:
        return false;
    }
}

std::uint8_t CAIObject::IsTeamHumanControlled() const { return TeamHasHumanController(team_); }

ZK::Math::Vector3 CAIObject::PredictPosition(float t) const
{
    // The body must be set. The position is the linear step p + t * v; for example, y = 0.5, v.y =
    // -1 and t = 2 give -1.5, which is raised to 0.
    const ZK::Math::Vector3& p = body_->GetPosition();
    const ZK::Math::Vector3& v = body_->GetVelocity();
    ZK::Math::Vector3 ahead{p.x + t * v.x, p.y + t * v.y, p.z + t * v.z};
    if (ahead.y < 0.0f) ahead.y = 0.0f;
    return ahead;
}

void CAIObject::SetPosition(const ZK::Math::Vector3& position) { body_->SetFrom(position); }

// The height is always 0, whatever the body's current height is.
void CAIObject::SetPositionXZ(float x, float z) { body_->SetFrom({x, 0.0f, z}); }

void CAIObject::SetSpeed(float speed) { body_->SetSpeed(speed); }

void CAIObject::SetHeading(CAngle heading) { body_->SetHeading(heading); }
