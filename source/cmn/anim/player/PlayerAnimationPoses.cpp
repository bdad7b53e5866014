// The character-slot table of the players' animation objects.
#include "cmn/anim/player/PlayerAnimationPoses.h"

#include "cmn/anim/BoneTable.h"
#include "cmn/anim/player/PlayerAnimation.h"

namespace {

// Every slot starts null, so until the match set-up registers an object, a slot's pose request
// yields null and an invalidation does nothing.
PlayerAnimation* g_slotAnimations[kCharacterSlots] = {};

// Slots 0 to kCharacterSlots - 1 are valid; -1 or kCharacterSlots is ignored on set and reads as
// null.
bool IsCharacterSlot(int slot) { return slot >= 0 && slot < kCharacterSlots; }

class SlotPoses final : public CharacterPoses {
public:
    const ZK::Math::Matrix44* GetPoseMatrices(int slot) override
    {
        PlayerAnimation* object = GetPlayerAnimationForSlot(slot);
        return object ? object->GetPoseMatrices() : nullptr;
    }
    void InvalidatePose(int slot) override
    {
        if (PlayerAnimation* object = GetPlayerAnimationForSlot(slot)) object->InvalidatePose();
    }
};

// This single instance's address is what InstallPlayerAnimationPoses hands to SetCharacterPoses;
// its static storage keeps it valid while installed.
SlotPoses g_slotPoses;

} // namespace

void SetPlayerAnimationForSlot(int slot, PlayerAnimation* object)
{
    if (IsCharacterSlot(slot)) g_slotAnimations[slot] = object;
}

PlayerAnimation* GetPlayerAnimationForSlot(int slot) { return IsCharacterSlot(slot) ? g_slotAnimations[slot] : nullptr; }

void ForgetPlayerAnimation(const PlayerAnimation* object)
{
    // Taken by reference so the slot itself is cleared; an object registered under several slots
    // leaves all of them. Calling this before the object is destroyed keeps the pose source from
    // reaching it.
    for (PlayerAnimation*& held : g_slotAnimations) {
        if (held == object) held = nullptr;
    }
}

void InstallPlayerAnimationPoses() { SetCharacterPoses(&g_slotPoses); }

void UninstallPlayerAnimationPoses() { SetCharacterPoses(nullptr); }
