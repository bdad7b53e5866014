// A player's bone table as it comes onto the ice and goes to the bench: the
// table of its character slot made or destroyed, with the actor's render
// mode and per-play bytes set to match.
#pragma once

class tThinkingBiped;

// Render mode 2, both per-play bytes 0, the slot's bone table made unless it
// has one, and the character's head look reset.
void SetActorBoneTable(tThinkingBiped* actor);
// Both per-play bytes 255 and the slot's bone table destroyed.
void ReleaseActorBoneTable(tThinkingBiped* actor);
