// tPuck: the puck as an actor, the one instance in slot 46. It owns the
// puck's body (a CPuckTrajectory with its physics body), the collider that
// tests it against the players' detailed bodies and its render object, and
// keeps who carries it: the carrier index and the reception that begins and
// ends with it (CPuckReception). Launches give the body its velocity and set
// the puck's state code to 5 (in flight).
#pragma once

#include "cmn/ai/actors/AIObject.h"
#include "cmn/core/math/Vector.h"

#include <cstdint>

class CollisionBody;
class CPuckTrajectory;
class PuckRender;
class tCanSkate;

// What a carrier hands to the puck's placement: the actor it comes from
// and the ice point (x, z) the next follow step starts from.
struct PuckHandOff {
    CAIObject* actor;
    float x;
    float z;
    std::int32_t word;
};

class tPuck : public CAIObject {
public:
    static constexpr std::uint8_t kSlot = 46;
    // The carrier index of the referee; players carry by their handle 0-39.
    static constexpr std::int32_t kRefereeCarrier = 40;
    static constexpr float kRadius = 12.0f;
    // The height of a puck lying on the ice.
    static constexpr float kRestHeight = 6.0f;

    // The body, the collider and the render object; no carrier.
    tPuck();
    // The render object, the collider, the body, then the base.
    ~tPuck() override;

    // The tag "tPuck" over the base record.
    void Archive(DebugArchive* archive) override;
    // Between plays: the carrier, timers, code and flags cleared, the body
    // reset, state code 2, and the puck on the face-off spot of the face-off
    // record at height 6 without velocity.
    void Reset() override;
    // The same clearing without moving the puck.
    void ResetAll() override;
    // No carrier, counters cleared, the collider at (0, 6, 0).
    void ClearState() override;
    // Makes the render object again (the previous one is released).
    virtual void CreateRenderObject();

    std::int16_t GetCode() const { return code_; }
    void SetCode(std::int16_t code) { code_ = code; }
    // -1 while the puck is loose, 0-39 a player's handle, 40 the referee.
    std::int32_t GetCarrierSlot() const { return carrierSlot_; }
    std::int32_t GetCarrierTimer() const { return carrierTimer_; }
    float GetRadius() const { return radius_; }
    CPuckTrajectory* GetTrajectory() const { return trajectory_; }
    CollisionBody* GetCollisionBody() const { return collision_; }
    PuckRender* GetRenderObject() const { return render_; }
    // 15 after MarkPlay, 0 after Reset.
    std::int32_t GetPlayMark() const { return playMark_; }
    void MarkPlay() { playMark_ = kPlayMark; }

    // The shown flag; the render object shows or hides the puck.
    void SetVisible(bool on);
    bool IsVisible() const { return shown_ != 0; }

    // Velocity (sin h x ground speed, vertical speed, cos h x ground speed).
    void Launch(float heading, float groundSpeed, float verticalSpeed);
    // Towards the target at the speed along the ice, lofted to a target
    // above 0.1 and further than 0.1 away (the rise capped by the lift
    // tuning value with a draw of AIRand); nothing at speed 0.
    void LaunchAt(const ZK::Math::Vector3& target, float speed);
    // A carrier index and a reception for it; a negative index ends the
    // reception.
    void SetCarrier(std::int32_t index);
    // Each frame while carried: the body follows the carrier's puck bone
    // (game bone 24, not below height 6), its velocity the step there,
    // shortened to 192.
    void FollowCarrier();
    // The body at the centre without velocity, the puck shown, no carrier.
    void ResetPossession();
    // From the carrier: the hand-off waits for the next follow step and its
    // actor is answered; from anyone else the actor is answered unchanged.
    CAIObject* AcceptHandOff(const PuckHandOff& handOff, CAIObject* actor);
    // True once the puck has stayed off the ice (above 12, below 288) and
    // uncarried in live play for more than 3 s of calls (1/30 s each); any
    // other call starts the count again.
    bool IsResting();
    // State code 5 above speed 30.
    void CheckFlightSpeed();
    // No face-off sequence under way and the state code below 1.
    bool CanFaceOffDrop() const;
    // The actor's velocity along the ice, pushed to the physics body.
    void TakeActorVelocity(const CAIObject* actor);
    // The puck's sweep from its previous to its current position against
    // the actor's detailed body, lent for the test.
    bool TestBodyContact(const tCanSkate* actor);
    // The actor in control of the puck is a skater or goalie of the team.
    bool IsControlledByTeam(std::int32_t team) const;

protected:
    static constexpr std::int32_t kPlayMark = 15;

    // The carrier's live world point of the puck bone.
    ZK::Math::Vector3 GetCarrierPuckPoint(const tCanSkate* carrier) const;
    void ClearPossession();

    PuckHandOff pendingHandOff_{};
    std::int32_t carrierSlot_ = -1;
    std::int32_t carrierTimer_ = 0;
    // Above 1.25 a follow step pushes the body's state to the physics body
    // first.
    float contactRefresh_ = 0.0f;
    std::int16_t code_ = 0;
    std::uint8_t shown_ = 0;
    std::uint8_t handOffPending_ = 0;
    float restingTime_ = 0.0f;  // seconds
    std::int32_t playMark_ = 0;
    CPuckTrajectory* trajectory_ = nullptr;
    CollisionBody* collision_ = nullptr;
    PuckRender* render_ = nullptr;
    float radius_ = kRadius;
};
