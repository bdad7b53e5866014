// The skeleton bone-set tables of a match, evaluated once per full
// simulation step. As yet there are no skeletons to look the bones of
// ("Head", "LowerSpine", "MiddleSpine", "Props_Puck") up in: the calls mark
// their places in the match's set-up, step and teardown.
#pragma once

void SetUpBoneTables();

namespace BoneTable {

// Clears the two state bytes of every table entry.
void ResetAll();
void Evaluate();
// Frees the match's tables.
void Release();

} // namespace BoneTable
