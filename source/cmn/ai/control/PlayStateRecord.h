// PlayStateRecord: the per-actor control record, one per actor slot in one
// table of the match, through which the scripted moves, checks and face-offs
// take an actor over: its control flags, the number of the control state it
// is in, and the actor and slots it is directed at.
#pragma once

#include <cstdint>

class CAIObject;
class tThinkingBiped;

// Control flags.
inline constexpr std::uint8_t kControlBusy = 0x01;
inline constexpr std::uint8_t kControlStanceStarted = 0x02;
inline constexpr std::uint8_t kControlScriptedAnimation = 0x04;
inline constexpr std::uint8_t kControlHeadingFrozen = 0x08;
// The rink does not hold the actor in (ConstrainActorToRink).
inline constexpr std::uint8_t kControlUnconstrained = 0x10;
// A move of the puck carrier runs.
inline constexpr std::uint8_t kControlCarrierMove = 0x20;

struct PlayStateRecord {
    std::uint8_t flags;
    std::int32_t state;
    // The actor the control is directed at, and two slot bytes (255 for
    // none).
    const CAIObject* target;
    std::uint8_t slotBytes[2];
};

// No target, both slot bytes 255.
void ClearControlTarget(PlayStateRecord* record);

inline constexpr std::int32_t kControlRecordCount = 47;

// The record of an actor slot 0-46.
PlayStateRecord* GetControlRecord(std::int32_t slot);
// Every record cleared.
void ClearControlRecords();

bool IsInControlState7(const tThinkingBiped* actor);
bool IsInControlState8(const tThinkingBiped* actor);
bool IsInControlState7or8(const tThinkingBiped* actor);
