// tCanSkate: the skating actors, players and referee. So far the role
// queries (which of the two mirrored bone sets and attack directions the
// actor takes), its player AI record, its energy and second fatigue value,
// the line words, the body's reach and size, its interaction record, the
// per-frame cache of the nearest arena surface, the motion accumulators, the
// puck-handling point and the archive of its members.
#pragma once

#include "cmn/ai/actors/ThinkingBiped.h"
#include "cmn/ai/arena/ArenaSurfaces.h"
#include "cmn/ai/contacts/InteractionRecord.h"
#include "cmn/ai/geometry/FootprintEdge.h"
#include "cmn/ai/positions/RoleRecord.h"
#include "cmn/core/math/Matrix.h"

class ArchiveMemberTable;
struct CSkaterMove;
class OnIceSkater;
class PlayerAI;

class tCanSkate : public tThinkingBiped {
public:
    static constexpr float kMaxEnergy = 100.0f;
    static constexpr float kMaxEnergyReserve = 15.0f;

    // 0 or 1; for a player its hand bit.
    virtual std::int32_t GetRole() const = 0;
    virtual bool IsRoleZero() const { return GetRole() == 0; }
    virtual bool IsRoleOne() const { return GetRole() == 1; }

    // The thinking layer's reset, then the motion reset.
    void Reset() override;
    // The tag "tCanSkate" over the thinking part and its members.
    void Archive(DebugArchive* archive) override;
    // Its members alone, as the player's archive writes them.
    void ArchiveMembers(DebugArchive* archive);
    // The class's member table: energy, reserve and the six line and state
    // words. Archives write nothing while it is not registered.
    static void RegisterArchiveTable();
    static void ReleaseArchiveTable();

    // Null until the match binds the record of the actor's slot.
    PlayerAI* GetPlayerAI() const { return playerAI_; }

    // Energy stays in [0, 100], the reserve in [0, 15].
    float GetEnergy() const { return archived_.energy; }
    void SetEnergy(float energy);
    void AddEnergy(float change) { SetEnergy(archived_.energy + change); }
    void SubtractEnergy(float change) { SetEnergy(archived_.energy - change); }
    float GetEnergyReserve() const { return archived_.energyReserve; }
    void SetEnergyReserve(float reserve);
    void AddEnergyReserve(float change) { SetEnergyReserve(archived_.energyReserve + change); }
    void SubtractEnergyReserve(float change) { SetEnergyReserve(archived_.energyReserve - change); }
    // Both to their maxima.
    void RestoreEnergy() { SetEnergy(kMaxEnergy); }
    void RestoreEnergyReserve() { SetEnergyReserve(kMaxEnergyReserve); }

    // 0 while no line change is under way (0 to 5, -1 after a reset).
    std::int32_t GetLineChangeState() const { return archived_.lineChangeState; }
    std::int32_t GetLineState() const { return archived_.lineState; }
    std::int32_t GetEngagedWord() const { return archived_.engagedWord; }
    // Both mode words are 1.
    bool IsInModeOneOne() const { return archived_.modeWords[0] == 1 && archived_.modeWords[1] == 1; }
    std::int32_t GetFirstModeWord() const { return archived_.modeWords[0]; }
    // The index of the actor's on-ice record, -1 off the ice.
    std::int32_t GetOnIceIndex() const { return onIceIndex_; }
    // Null off the ice.
    OnIceSkater* GetOnIceRecord() const;
    // The body's reach about its position, which the rink holds in.
    float GetRadius() const { return radius_; }
    // The body's size against a standard player.
    float GetSizeFactor() const { return sizeFactor_; }
    ActorInteractionRecord* GetInteractionRecord() { return &interaction_; }
    // The edge that last separated the actor's footprint from another.
    SeparatingEdgeCache& GetSeparatingEdge() { return separatingEdge_; }
    // The user controller that drives the actor; below 0 the computer does.
    std::int8_t GetControllerIndex() const { return controllerIndex_; }
    bool IsComputerControlled() const { return controllerIndex_ < 0; }
    // The pickup entry the pickup decision chose; null for none.
    const CSkaterMove* GetPickupEntry() const { return pickupEntry_; }
    void SetPickupEntry(const CSkaterMove* entry) { pickupEntry_ = entry; }
    // The frame a started pickup move ends at; -1 none.
    std::int32_t GetMoveEndFrame() const { return moveEndFrame_; }
    void SetMoveEndFrame(std::int32_t frame) { moveEndFrame_ = frame; }
    // What pushes off the boards have moved the body by.
    const ZK::Math::Vector3& GetCorrection() const { return correction_; }
    void AddCorrection(const ZK::Math::Vector3& push) { correction_ += push; }
    RoleRecord& GetRoleRecord() { return roleRecord_; }
    const RoleRecord& GetRoleRecord() const { return roleRecord_; }

