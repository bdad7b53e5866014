// The players' animation objects by character slot, as the bone tables ask
// for poses: the match set-up registers each player's object under its slot
// and installs the table as the bone tables' pose source.
#pragma once

class PlayerAnimation;

// The object of a character slot (0 to 39); null clears it. Slots outside
// the range are ignored.
void SetPlayerAnimationForSlot(int slot, PlayerAnimation* object);
PlayerAnimation* GetPlayerAnimationForSlot(int slot);
// Clears every slot that holds the object.
void ForgetPlayerAnimation(const PlayerAnimation* object);
// Makes the table the bone tables' pose source; Uninstall takes it away.
void InstallPlayerAnimationPoses();
void UninstallPlayerAnimationPoses();
