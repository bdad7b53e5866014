// Check contact helpers and contest tables.
#include "cmn/ai/checking/CheckContacts.h"

#include "cmn/ai/actors/ActorConditions.h"
#include "cmn/ai/actors/Player.h"
#include "cmn/ai/arena/ArenaSurfaces.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/geometry/ContactGeometry.h"
#include "cmn/ai/match/RefereeCallRecord.h"
#include "cmn/ai/math/Angle.h"
#include "cmn/ai/math/ScalarMath.h"
#include "cmn/ai/movement/MoveRecord.h"
#include "cmn/ai/pairs/PairManager.h"
#include "cmn/ai/pairs/PairRecord.h"
#include "cmn/ai/penalties/FoulDecision.h"
#include "cmn/ai/positions/PositionRecord.h"
#include "cmn/ai/puck/PuckReception.h"
#include "cmn/ai/queries/ActorQueries.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/tactician/SectorHelpers.h"
#include "cmn/anim/PlayerAnimationInterface.h"

#include <cmath>
#include <cstring>

using ZK::Math::Vector3;

namespace {

// Bounds of GetSpeedClass, tested from the top with strict greater-than: exactly 40 is class 2,
// and exactly 12.5 is class 0.
constexpr float kCheckFastSpeed = 40.0f;
constexpr float kCheckQuickSpeed = 27.5f;
constexpr float kCheckMovingSpeed = 12.5f;
constexpr float kMovingContactRadius = 77.0f;
constexpr float kStandingContactRadius = 110.0f;
// How far ahead the contact test and the approach look, in AI steps.
constexpr float kContactLookAhead = 4.0f;
constexpr float kApproachSteps = 3.0f;
// The approach stops short by 1.3 contact radii of the approaching player.
constexpr float kApproachRadiusFactor = 1.3f;
constexpr float kApproachTopSpeed = 80.0f;
constexpr float kLeastVictimSpeed = 0.05f;
// BuildCheckOutcome: a fast kind-0 checker above this speed.
constexpr float kHardCheckSpeed = 50.0f;
// How far ahead the range tests look, in AI steps, and their distances.
constexpr float kRangeLookAhead = 3.0f;
// Kept squared so it compares with DistanceSqXZ without a square root.
constexpr float kOutOfRangeDistanceSq = 288.0f * 288.0f;
constexpr float kOutOfRangeBoardsReach = 576.0f;
constexpr float kCheckingReach = 720.0f;
constexpr float kCheckReach = 384.0f;

// Outcome codes of a carrier in a contact.
constexpr std::int32_t kOutcomeKeeps = 3;
constexpr std::int32_t kOutcomeStopped = 4;
constexpr std::int32_t kOutcomeHeld = 5;
constexpr std::int32_t kOutcomeLoose = 12;
// The pair state that keeps the puck by the pair's flag.
constexpr std::int32_t kPairStateHolding = 7;

// Roles 1 and 2 both leave the participant with the puck; ResolvePuckOutcome uses this to give the
// other side role 3.
bool TakesPuck(std::int32_t role) { return role == kCheckRoleWinsPuck || role == kCheckRoleKeepsPuckAtLimit; }

// The outcome code of a participant carrying the puck.
std::int32_t CarrierOutcomeCode(const CheckParticipant& p)
{
    // A carrier that is not computer controlled is always held (code 5); only computer players go
    // on to the pair record or their kind.
    if (!p.player->IsComputerControlled()) return kOutcomeHeld;
    // A pair record decides first whenever the pair manager exists and has one: its kind -1 loses
    // the puck, 0 keeps it, 7 holds it only while the pair is active, and any other kind holds it.
    if (const CPairRecord* pair = g_pairManager ? g_pairManager->GetRecord(p.player) : nullptr) {
        switch (pair->GetKind()) {
        case -1:
            return kOutcomeLoose;
        case 0:
            return kOutcomeKeeps;
        case kPairStateHolding:
            return pair->IsActive() ? kOutcomeHeld : kOutcomeLoose;
        default:
            return kOutcomeHeld;
        }
    }
    // Without a pair record the participant's own kind decides: kind 3 holds only in sector 0, and
    // kinds other than 0, 3 and 4 keep the puck while moving and stop otherwise.
    switch (p.kind) {
    case 0:
        return kOutcomeLoose;
    case 3:
        return p.sector == 0 ? kOutcomeHeld : kOutcomeStopped;
    case 4:
        return kOutcomeHeld;
    default:
        return p.motion.LengthSquared() != 0.0f ? kOutcomeKeeps : kOutcomeStopped;
    }
}

void SettleCarrier(CheckParticipant* p)
{
    // A non-carrier's outcome code is left as it was, which is 0 straight after Init.
    if (!IsPuckCarrier(p->player)) {
        p->role = kCheckRoleNone;
        return;
    }
    p->outcomeCode = CarrierOutcomeCode(*p);
    // When this code's tick would run out the reception, the carrier keeps the puck only at the
    // limit, and its code is forced to 5.
    if (IsPastReceptionLimit(g_puckReception, p->outcomeCode)) {
        p->role = kCheckRoleKeepsPuckAtLimit;
        p->outcomeCode = kOutcomeHeld;
    } else {
        p->role = kCheckRoleWinsPuck;
    }
}

float SpeedOf(const CheckParticipant* p) { return p->player->GetBody()->GetSpeed(); }

bool AnyIs(std::int32_t value, std::int32_t a, std::int32_t b, std::int32_t c)
{
    return a == value || b == value || c == value;
}

}  // namespace

