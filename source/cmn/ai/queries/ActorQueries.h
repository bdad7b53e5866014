// The small questions the AI asks about actors everywhere, and the one-line
// operations on their records: position codes, line and check states, the
// ice-plane distances, the half of the rink, whether a person controls a
// team, and the presence modes of the officials' scene items.
#pragma once

#include "cmn/core/math/Vector.h"

#include <cstdint>

class CAIObject;
class tCanSkate;
class tThinkingBiped;

// A reference to an actor that lapses: the actor counts while the flag is
// set; some references also name the actor's partner.
struct ActorReference {
    std::uint8_t valid;
    tCanSkate* actor;
    tCanSkate* partner;
};

// The ranges of the position codes: 0-6, 7-10, 1-2, 11-14, 7-9, and 1, 2, 3,
// 5 or 6.
bool IsPositionCodeLow(std::int32_t code);
bool IsPositionCodeHigh(std::int32_t code);
bool IsPositionCodeOneOrTwo(std::int32_t code);
bool IsPositionCode11To14(std::int32_t code);
bool IsPositionCode7To9(std::int32_t code);
bool IsPositionCodeOfSkater(std::int32_t code);
// The position record's second flag is 1 or 2.
bool HasPositionFlagOneOrTwo(const CAIObject* actor);
// Mode 2 with its flag 1.
void SetPositionRecordModeTwo(const CAIObject* actor);

// No line change under way and line state 1 or 3.
bool IsInLineStateOneOrThree(const tCanSkate* actor);
// Never while the actor is disengaged (engaged word 0); the referee always,
// anyone else while no line change, or its last stage 5, is under way.
bool IsCheckable(const tCanSkate* actor);

// The square roots of the squared ice-plane distances; 0 for an actor with
// itself.
float ActorDistanceXZ(const CAIObject* a, const CAIObject* b);
float ActorDistanceToPointXZ(const CAIObject* actor, const ZK::Math::Vector3& point);
float DistanceXZ(const ZK::Math::Vector3& a, const ZK::Math::Vector3& b);
float ActorDistanceSqToPoint2Swapped(const ZK::Math::Vector2& point, const CAIObject* actor);
// +1.0 from the centre line (z = 0) up, -1.0 below.
float GetRinkHalfSign(const CAIObject* actor);

// A person controls the team (0 or 1).
bool TeamIsHumanControlled(std::int32_t team);

// The actor's interaction record zeroed.
void ClearInteractionRecord(tCanSkate* actor);

// Presence mode 2 on the scene items of the referee (40) and the coaches (42
// and 43), 0 on the second official's (41); nothing without an actor table.
void SetOfficialSceneItemModes();
void ClearSceneItem41Mode();

// The referenced actor while the reference is valid, else null.
tCanSkate* GetValidActor(const ActorReference& reference);
// Valid, the actor on the ice, and the actor is the reference's partner.
bool IsOnIceWithPartner(const ActorReference& reference);
// Valid (its active byte), an actor set, and that actor on the ice.
bool HasOnIceActor(const ActorReference& reference);

// Both per-play bytes 255, as a reset leaves them.
void ResetPlayerWord(CAIObject* actor);

// StartActorAnimation with the callbacks given before the rate.
void PlayActorAnimation(tThinkingBiped* actor, std::int32_t animation, std::int32_t playMode,
                        void (*update)(tThinkingBiped*), void (*motion)(tThinkingBiped*), float rate, float start,
                        float blend);

// The head look of the actor's character: reset when the flag is set, when
// the actor carries the puck, is no skater or is in its first mode;
// otherwise aimed at the body of its move goal's target actor, or at the
// puck's. Then the animation controller's view call.
void UpdateLookAtTarget(tCanSkate* actor, bool flag);
