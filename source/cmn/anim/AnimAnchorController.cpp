// The controller's anchor source.
#include "cmn/anim/AnimAnchorController.h"

namespace {

constexpr float kAnchorIdentityRotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};

} // namespace

AnimAnchorController::AnimAnchorController() = default;

void AnimAnchorController::SetAnchorSource(const float* position, const float* rotation)
{
    anchorPosition_ = position;
    anchorRotation_ = rotation;
}

const float* AnimAnchorController::GetAnchorRotation() const
{
    return anchorRotation_ ? anchorRotation_ : kAnchorIdentityRotation;
}