void CheckParticipant::Init(tCanSkate* actor, const CAIObject* other, std::int32_t initValue)
{
    // Zeroing the whole record clears the contact point, motion, flags, outcome code and role
    // before the few fields below are set.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    player = actor;
    value = initValue;
    kind = kParticipantInitialKind;
    sector = GetOctantToPoint(actor, other->GetBody()->GetPosition());
}

std::int32_t GetSpeedClass(float speed)
{
    if (speed > kCheckFastSpeed) return 3;
    if (speed > kCheckQuickSpeed) return 2;
    if (speed > kCheckMovingSpeed) return 1;
    return 0;
}

float GetContactRadius(float speed) { return GetSpeedClass(speed) == 0 ? kStandingContactRadius : kMovingContactRadius; }

bool SweptContact(CheckParticipant* a, CheckParticipant* b)
{
    const CTrajectory* bodyA = a->player->GetBody();
    const CTrajectory* bodyB = b->player->GetBody();
    // Both predictions look 4 steps ahead, the span the swept spheres cover from the current
    // positions.
    const Vector3 aheadA = a->player->PredictPosition(kContactLookAhead);
    const Vector3 aheadB = b->player->PredictPosition(kContactLookAhead);
    if (!SweptSpheresMeet(bodyA->GetPosition(), aheadA, GetContactRadius(bodyA->GetSpeed()), bodyB->GetPosition(),
                          aheadB, GetContactRadius(bodyB->GetSpeed()), nullptr, nullptr))
        return false;
    // The midpoint of the predicted end points, not of where the spheres meet; ends (0,0,0) and
    // (100,0,40) give (50,0,20).
    const Vector3 middle{(aheadA.x + aheadB.x) * 0.5f, (aheadA.y + aheadB.y) * 0.5f, (aheadA.z + aheadB.z) * 0.5f};
    a->contactPoint = b->contactPoint = middle;
    return true;
}

void SteerToIntercept(tCanSkate* player, const tCanSkate* other)
{
    const PlayerAnimationInterface* animation = player->GetAnimationController();
    // Without an animation controller the frame counts as 0, giving the full 3 steps.
    const float t = animation ? animation->GetCurrentFrame() : 0.0f;
    // Frame 1, for example, leaves 2 steps, so both the lead and the speed are worked over 2
    // steps.
    const float step = kApproachSteps - t;
    const CTrajectory* otherBody = other->GetBody();
    float lead = step * otherBody->GetSpeed();
    // The player with the lower slot aims one more step of the other's speed ahead than the other
    // player would.
    if (player->GetSlot() < other->GetSlot()) lead += otherBody->GetSpeed();
    const Vector3 target = PointAtHeadingFrom3(otherBody->GetPosition(), otherBody->GetHeading().Value(), lead);
    CTrajectory* body = player->GetBody();
    const float distance = std::sqrt(ActorDistanceSqToPointXZ(player, target));
    // The speed covers the distance less the margin within the remaining steps; 400 away, moving
    // (radius 77), over 3 steps: (400 − 100.1) / 3 ≈ 100, capped to 80.
    const float speed =
        MinF((distance - kApproachRadiusFactor * GetContactRadius(body->GetSpeed())) / step, kApproachTopSpeed);
    body->SetHeading(CAngle(HeadingFromActorTo(player, target)));
    body->SetSpeed(speed);
}

