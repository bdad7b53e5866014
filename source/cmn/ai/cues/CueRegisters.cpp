// The cue registers and the player-role table.
#include "cmn/ai/cues/CueRegisters.h"

#include <algorithm>
#include <iterator>

namespace {

// Holds the single global cue-register block and player-role table, with their setters and
// getters. Most setters write one or two register words directly. SetCuePair is gated by a latch,
// and SetLastPenaltyCue keeps only the low five bits of the kind. The role-table accessors check
// the index, so a write outside 0-133 is dropped and a read there returns -3.
constexpr std::int32_t kPenaltyKindMask = 0x1F;

bool IsPlayerRoleIndex(std::int32_t index) { return index >= 0 && index < kPlayerRoleCount; }

}  // namespace

CueRegisters g_cueRegisters{};
PlayerRoleTable g_playerRoleTable = {};

void SetCuePair(std::int32_t a, std::int32_t b, std::int32_t force)
{
    // A non-forcing call is dropped while the latch holds. A forcing call always runs and leaves
    // the latch equal to its force, so later non-forced pairs are refused until something sets the
    // latch back to 0.
    if (force == 0 && g_cueRegisters.cuePairLatch != 0) return;
    if (a != -1 && b != -1) {
        g_cueRegisters.cuePair[0] = a;
        g_cueRegisters.cuePair[1] = b;
    }
    // The latch is updated even when a or b is -1, so a forced call with -1 keeps the old pair and
    // locks it.
    g_cueRegisters.cuePairLatch = force;
}

void SetIncidentSlot(std::int32_t slot) { g_cueRegisters.incidentPair[0] = slot; }

void SetIncidentPair(std::int32_t a, std::int32_t b)
{
    g_cueRegisters.incidentPair[1] = a;
    g_cueRegisters.incidentPartner = b;
}

// The chained assignment gives the partner and its presentation copy the same value.
void SetIncidentPartner(std::int32_t value) { g_cueRegisters.incidentPartner = g_cueRegisters.incidentPartnerCopy = value; }

void SetCueSlot(std::int32_t slot) { g_cueRegisters.cueSlot = slot; }

void SetCueValue(std::int32_t value) { g_cueRegisters.cueValue = value; }

std::int32_t SetPenaltyBoxCue(std::int32_t slot) { return g_cueRegisters.penaltyBoxCue = slot; }

std::int32_t GetPenaltyBoxCue() { return g_cueRegisters.penaltyBoxCue; }

void SetLastPenaltyCue(std::int32_t penalizedSlot, std::int32_t kind, std::int32_t otherSlot, std::int32_t extra)
{
    g_cueRegisters.lastPenalizedSlot = penalizedSlot;
    // Example: kind 0x25 is stored as 0x05.
    g_cueRegisters.lastPenaltyKind = kind & kPenaltyKindMask;
    g_cueRegisters.lastPenaltyOtherSlot = otherSlot;
    g_cueRegisters.lastPenaltyExtra = extra;
}

void ResetPlayerRoleTable() { std::fill(std::begin(g_playerRoleTable), std::end(g_playerRoleTable), kPlayerRoleUnset); }

void SetPlayerRole(std::int32_t index, std::int32_t value)
{
    if (IsPlayerRoleIndex(index)) g_playerRoleTable[index] = value;
}

std::int32_t GetPlayerRole(std::int32_t index)
{
    return IsPlayerRoleIndex(index) ? g_playerRoleTable[index] : kPlayerRoleUnset;
}
