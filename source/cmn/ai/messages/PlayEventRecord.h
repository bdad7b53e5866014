// CPlayEventRecord: the payload of a play event, a snapshot of the play
// around one actor and perhaps a second (the puck's position and speed,
// manpower, zones, the recent history) that the skater code and the game
// event manager fill when a play event happens and statistics and commentary
// read. Also the seven-word event slot with its set and copy.
#pragma once

#include <cstdint>

class CAIObject;

// Flag word bits.
inline constexpr std::uint32_t kPlayEventAfterHit = 1u << 0;
inline constexpr std::uint32_t kPlayEventFromHistory = 1u << 1;
inline constexpr std::uint32_t kPlayEventAfterLoosePuck = 1u << 2;
inline constexpr std::uint32_t kPlayEventSlowPuck = 1u << 3;
// The second actor's slot when there is none.
inline constexpr std::uint8_t kPlayEventNoSlot = 255;

struct CPlayEventRecord {
    std::uint32_t flags;
    const CAIObject* actor;
    // The actor's team's two counters; 0 while a penalty shot or the
    // shootout is under way.
    std::int32_t teamCounters[2];
    const CAIObject* secondActor;
    std::uint8_t shootout;
    std::uint8_t callerFlag;
    std::uint8_t goalieStop;
    std::uint8_t moreSkaters;
    std::uint8_t actorIsGoalie;
    std::uint8_t manpowerFlag;
    std::uint8_t reserved;
    std::uint8_t possession;
    std::uint8_t penaltyShotOrShootout;
    std::uint8_t secondGoalieActive;
    std::uint8_t penaltyShotOrShootoutAgain;
    std::uint8_t puckInAir;
    std::uint8_t secondFarFromReference;
    std::uint8_t noSecondActor;
    std::uint8_t emptyOpposingNet;
    std::uint8_t actorTeamSide;
    std::int8_t actorZone;
    std::int8_t secondZone;
    std::uint8_t teamSide;
    std::uint8_t situation;
    std::uint8_t actorSlot;
    std::uint8_t secondSlot;
    std::int8_t manpowerDifference;
    std::int16_t clockSeconds;
    std::int16_t shootoutRound;
    std::int16_t teamCounters16[2];
    std::int32_t passCount;
    std::int32_t puckSpeedMph;
    std::int32_t tick;
    std::int32_t counterSum;
    float puckX, puckY, puckZ;

    // The snapshot of the play at this moment for the actor (a player) and
    // the second actor (null for none), with the caller's flag.
    void Fill(const CAIObject* first, const CAIObject* second, std::uint8_t flag);
};

struct EventSlotRecord {
    std::int32_t words[7];
};

void InitEventSlot(EventSlotRecord* record, const std::int32_t (&words)[7]);
void CopyEventSlot(EventSlotRecord* target, const EventSlotRecord* source);