std::int32_t ResolvePuckOutcome(CheckParticipant* a, CheckParticipant* b)
{
    // Both are settled before either is overridden. When both settle as winners, a's test runs
    // first and sets b to 3, so b no longer takes the puck and a keeps its win.
    SettleCarrier(a);
    SettleCarrier(b);
    if (TakesPuck(a->role)) b->role = kCheckRoleLosesPuck;
    if (TakesPuck(b->role)) a->role = kCheckRoleLosesPuck;
    // b's role is 3 only when a took the puck.
    return b->role;
}

void ApplyReceptionTick(const CheckParticipant* a, const CheckParticipant* b)
{
    // Only the participant that is the reception's receiver ticks it; with no receiver, or with
    // neither participant as the receiver, nothing changes.
    const tCanSkate* receiver = g_puckReception.receiver;
    if (!receiver) return;
    if (receiver == a->player)
        g_puckReception.Update(a->outcomeCode);
    else if (receiver == b->player)
        g_puckReception.Update(b->outcomeCode);
}

void BuildFoulReport(const CheckParticipant* a, const CheckParticipant* b, FoulReport* out)
{
    out->victim = b->player;
    out->offender = a->player;
    out->offenderRole = a->role;
    // A standing victim is recorded at 0.05, not 0.
    out->victimSpeed = MaxF(SpeedOf(b), kLeastVictimSpeed);
    out->offenderSpeed = SpeedOf(a);
    // The heading to the victim less the offender's facing, wrapped; 0 means the victim lies along
    // the offender's facing.
    out->relativeHeading =
        WrapAngle(HeadingFromActorToActor(a->player, b->player) - a->player->GetBody()->GetFacing().Value());
    struct Grade {
        std::int32_t severity, classIndex, reportKind;
    };
    // Indexed by the victim's kind; kinds outside 1 to 4 fall back to entry 0 (severity 40). Kind
    // 2, for example, gives severity 10, class 1 and report kind 1, and kind 4 gives report kind
    // -1.
    static constexpr Grade kByVictimKind[] = {{40, 3, 4}, {25, 2, 2}, {10, 1, 1}, {1, 0, 0}, {0, 0, -1}};
    const Grade& grade = b->kind >= 1 && b->kind <= 4 ? kByVictimKind[b->kind] : kByVictimKind[0];
    out->severity = grade.severity;
    out->classIndex = grade.classIndex;
    out->reportKind = grade.reportKind;
    // Second kind 1 on the victim overrides only the class index; severity and report kind stay as
    // graded.
    if (b->flags.secondKind == 1) out->classIndex = 5;
}

std::int32_t ResolveFoul(const CheckParticipant* a, const CheckParticipant* b, const CAIMessage* call)
{
    FoulReport report{};
    BuildFoulReport(a, b, &report);
    const CPairRecord* pair = g_pairManager ? g_pairManager->GetRecord(a->player) : nullptr;
    const std::int32_t penaltyWorthy = (pair && pair->IsActive()) || g_refereeCallRecord.state != 0 ? 1 : 0;
    const std::int32_t decision = DecidePenaltyCall(a->player, report, penaltyWorthy);
    // Only a penalty call evaluates the foul type with the message, and only a penalty shot awards
    // one; any other decision is returned with nothing else done.
    if (decision == kPenaltyCall)
        EvaluateFoulType(report, call);
    else if (decision == kPenaltyShotCall)
        AwardPenaltyShot(report);
    return decision;
}

