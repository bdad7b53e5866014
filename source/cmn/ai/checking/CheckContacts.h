// The building blocks with which the checking code settles two players
// coming together: a participant record per player, the speed classes and
// contact radii, the swept contact test, the approach steering, the puck
// outcome of a contact, the foul report and its resolution, the check
// outcome record, the range and facing tests, the weight comparison and the
// turn a movement record asks for.
// Speeds are quarter-inches per AI step.
#pragma once

#include "cmn/core/math/Vector.h"

#include <cstdint>

class CAIMessage;
class CAIObject;
class MoveRecord;
class tCanSkate;
class tPlayer;
struct CPuckReception;

// A participant's kind on creation.
inline constexpr std::int32_t kParticipantInitialKind = 5;
// What the puck outcome gives a participant.
enum CheckRole : std::int32_t {
    kCheckRoleNone = 0,
    kCheckRoleWinsPuck = 1,
    kCheckRoleKeepsPuckAtLimit = 2,
    kCheckRoleLosesPuck = 3,
};

// The flag bytes of a participant; the first is its second kind.
struct CheckParticipantFlags {
    std::int8_t secondKind;
    std::uint8_t bytes[12];
};

struct CheckParticipant {
    // Cleared; the actor, the value, kind 5 and the sector (0-7) in which
    // the other stands seen from the actor.
    void Init(tCanSkate* actor, const CAIObject* other, std::int32_t value);

    ZK::Math::Vector3 contactPoint;
    ZK::Math::Vector3 motion;
    tCanSkate* player;
    std::int32_t sector;
    std::int32_t kind;
    std::int32_t value;
    CheckParticipantFlags flags;
    std::int32_t outcomeCode;
    std::int32_t role;
};

struct FoulReport {
    std::int32_t severity;  // 40, 25, 10, 1 or 0
    tCanSkate* victim;
    tCanSkate* offender;
    // The heading from the offender to the victim seen from the offender's
    // facing.
    float relativeHeading;
    float victimSpeed;  // at least 0.05
    float offenderSpeed;
    std::int32_t offenderRole;
    std::int32_t classIndex;
    std::int32_t reportKind;
};

struct CheckOutcome {
    std::uint8_t slots[2];
    std::int32_t value;
    std::int32_t resultClass;
    std::int32_t outcomeClass;
    std::uint32_t flags;
};

// 3 above 40, 2 above 27.5, 1 above 12.5, else 0.
std::int32_t GetSpeedClass(float speed);
// 77 for the moving classes 1-3, 110 for class 0.
float GetContactRadius(float speed);

// Each player a sphere of its speed's contact radius from where it is to
// where it will be in 4 steps: on contact both contact points become the
// midpoint of the two predicted positions.
bool SweptContact(CheckParticipant* a, CheckParticipant* b);
// Sets the player's heading and speed (at most 80) to meet the other where
// it will be when the player's 3-step approach is done.
void SteerToIntercept(tCanSkate* player, const tCanSkate* other);
// Which participant keeps the puck: each carrier gets an outcome code and
// role 1 (role 2, code 5, when the code's reception tick would exhaust the
// countdown); the other side of a winner loses it (role 3). Answers b's role.
std::int32_t ResolvePuckOutcome(CheckParticipant* a, CheckParticipant* b);
// The receiving participant's outcome code is played against the reception.
void ApplyReceptionTick(const CheckParticipant* a, const CheckParticipant* b);
// a fouls b.
void BuildFoulReport(const CheckParticipant* a, const CheckParticipant* b, FoulReport* out);
// a fouls b: the referee decides on the report, as a penalty-worthy hit
// while the pair's move is active or a call is pending; a called penalty
// goes with the check message, a penalty shot to b. Answers the decision
// (PenaltyDecision).
std::int32_t ResolveFoul(const CheckParticipant* a, const CheckParticipant* b, const CAIMessage* call);
void BuildCheckOutcome(CheckOutcome* out, const CheckParticipant* a, const CheckParticipant* b);
// 1: not a goalie; 2: position type 1 or 2; 3: a skater of another position
// type; other filters pass everyone.
bool FilterPlayer(const tCanSkate* player, std::int32_t filter);
// The countdown minus the reception tick of the kind is below 0.
bool IsPastReceptionLimit(const CPuckReception& record, std::int32_t kind);

// At once while a's movement state is in its check; else, with both 3 steps
// ahead, farther apart than 288 while a is a coach or its point lies within
// 576 of the boards.
bool IsOutOfCheckRange(const tCanSkate* a, const tCanSkate* b);
// b may be checked (it may take the puck) and a may check; then, both 3
// steps ahead, at most 720 apart while a's movement state is in its check,
// else at most 384.
bool IsWithinCheckRange(const tPlayer* a, const tPlayer* b);
// The carrier holds the puck, may take it, and stands in the checker's
// octant 0, 1 or 7.
bool IsCarrierFacingChecker(const tPlayer* carrier, const tCanSkate* checker);
// -1 when a is there and b is not or is at least as heavy, else 1.
std::int32_t CompareCheckWeight(const tPlayer* a, const tPlayer* b);
// The record's heading change towards the other is added to the player's
// facing, and its velocity becomes the player's.
void TurnWithRecord(tCanSkate* player, const CAIObject* other, MoveRecord* record, float value);

// The contest tables: small choice numbers in, a score out (0 for choices
// outside a table).
std::int32_t ContestScore2(std::int32_t a, std::int32_t b);
std::int32_t ContestScore3(std::int32_t a, std::int32_t b, std::int32_t c);
std::int32_t ChoiceContest(std::int32_t a, std::int32_t b);
std::int32_t PairContest(std::int32_t a, std::int32_t b);
std::int32_t TripleContest(std::int32_t a, std::int32_t b, std::int32_t c);
