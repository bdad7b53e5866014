// The body of a goal net.
#include "cmn/ai/bodies/NetTrajectory.h"

CNetTrajectory::CNetTrajectory(std::int32_t index) : CTrajectory(index) { ZK::Math::Matrix44::SetIdentity(&modelMatrix_); }

void CNetTrajectory::Update() { UpdateMatrix(); }

// The rotation comes from the facing first, then the position is set as translation, so the matrix
// follows a knocked net's spin.
void CNetTrajectory::UpdateMatrix()
{
    ZK::Math::Matrix44::RotationY(facing_.Value(), &modelMatrix_);
    ZK::Math::Matrix44::SetTranslation(&modelMatrix_, &position_);
}
