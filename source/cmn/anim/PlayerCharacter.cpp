// A player's character following its scene node.
#include "cmn/anim/PlayerCharacter.h"

#include <algorithm>

void PlayerCharacter::FollowPose(const float* position, const float* rotation)
{
    std::copy_n(position, 4, position_);
    std::copy_n(rotation, 4, rotation_);
}