    // The aim of a pending shot: mode 0 none, 1 a stored heading, 2 a heading
    // worked out towards the target; the value is the heading.
    std::int32_t GetAimMode() const { return aimMode_; }
    float GetAimValue() const { return aimValue_; }
    void SetAim(std::int32_t mode, float value)
    {
        aimMode_ = mode;
        aimValue_ = value;
    }
    // The rink spot the shot aims at (index / 6 and index % 6 give its
    // cell); negative for none.
    std::int8_t GetTargetSpot() const { return targetSpot_; }
    void SetTargetSpot(std::int8_t spot) { targetSpot_ = spot; }

    // Both motion accumulators 0 with scale 1.0, no motion index.
    void ResetMotion();

    // Whether a wall of the arena is nearer than d to the body. Below 960 the
    // centre cell of the rink answers no at once. The query runs once per AI
    // frame: later calls in the same frame reuse its answer, whatever radius
    // they pass.
    bool IsNearSurface(float d);
    // The cached nearest wall of this AI frame, queried with radius 0 when
    // the frame has none yet.
    const SurfaceHit& GetNearestSurface();

    // Once per frame from the actor's update: the body brought up to date,
    // the point and frame of the stick's puck handling from the skater's
    // lower spine, and the three reach values of the handling zone, scaled
    // by the body's size (a goalie's by 1.25 more). A point below 72 is
    // raised to 72 and its reach widened.
    void UpdateHandlingPoint();
    const ZK::Math::Vector3& GetHandlingPoint() const { return handlingPoint_; }
    // The three reach values and 0.
    const ZK::Math::Vector4& GetHandlingExtent() const { return handlingExtent_; }
    const ZK::Math::Matrix44& GetHandlingFrame() const { return handlingFrame_; }

protected:
    explicit tCanSkate(std::uint8_t slot) : tThinkingBiped(slot) {}

    // The members the state archive keeps, in their archived order.
    struct ArchivedSkating {
        float energy;
        float energyReserve;
        // Read together by the skater code; 1 and 1 for its special move.
        std::int32_t modeWords[2];
        // 0 while the line bookkeeping holds the player out of checks.
        std::int32_t engagedWord;
        // 1 to 3 while the player takes part in the line rotation.
        std::int32_t lineState;
        std::int32_t lineChangeState;
        // Non-zero while the player is off the ice.
        std::int32_t benchFlag;
    };

    // The nearest-surface cache refreshed for this frame with radius d.
    const SurfaceHit& RefreshNearestSurface(float d);
    static ArchiveMemberTable& ArchiveTable();

    PlayerAI* playerAI_ = nullptr;
    float radius_ = 0.0f;
    float sizeFactor_ = 1.0f;
    std::int32_t onIceIndex_ = -1;
    ZK::Math::Vector3 handlingPoint_{};
    ZK::Math::Vector4 handlingExtent_{};
    ZK::Math::Matrix44 handlingFrame_{};
    ZK::Math::Vector3 motionA_{};
    float motionScaleA_ = 1.0f;
    ZK::Math::Vector3 motionB_{};
    float motionScaleB_ = 1.0f;
    std::int32_t motionIndex_ = -1;
    ZK::Math::Vector3 correction_{};
    std::int32_t aimMode_ = 0;
    float aimValue_ = 0.0f;
    std::int8_t targetSpot_ = -1;
    ArchivedSkating archived_{};
    ActorInteractionRecord interaction_{};
    SeparatingEdgeCache separatingEdge_{};
    RoleRecord roleRecord_{};
    std::int8_t controllerIndex_ = -1;
    const CSkaterMove* pickupEntry_ = nullptr;
    std::int32_t moveEndFrame_ = -1;
    SurfaceHit nearestSurface_{};
    // The match record's frame counter of the cached query; -1 before the
    // first.
    std::int32_t nearestSurfaceFrame_ = -1;
};
