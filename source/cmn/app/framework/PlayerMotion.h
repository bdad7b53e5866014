// The players' motions: the multi-actor motion set that every player of a
// match shares, and the players' motion controller with its two kinds of
// request, "State", which hands the database's state graph a value through
// the variable "Player:IntVar", and "MultiPlayer".
#pragma once

#include "cmn/app/framework/MotionController.h"

#include <cstdint>

namespace ANIM {

class MotionSet;

enum PlayerMotionKind : int {
    kPlayerMotionState = 0,
    kPlayerMotionMultiPlayer = 1,
};

// The motion variable a "State" request writes.
constexpr int kPlayerIntVariable = 1;
// A match's players and the cut-scene actor each take one.
constexpr int kPlayerMotionLocalSlots = 45;

// A request of the players: the value a "State" request applies.
class PlayerMotionRequest : public MotionRequest {
public:
    std::int32_t      value = 0;
};

class PlayerMotionController : public MotionController {
public:
    // Over the multi-actor motion set.
                      PlayerMotionController(MotionSet& set, void* owner);

    // A "State" request for kind 0, a request that applies nothing for the
    // others; null when all three blocks are out.
    PlayerMotionRequest* CreateRequest(int kind) override;
};

// The set, made from animation memory on first use (null when that fails).
MotionSet*            GetPlayerMultiActorMotion();
void                  DestroyPlayerMultiActorMotion();

} // namespace ANIM
