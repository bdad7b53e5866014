// PlayStateRecord: the per-actor control record, one per actor slot in one
// table of the match, through which the scripted moves, checks and face-offs
// take an actor over: its control flags and the number of the control state
// it is in. So far the flags and the state.
#pragma once

#include <cstdint>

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
};

inline constexpr std::int32_t kControlRecordCount = 47;

// The record of an actor slot 0-46.
PlayStateRecord* GetControlRecord(std::int32_t slot);
// Every record cleared.
void ClearControlRecords();

bool IsInControlState7(const tThinkingBiped* actor);
bool IsInControlState8(const tThinkingBiped* actor);
bool IsInControlState7or8(const tThinkingBiped* actor);