void BuildCheckOutcome(CheckOutcome* out, const CheckParticipant* a, const CheckParticipant* b)
{
    std::uint32_t flags = 0;
    // Bit 2 marks b keeping the puck at the limit, and bit 4 marks b's value of 4.
    if (b->role == kCheckRoleKeepsPuckAtLimit) flags |= 1u << 2;
    if (b->value == 4) flags |= 1u << 4;
    std::int32_t value = 0;
    std::int32_t outcomeClass = 0;
    switch (a->kind) {
    case 0:
        value = 3;
        outcomeClass = 5;
        if (b->value != 4) {
            // Only bits 2 and 4 can be set so far, so adding 3 sets bits 0 and 1; flags 0x4
            // becomes 0x7.
            flags += 3;
            // Bit 8 is set only for kind 0, above 50, against a b whose value is not 4.
            if (SpeedOf(a) > kHardCheckSpeed) flags |= 1u << 8;
        }
        break;
    case 1:
        value = 2;
        outcomeClass = 2;
        break;
    case 2:
        value = 1;
        outcomeClass = 2;
        break;
    default:
        break;
    }
    // Result class 1 unless a's second kind picks another.
    std::int32_t resultClass = 1;
    switch (a->flags.secondKind) {
    case 1:
        value = 5;
        break;
    case 2:
        resultClass = flags & (1u << 6) ? 4 : 1;
        break;
    case 3:
        resultClass = 3;
        outcomeClass = 6;
        break;
    case 4:
        // Kind 4 clears bits 0 and 1 from the kind-0 case and keeps the other bits.
        flags &= ~3u;
        value = 1;
        resultClass = 6;
        break;
    case 5:
        flags |= 1u << 3;
        // Kind 5 moves bit 0 to bit 7; flags 0x7 with bit 3 added is 0xF, which becomes 0x8E.
        flags = (flags & ~1u & ~(1u << 7)) | ((flags & 1u) << 7);
        outcomeClass = 7;
        break;
    case 6:
        flags |= 1u << 4;
        outcomeClass = 7;
        break;
    default:
        break;
    }
    // Slots are stored as bytes, a's first and b's second.
    out->slots[0] = a->player->GetSlot();
    out->slots[1] = b->player->GetSlot();
    out->outcomeClass = outcomeClass;
    out->resultClass = resultClass;
    out->value = value;
    out->flags = flags;
}

bool FilterPlayer(const tCanSkate* player, std::int32_t filter)
{
    const bool forwardType = IsPositionCodeOneOrTwo(GetPositionRecord(player)->code);
    switch (filter) {
    case 1:
        return player->GetKind() == kActorKindSkater;
    case 2:
        return forwardType;
    case 3:
        // Filter 3 is the skaters that filter 2 rejects.
        return player->GetKind() == kActorKindSkater && !forwardType;
    default:
        return true;
    }
}

bool IsPastReceptionLimit(const CPuckReception& record, std::int32_t kind)
{
    // Countdown 2 with a tick of 3 gives -1, which is past the limit; a result of exactly 0 is not
    // past.
    return record.controlCountdown - record.GetTickAmount(kind) < 0.0f;
}

// The range test is the arena's nearest-wall query: a's point passes it
// when a wall lies within 576. Far apart is out of range only together with
// a coach or such a wall; far apart in open ice stays in range.
bool IsOutOfCheckRange(const tCanSkate* a, const tCanSkate* b)
{
    // Tested before any distance, so while a is in its check, b is out of range whatever the
    // distance.
    if (a->CallStateSlot8()) return true;
    const Vector3 aheadA = a->PredictPosition(kRangeLookAhead);
    const Vector3 aheadB = b->PredictPosition(kRangeLookAhead);
    // Within 288 of each other, 3 steps ahead, is always in range.
    if (DistanceSqXZ(aheadA, aheadB) <= kOutOfRangeDistanceSq) return false;
    // A coach that far away is out of range without the wall query.
    if (a->GetKind() == kActorKindCoach) return true;
    SurfaceHit hit{};
    // The hit record is filled, but only the found or not-found answer is used.
    return QueryNearestSurface(&hit, aheadA, kOutOfRangeBoardsReach);
}

