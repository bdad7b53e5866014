// The face-off record.
#include "cmn/ai/faceoff/FaceoffRecord.h"

namespace {

constexpr float kFaceoffSpotX[3] = {-1056.0f, 0.0f, 1056.0f};
constexpr float kFaceoffSpotZ[5] = {-3220.0f, -1056.0f, 0.0f, 1056.0f, 3220.0f};

template <std::int32_t N>
float FaceoffSpotCoordinate(const float (&table)[N], std::int32_t index)
{
    // A spot outside the table is the middle one.
    return index >= 0 && index < N ? table[index] : table[N / 2];
}

}  // namespace

// The centre spot until a face-off is set up.
FaceoffRecord g_faceoffRecord = {{0, 0}, 0, {-1, -1}, {0, 0}, {-1, -1}, 0, 1, 2, 0};

float GetFaceoffSpotX() { return FaceoffSpotCoordinate(kFaceoffSpotX, g_faceoffRecord.spotRow); }

float GetFaceoffSpotZ() { return FaceoffSpotCoordinate(kFaceoffSpotZ, g_faceoffRecord.spotColumn); }

bool IsFaceoffStateActive() { return g_faceoffRecord.state == 3 || g_faceoffRecord.state == 4; }
