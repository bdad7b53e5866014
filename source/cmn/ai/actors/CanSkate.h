// tCanSkate: the skating actors, players and referee. So far the role
// queries (which of the two mirrored bone sets and attack directions the
// actor takes), its player AI record and the per-frame cache of the nearest
// arena surface.
#pragma once

#include "cmn/ai/actors/ThinkingBiped.h"
#include "cmn/ai/arena/ArenaSurfaces.h"

class PlayerAI;

class tCanSkate : public tThinkingBiped {
public:
    // 0 or 1; for a player its hand bit.
    virtual std::int32_t GetRole() const = 0;
    virtual bool IsRoleZero() const { return GetRole() == 0; }
    virtual bool IsRoleOne() const { return GetRole() == 1; }

    // Null until the match binds the record of the actor's slot.
    PlayerAI* GetPlayerAI() const { return playerAI_; }

    // Whether a wall of the arena is nearer than d to the body. Below 960 the
    // centre cell of the rink answers no at once. The query runs once per AI
    // frame: later calls in the same frame reuse its answer, whatever radius
    // they pass.
    bool IsNearSurface(float d);

protected:
    explicit tCanSkate(std::uint8_t slot) : tThinkingBiped(slot) {}

    PlayerAI* playerAI_ = nullptr;
    SurfaceHit nearestSurface_{};
    // The match record's frame counter of the cached query; -1 before the
    // first.
    std::int32_t nearestSurfaceFrame_ = -1;
};
