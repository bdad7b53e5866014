// CPuckPredictor: the AI's forecast of the free puck, where it will be in each
// of the next 60 AI steps, bouncing off twelve board pieces (boundary
// surfaces). The match creates one. So far its path and its pieces: the
// prediction step and the placement of the pieces come with the puck's flight
// prediction.
#pragma once

#include "cmn/ai/puckpath/BoundarySurface.h"

#include <cstdint>

class CPuckPredictor {
public:
    static constexpr std::int32_t kPathLength = 60;
    static constexpr std::int32_t kPieceCount = 12;

    CPuckPredictor() = default;
    // Releases the pieces.
    virtual ~CPuckPredictor();
    CPuckPredictor(const CPuckPredictor&) = delete;
    CPuckPredictor& operator=(const CPuckPredictor&) = delete;

    // The path entry min(n, 59), n >= 0.
    const ZK::Math::Vector3& GetPosition(std::int32_t n) const;
    // Releases each piece and clears its slot.
    void ReleaseSurfaces();

protected:
    SurfaceContact hit_{};
    // Prediction calls of the current prediction, and the path entries
    // filled before the current segment.
    std::int32_t depth_ = 0;
    std::int32_t consumedTicks_ = 0;
    // Entry n: where the puck is n AI steps from now (x, height, z).
    ZK::Math::Vector3 path_[kPathLength] = {};
    // Owned; tested in order.
    BoundarySurface* pieces_[kPieceCount] = {};
};

// The match's predictor; null outside a match.
extern CPuckPredictor* g_puckPredictor;

// The match predictor's point min(n, 59), n >= 0.
const ZK::Math::Vector3& GetPredictedPuckPoint(std::int32_t n);
// The first of the 60 predicted points at most r from (x, y, z); -1 when none
// is.
std::int32_t FindPredictedPointNear(float x, float y, float z, float r);
