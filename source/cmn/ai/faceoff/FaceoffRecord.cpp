// The face-off record.
#include "cmn/ai/faceoff/FaceoffRecord.h"

#include "cmn/ai/skaterplay/MatchAIGlobals.h"

#include <cstdint>

namespace {

// Maps the face-off record's side and row indices to ice coordinates through two fixed tables, and
// tests its sequence state.
constexpr float kFaceoffSpotX[3] = {-1056.0f, 0.0f, 1056.0f};
// Example: row 4 gives z 3220; row 7 is outside the table and gives the middle entry, 0, as does
// any out-of-range side.
constexpr float kFaceoffSpotZ[5] = {-3220.0f, -1056.0f, 0.0f, 1056.0f, 3220.0f};

template <std::int32_t N>
float FaceoffSpotCoordinate(const float (&table)[N], std::int32_t index)
{
    // A spot outside the table is the middle one.
    return index >= 0 && index < N ? table[index] : table[N / 2];
}

}  // namespace

float GetFaceoffSpotX() { return FaceoffSpotCoordinate(kFaceoffSpotX, g_matchAIGlobals.faceoff.side); }

float GetFaceoffSpotZ() { return FaceoffSpotCoordinate(kFaceoffSpotZ, g_matchAIGlobals.faceoff.row); }

bool IsFaceoffStateActive() { return g_matchAIGlobals.faceoff.state == 3 || g_matchAIGlobals.faceoff.state == 4; }