bool IsWithinCheckRange(const tPlayer* a, const tPlayer* b)
{
    // A b that may not take the puck, or an a whose integer test is 0, is never in range.
    if (!b->MayTakePuck() || a->IntegerTest() == 0) return false;
    // Compared squared: 384 becomes 147456.
    const float reach = a->CallStateSlot8() ? kCheckingReach : kCheckReach;
    return DistanceSqXZ(a->PredictPosition(kRangeLookAhead), b->PredictPosition(kRangeLookAhead)) <= reach * reach;
}

bool IsCarrierFacingChecker(const tPlayer* carrier, const tCanSkate* checker)
{
    return IsPuckCarrier(carrier) && carrier->MayTakePuck() && IsPointAhead(checker, carrier->GetBody()->GetPosition());
}

std::int32_t CompareCheckWeight(const tPlayer* a, const tPlayer* b)
{
    // A null a answers 1 whatever b is; equal reach values answer -1.
    if (a && (!b || a->GetRatingReachValue() - b->GetRatingReachValue() <= 0.0f)) return -1;
    return 1;
}

void TurnWithRecord(tCanSkate* player, const CAIObject* other, MoveRecord* record, float value)
{
    const MoveRequest request = record->RequestHeadingAndVelocity(player, other, value);
    CTrajectory* body = player->GetBody();
    // The heading change is added to the facing as a relative turn, while the velocity replaces
    // the old one outright.
    body->SetFacing(CAngle(body->GetFacing().Value() + request.headingChange));
    body->SetVelocity(request.velocity);
}

std::int32_t ContestScore2(std::int32_t a, std::int32_t b)
{
    // Scored by the sum of the two choices; a sum of 4 splits on whether either choice is 1, so
    // (1,3) gives -2 and (2,2) gives 3.
    switch (a + b) {
    case 2:
        return 1;
    case 4:
        return a == 1 || b == 1 ? -2 : 3;
    case 5:
        return 1;
    case 6:
        return 3;
    default:
        return 0;
    }
}

std::int32_t ContestScore3(std::int32_t a, std::int32_t b, std::int32_t c)
{
    // Offset by 3, so three choices of 1 give case 0. (1,2,3) sums to 6, which is case 3; it holds
    // a 1, so it gives -2.
    switch (a + b + c - 3) {
    case 0:
        return 1;
    case 1:
        return 3;
    case 2:
        // (1,1,3) holds a 3 and gives -1, while (1,2,2) gives 0.
        return AnyIs(3, a, b, c) ? -1 : 0;
    case 3:
        return AnyIs(1, a, b, c) ? -2 : 1;
    case 4:
        return AnyIs(1, a, b, c) ? -1 : 3;
    case 5:
        return 1;
    case 6:
        return 3;
    default:
        return 0;
    }
}

std::int32_t ChoiceContest(std::int32_t a, std::int32_t b)
{
    static constexpr std::int32_t kChoiceTable[3][3] = {{-1, 2, 3}, {2, -1, 1}, {3, 1, 0}};
    // Choices run 3 to 5 and are shifted to rows 0 to 2: (3,4) gives 2, (5,5) gives 0, and (3,3)
    // or (4,4) gives -1.
    if (a < 3 || a > 5 || b < 3 || b > 5) return 0;
    return kChoiceTable[a - 3][b - 3];
}

std::int32_t PairContest(std::int32_t a, std::int32_t b)
{
    static constexpr std::int32_t kPairTable[3][3] = {{-1, 3, 1}, {3, -2, 0}, {1, 0, 1}};
    // Choices 0 to 2 index the table directly: (0,1) gives 3 and (1,1) gives -2.
    if (a < 0 || a > 2 || b < 0 || b > 2) return 0;
    return kPairTable[a][b];
}

std::int32_t TripleContest(std::int32_t a, std::int32_t b, std::int32_t c)
{
    // Unlike ContestScore3 the sum is not offset, so three choices of 0 give -1, and a sum of 5
    // falls to 0.
    switch (a + b + c) {
    case 0:
        return -1;
    case 1:
        return 3;
    case 2:
        return AnyIs(2, a, b, c) ? -1 : 1;
    case 3:
        return a == 1 && b == 1 && c == 1 ? -2 : 3;
    case 4:
        // (1,1,2) gives -2, while (0,2,2) gives 0.
        return AnyIs(1, a, b, c) ? -2 : 0;
    case 6:
        return 1;
    default:
        return 0;
    }
}
