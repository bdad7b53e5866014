// tCanSkate: the skating actors, players and referee. So far the role
// queries (which of the two mirrored bone sets and attack directions the
// actor takes), its player AI record, its energy and second fatigue value,
// the line words, the body's reach, its interaction record and the
// per-frame cache of the nearest arena surface.
#pragma once

#include "cmn/ai/actors/ThinkingBiped.h"
#include "cmn/ai/arena/ArenaSurfaces.h"
#include "cmn/ai/contacts/InteractionRecord.h"

class PlayerAI;

class tCanSkate : public tThinkingBiped {
public:
    static constexpr float kMaxEnergy = 100.0f;
    static constexpr float kMaxEnergyReserve = 15.0f;

    // 0 or 1; for a player its hand bit.
    virtual std::int32_t GetRole() const = 0;
    virtual bool IsRoleZero() const { return GetRole() == 0; }
    virtual bool IsRoleOne() const { return GetRole() == 1; }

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

    // 0 while no line change is under way (0 to 5, -1 after a reset).
    std::int32_t GetLineChangeState() const { return archived_.lineChangeState; }
    // The body's reach about its position, which the rink holds in.
    float GetRadius() const { return radius_; }
    ActorInteractionRecord* GetInteractionRecord() { return &interaction_; }

    // Whether a wall of the arena is nearer than d to the body. Below 960 the
    // centre cell of the rink answers no at once. The query runs once per AI
    // frame: later calls in the same frame reuse its answer, whatever radius
    // they pass.
    bool IsNearSurface(float d);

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

    PlayerAI* playerAI_ = nullptr;
    float radius_ = 0.0f;
    ArchivedSkating archived_{};
    ActorInteractionRecord interaction_{};
    SurfaceHit nearestSurface_{};
    // The match record's frame counter of the cached query; -1 before the
    // first.
    std::int32_t nearestSurfaceFrame_ = -1;
};
