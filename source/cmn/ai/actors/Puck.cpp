// The puck actor: its body, possession and launches.
#include "cmn/ai/actors/Puck.h"

#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/bodies/PuckRender.h"
#include "cmn/ai/bodies/PuckTrajectory.h"
#include "cmn/ai/faceoff/FaceoffRecord.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/math/ScalarMath.h"
#include "cmn/ai/puck/PuckReception.h"
#include "cmn/ai/puck/PuckTravel.h"
#include "cmn/ai/queries/ActorQueries.h"
#include "cmn/ai/random/AIRand.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/skaterplay/MatchAIGlobals.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/tuning/AITuning.h"
#include "cmn/anim/BoneTable.h"
#include "cmn/core/archive/XmlDump.h"
#include "cmn/physics/game/CollisionBody.h"
#include "cmn/physics/game/DetailedBody.h"

#include <algorithm>

using ZK::Math::Vector3;

namespace {

// State code that both launches and CheckFlightSpeed set; CanFaceOffDrop wants a code below 1, so
// a launched puck cannot be dropped until something lowers the code.
constexpr std::int32_t kPuckStateInFlight = 5;
// State code that Reset gives; as 2 it is also not below 1, so CanFaceOffDrop answers no straight
// after Reset.
constexpr std::int32_t kPuckStateAtRest = 2;
// The game bone at the blade where a carrier holds the puck.
constexpr std::int32_t kCarrierPuckBone = 24;
// A carried puck never moves further than this in one step.
constexpr float kMostCarriedStep = 192.0f;
// FollowCarrier compares contactRefresh_ with this; ClearPossession sets it to 0, so no refresh
// happens until something raises it past 1.25.
constexpr float kContactRefreshLimit = 1.25f;
// A puck that lies this high (exclusive) and is not carried is resting on
// something off the ice.
constexpr float kRestingAboveIce = kPuckIceContactHeight - 4.0f;
// Upper end of the resting height band, exclusive: a puck at 288 or higher never counts as
// resting.
constexpr float kRestingBelow = 288.0f;
// Seconds of resting that IsResting's count must strictly exceed before it answers true.
constexpr float kRestingLimit = 3.0f;
// Speed that CheckFlightSpeed must strictly exceed; a puck at exactly 30 keeps its state code.
constexpr float kFlightSpeed = 30.0f;
// A lofted launch: a target above this height and further than this away.
constexpr float kLoftThreshold = 0.1f;
// AIRand range for a lofted launch's draw; LaunchAt adds the draw to kLiftBase and takes the sum
// as a percentage, so a draw of 10 gives (80 + 10) * 0.01 = 0.9 of the lift tuning value.
constexpr std::int32_t kLiftDrawRange = 20;
constexpr float kLiftBase = 80.0f;

}  // namespace

// The trajectory is also the actor's body_, so the base and this class share one object; the
// render object goes to the trajectory before ClearState places the collider at the centre.
tPuck::tPuck() : CAIObject(kSlot)
{
    kind_ = kActorKindPuck;
    trajectory_ = new CPuckTrajectory(kSlot);
    body_ = trajectory_;
    collision_ = new CollisionBody();
    render_ = CreatePuckRender();
    trajectory_->SetRenderObject(render_);
    ClearState();
}

// body_ pointed at the trajectory deleted just above, so it is cleared rather than left dangling.
tPuck::~tPuck()
{
    delete render_;
    delete collision_;
    delete trajectory_;
    body_ = nullptr;
}

void tPuck::Archive(DebugArchive* archive)
{
    XmlDump::OpenTag(archive, "tPuck", this);
    CAIObject::Archive(archive);
    XmlDump::CloseTag(archive);
}

// Shared by Reset and ResetAll; unlike SetCarrier it leaves the reception alone, and it puts the
// radius back to kRadius.
void tPuck::ClearPossession()
{
    carrierSlot_ = -1;
    carrierTimer_ = 0;
    contactRefresh_ = 0.0f;
    code_ = 0;
    handOffPending_ = 0;
    radius_ = kRadius;
}

