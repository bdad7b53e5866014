// The spot of the face-off record (g_matchAIGlobals.faceoff) on the ice, which
// the puck is placed on, and the test of its sequence.
#pragma once

// The x of the record's side and the z of its row.
float GetFaceoffSpotX();
float GetFaceoffSpotZ();
// Sequence states 3 and 4: the drop is under way.
bool IsFaceoffStateActive();
