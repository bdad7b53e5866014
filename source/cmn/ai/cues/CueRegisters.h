// The cue registers: plain words of the match AI's state that the skater,
// foul and fight code write when an incident happens, and that the player
// role table's builder and the presentation read; and the player-role table
// itself. Slots are actor slots (0-39 players), -1 none. Main thread only.
#pragma once

#include <cstdint>

struct CueRegisters {
    std::int32_t cuePair[2];
    // While set, only a forced SetCuePair replaces the pair.
    std::int32_t cuePairLatch;
    std::int32_t incidentPair[2];
    std::int32_t incidentPartner;
    // The presentation's copy of the partner.
    std::int32_t incidentPartnerCopy;
    std::int32_t cueSlot;
    std::int32_t cueValue;
    std::int32_t penaltyBoxCue;
    std::int32_t lastPenalizedSlot;
    std::int32_t lastPenaltyKind;  // 5 bits
    std::int32_t lastPenaltyOtherSlot;
    std::int32_t lastPenaltyExtra;
};

extern CueRegisters g_cueRegisters;

inline constexpr std::int32_t kPlayerRoleCount = 134;
inline constexpr std::int32_t kPlayerRoleUnset = -3;

// Filled by the role table's builder.
using PlayerRoleTable = std::int32_t[kPlayerRoleCount];
extern PlayerRoleTable g_playerRoleTable;

// Nothing when force is 0 and the latch is set; otherwise the pair is
// stored when neither is -1, and the latch becomes force.
void SetCuePair(std::int32_t a, std::int32_t b, std::int32_t force);
// The first word of the incident pair.
void SetIncidentSlot(std::int32_t slot);
// The second word of the incident pair and the incident partner.
void SetIncidentPair(std::int32_t a, std::int32_t b);
// The partner and its presentation copy.
void SetIncidentPartner(std::int32_t value);
void SetCueSlot(std::int32_t slot);
void SetCueValue(std::int32_t value);
// The player who last went to the penalty box (-1 clears); answers the slot.
std::int32_t SetPenaltyBoxCue(std::int32_t slot);
std::int32_t GetPenaltyBoxCue();
void SetLastPenaltyCue(std::int32_t penalizedSlot, std::int32_t kind, std::int32_t otherSlot, std::int32_t extra);

// Every entry unset, as the builder starts.
void ResetPlayerRoleTable();
// Indices outside the table are ignored, and read as unset.
void SetPlayerRole(std::int32_t index, std::int32_t value);
std::int32_t GetPlayerRole(std::int32_t index);