// The base reset runs first, then possession, then the trajectory reset; only after that is the
// puck placed. The collider's sweep has both ends at the spot, so it has zero length.
void tPuck::Reset()
{
    CAIObject::Reset();
    ClearPossession();
    playMark_ = 0;
    trajectory_->Reset();
    stateCode_ = kPuckStateAtRest;
    const Vector3 spot{GetFaceoffSpotX(), kRestHeight, GetFaceoffSpotZ()};
    trajectory_->SetFrom(spot);
    trajectory_->SetVelocity({});
    collision_->SetPose(spot, spot);
}

void tPuck::ResetAll()
{
    CAIObject::ResetAll();
    ClearPossession();
}

// Unlike ClearPossession this also zeroes restingTime_ and the pending hand-off, but it does not
// touch code_, contactRefresh_, handOffPending_ or the radius.
void tPuck::ClearState()
{
    CAIObject::ClearState();
    carrierSlot_ = -1;
    carrierTimer_ = 0;
    restingTime_ = 0.0f;
    pendingHandOff_ = {};
    const Vector3 centre{0.0f, kRestHeight, 0.0f};
    collision_->SetPose(centre, centre);
}

// The old object is deleted before the new one is made, and the trajectory is given the new
// pointer so it does not keep the released one.
void tPuck::CreateRenderObject()
{
    delete render_;
    render_ = CreatePuckRender();
    trajectory_->SetRenderObject(render_);
}

// shown_ is stored even when there is no render object, so IsVisible reports what was asked for.
void tPuck::SetVisible(bool on)
{
    shown_ = on ? 1 : 0;
    if (render_) render_->SetVisible(shown_);
}

// Heading 0 points along +z: sin 0 = 0 and cos 0 = 1, so heading 0, ground speed 10 and vertical
// speed 2 give (0, 2, 10).
void tPuck::Launch(float heading, float groundSpeed, float verticalSpeed)
{
    float sine = 0.0f, cosine = 0.0f;
    SinCosF(heading, &sine, &cosine);
    trajectory_->SetVelocity({sine * groundSpeed, verticalSpeed, cosine * groundSpeed});
    stateCode_ = kPuckStateInFlight;
}

// At speed 0 both the velocity and the state code stay as they were. A target at height 0.1 or
// below, or within 0.1 across the ice, gets only the flat velocity towards it.
void tPuck::LaunchAt(const Vector3& target, float speed)
{
    if (speed == 0.0f) return;
    const Vector3& from = trajectory_->GetPosition();
    Vector3 velocity = GroundVelocityTowards(from, target, speed);
    if (target.y > kLoftThreshold && DistanceXZ(from, target) > kLoftThreshold) {
        // AIRand is called only for lofted launches; flat launches draw nothing.
        const float draw = static_cast<float>(AIRand(kLiftDrawRange, "Puck"));
        BallisticVelocity(&velocity, from, target, speed, (kLiftBase + draw) * 0.01f * g_aiTuning.launchLift);
    }
    trajectory_->SetVelocity(velocity);
    stateCode_ = kPuckStateInFlight;
}

// Any index restarts the timer, even the current carrier's. A handle with no skater behind it
// clears the reception, just as a negative index does.
void tPuck::SetCarrier(std::int32_t index)
{
    carrierSlot_ = index;
    carrierTimer_ = 0;
    tCanSkate* receiver = index < 0 ? nullptr : HandleToSkaterPtr(index);
    if (receiver)
        g_puckReception.Begin(receiver);
    else
        g_puckReception.Clear();
}

Vector3 tPuck::GetCarrierPuckPoint(const tCanSkate* carrier) const
{
    // Without a pose the puck stays at the carrier's feet.
    const Vector3& feet = carrier->GetBody()->GetPosition();
    // Only the first three of the four floats are read back as the point.
    float point[4] = {feet.x, feet.y, feet.z, 1.0f};
    const int bone = kCarrierPuckBone;
    BoneTable::CopyBoneTransforms(point, &bone, 1, carrier->GetSlot(), carrier->GetRole());
    return {point[0], point[1], point[2]};
}

