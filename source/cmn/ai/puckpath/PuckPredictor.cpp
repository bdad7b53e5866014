// The puck predictor's path and pieces.
#include "cmn/ai/puckpath/PuckPredictor.h"

#include <cassert>

using ZK::Math::Vector3;

CPuckPredictor* g_puckPredictor = nullptr;

CPuckPredictor::~CPuckPredictor() { ReleaseSurfaces(); }

const Vector3& CPuckPredictor::GetPosition(std::int32_t n) const
{
    assert(n >= 0);
    // Clamps past the end: n = 75 reads entry 59, the last predicted point.
    return path_[n < kPathLength ? n : kPathLength - 1];
}

void CPuckPredictor::ReleaseSurfaces()
{
    for (BoundarySurface*& piece : pieces_) {
        delete piece;
        // Nulling each slot makes a second call, such as the destructor's after an explicit
        // release, delete nothing twice.
        piece = nullptr;
    }
}

const Vector3& GetPredictedPuckPoint(std::int32_t n)
{
    assert(g_puckPredictor);
    return g_puckPredictor->GetPosition(n);
}

std::int32_t FindPredictedPointNear(float x, float y, float z, float r)
{
    assert(g_puckPredictor);
    const Vector3 p{x, y, z};
    for (std::int32_t i = 0; i < CPuckPredictor::kPathLength; ++i) {
        // A scan in path order, so the earliest step within r is returned; squared distances are
        // compared against r squared to avoid a square root.
        if (g_puckPredictor->GetPosition(i).DistanceSquared(p) <= r * r) return i;
    }
    return -1;
}
