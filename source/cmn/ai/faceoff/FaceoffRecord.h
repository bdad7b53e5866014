// The face-off record of the match: the spot of the next face-off, each
// centre's move, timing and attempt, and the state of the face-off sequence.
// So far the record and its spot's coordinates, which the puck is placed on.
#pragma once

#include <cstdint>

struct FaceoffRecord {
    std::int32_t move[2];
    std::int32_t dropTick;
    std::int32_t readyTick[2];
    std::int32_t attempted[2];
    std::int32_t centreSlot[2];
    std::int32_t stampTick;
    // 0-2 across the rink (1 the middle), 0-4 along it (0 and 4 the end-zone
    // spots, 2 the centre line).
    std::int32_t spotRow;
    std::int32_t spotColumn;
    // The face-off sequence, 0-5; 0 while none runs.
    std::int32_t state;
};

extern FaceoffRecord g_faceoffRecord;

// The x of the record's spot row and the z of its spot column.
float GetFaceoffSpotX();
float GetFaceoffSpotZ();
// States 3 and 4: the drop is under way.
bool IsFaceoffStateActive();