// A queued hand-off moves the body before the step is measured, so the step runs from the hand-off
// point. Example: body at (0, 6, 0) and target (300, 6, 0) give a step of 300, which is scaled to
// (192, 0, 0).
void tPuck::FollowCarrier()
{
    const tCanSkate* carrier = carrierSlot_ < 0 ? nullptr : HandleToSkaterPtr(carrierSlot_);
    if (!carrier || !carrier->GetBody()) return;
    Vector3 target = GetCarrierPuckPoint(carrier);
    // Clamped so that a low bone cannot put the puck below its lying height of 6.
    target.y = std::max(target.y, kRestHeight);
    if (handOffPending_) {
        handOffPending_ = 0;
        // The target's height is kept; only x and z come from the hand-off.
        trajectory_->SetFrom({pendingHandOff_.x, target.y, pendingHandOff_.z});
    } else if (contactRefresh_ > kContactRefreshLimit) {
        trajectory_->PushStateToBody();
    }
    Vector3 step = target;
    step -= trajectory_->GetPosition();
    if (step.Length() > kMostCarriedStep) step.ScaleToLength(kMostCarriedStep);
    // The position jumps straight to the target; only the velocity is capped.
    trajectory_->SetPosition(target);
    trajectory_->SetVelocity(step);
}

// SetCarrier(-1) comes last, so the reception is cleared as well.
void tPuck::ResetPossession()
{
    trajectory_->SetFrom({});
    trajectory_->SetVelocity({});
    SetVisible(true);
    SetCarrier(-1);
}

// A null actor, or any actor other than the current carrier, is returned unchanged and nothing is
// queued. A second hand-off before the next follow step overwrites the first, and the stored word
// is always 0.
CAIObject* tPuck::AcceptHandOff(const PuckHandOff& handOff, CAIObject* actor)
{
    if (!actor || actor->GetSlot() != carrierSlot_) return actor;
    pendingHandOff_ = {handOff.actor, handOff.x, handOff.z, 0};
    handOffPending_ = 1;
    return handOff.actor;
}

// Each qualifying call adds one step; at 1/30 s per step about 90 calls reach 3 s, and the answer
// turns true only once the sum is past 3.
bool tPuck::IsResting()
{
    const float height = trajectory_->GetPosition().y;
    // Being carried, dead play, a height at or under the lower bound, or 288 and above all reset
    // the count.
    if (IsPlayLive() && carrierSlot_ < 0 && height > kRestingAboveIce && height < kRestingBelow) {
        restingTime_ += StepsToSeconds(1.0f);
        return restingTime_ > kRestingLimit;
    }
    restingTime_ = 0.0f;
    return false;
}

// Only ever raises the code to in flight; a slow puck keeps whatever code it has.
void tPuck::CheckFlightSpeed()
{
    if (trajectory_->GetSpeed() > kFlightSpeed) stateCode_ = kPuckStateInFlight;
}

bool tPuck::CanFaceOffDrop() const { return g_matchAIGlobals.faceoff.state == 0 && stateCode_ < 1; }

// Only the ice-plane part of the actor's velocity is taken. The push makes the physics body agree
// at once.
void tPuck::TakeActorVelocity(const CAIObject* actor)
{
    Vector3 velocity = actor->GetBody()->GetVelocity();
    velocity.y = 0.0f;
    trajectory_->SetVelocity(velocity);
    trajectory_->PushStateToBody();
}

// The sweep runs from the trajectory's saved position to its current one. Goalies get collision
// kind 1 and every other kind gets 0; the body is released only when one was acquired.
bool tPuck::TestBodyContact(const tCanSkate* actor)
{
    collision_->SetPose(trajectory_->GetSavedPosition(), trajectory_->GetPosition());
    const int kind = actor->GetKind() == kActorKindGoalie ? 1 : 0;
    DetailedBody* body = AcquireCollisionBody(kind, actor->GetSlot(), actor->HandTest(), actor->GetSizeFactor());
    const bool touched = collision_->Collide(body);
    if (body) ReleaseCollisionBody(body);
    return touched;
}

// False when there is no controller or when the controller is not a player.
bool tPuck::IsControlledByTeam(std::int32_t team) const
{
    const CAIObject* controller = g_matchAIGlobals.puckController;
    return controller && controller->IsPlayer() && controller->GetTeam() == team;
}
