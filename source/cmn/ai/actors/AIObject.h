// CAIObject: the root of the actor tree. Every participant of a match that
// the AI moves or considers is one: players, referee, crowd member, coaches,
// nets and puck, each with its slot (0-39 players, team = slot / 20; 40
// referee, 41 crowd member, 42 and 43 coaches, 44 and 45 nets, 46 puck), its
// kind and its body.
#pragma once

#include "cmn/ai/actors/AIPrediction.h"
#include "cmn/ai/math/Angle.h"
#include "cmn/core/math/Vector.h"

#include <cstdint>

class ActorRecord;
class CTrajectory;
class DebugArchive;

// Actor kinds.
enum ActorKind : std::int32_t {
    kActorKindNone = -1,  // until the derived constructor sets it
    kActorKindSkater = 0,
    kActorKindGoalie = 1,
    kActorKindCoach = 2,
    kActorKindPuck = 3,
    kActorKindNet = 4,
    kActorKindReferee = 5,
    kActorKindCrowd = 6,
};

// Both per-play bytes after a reset of the actor.
inline constexpr std::uint8_t kPerPlayByteAfterReset = 255;

class CAIObject {
public:
    virtual ~CAIObject() = default;
    // Writes the object into the debug archive: the tag "CAIObject" over the
    // prediction and the body's own part.
    virtual void Archive(DebugArchive* archive);
    // Between plays: ClearState, then prediction of itself, frozen time and
    // per-play bytes 0.
    virtual void Reset();
    // At the start of a match and after a period.
    virtual void ResetAll();
    // The light reset inside Reset and on state changes.
    virtual void ClearState();

    CAIObject(const CAIObject&) = delete;
    CAIObject& operator=(const CAIObject&) = delete;

    std::int32_t GetKind() const { return kind_; }
    // A skater or a goalie.
    bool IsPlayer() const { return kind_ == kActorKindSkater || kind_ == kActorKindGoalie; }
    // Everyone but the puck and the nets (kinds 0, 1, 2, 5 and 6).
    bool IsPerson() const;
    // Whether a person controls the actor's team (the count as the
    // controller set-up gave it).
    std::uint8_t IsTeamHumanControlled() const;
    std::uint8_t GetTeam() const { return team_; }
    std::uint8_t GetSlot() const { return slot_; }
    CTrajectory* GetBody() const { return body_; }
    std::int32_t GetStateCode() const { return stateCode_; }
    void SetStateCode(std::int32_t code) { stateCode_ = code; }
    std::int32_t GetFrozenTime() const { return frozenTime_; }
    void SetFrozenTime(std::int32_t ticks) { frozenTime_ = ticks; }
    float GetDecisionInterval() const { return decisionInterval_; }
    const CAIPrediction& GetPrediction() const { return prediction_; }
    std::uint8_t GetPerPlayByteBefore() const { return perPlayBefore_; }
    std::uint8_t GetPerPlayByteAfter() const { return perPlayAfter_; }
    ActorRecord* GetRenderRecord() const { return renderRecord_; }
    void SetRenderRecord(ActorRecord* record) { renderRecord_ = record; }
    void SetPerPlayBytes(std::uint8_t before, std::uint8_t after)
    {
        perPlayBefore_ = before;
        perPlayAfter_ = after;
    }
    // The per-play code, the byte after the slot: a launched shot sets 5 on
    // the shooter and the man nearest him, which bars both from taking the
    // puck.
    void SetPerPlayCode(std::uint8_t code) { perPlayAfter_ = code; }

    // Where the body will be t AI steps ahead at its velocity, not below
    // the ice (a NaN height stays).
    ZK::Math::Vector3 PredictPosition(float t) const;
    // Forwarded to the body: placed at the point (at height 0 for the x-z
    // form) with its velocities cleared, its speed and its heading each
    // keeping the velocity rule.
    void SetPosition(const ZK::Math::Vector3& position);
    void SetPositionXZ(float x, float z);
    void SetSpeed(float speed);
    void SetHeading(CAngle heading);

protected:
    // Kind -1 until the derived class sets it; the slot never changes.
    explicit CAIObject(std::uint8_t slot);

    void ClearPrediction(CAIObject* target);

    ActorRecord* renderRecord_ = nullptr;  // the rendering's record of the slot
    CAIPrediction prediction_;
    float decisionInterval_ = 0.0f;
    CTrajectory* body_ = nullptr;          // every actor has one, set by its class
    std::int32_t kind_ = kActorKindNone;
    std::int32_t frozenTime_ = 0;          // above 0: may not take part in play
    std::uint8_t team_ = 0;                // slot / 20
    std::int32_t stateCode_ = 0;
    std::uint8_t perPlayBefore_ = 0;
    std::uint8_t slot_;
    std::uint8_t perPlayAfter_ = 0;        // non-zero bars the skater's puck-taking
};
