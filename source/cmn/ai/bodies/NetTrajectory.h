// CNetTrajectory: the body of a goal net. Beside the trajectory it keeps the
// net's model matrix, the turn about the vertical axis by the facing and the
// translation to the position, through which the net stands on the ice and
// its footprint, cloth and bottle are placed. So far the matrix itself: the
// scene value the matrix is published to comes with the rendering of the
// nets.
#pragma once

#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/core/math/Matrix.h"

class CNetTrajectory : public CTrajectory {
public:
    // The identity matrix until the first update.
    explicit CNetTrajectory(std::int32_t index);

    // UpdateMatrix.
    void Update() override;
    // The facing of a knocked net turns as it spins, so the matrix follows
    // the facing.
    void UpdateMatrix();
    const ZK::Math::Matrix44& GetModelMatrix() const { return modelMatrix_; }

private:
    ZK::Math::Matrix44 modelMatrix_;
};
