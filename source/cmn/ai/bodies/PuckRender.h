// PuckRender: what the puck's body asks of the puck's render object, which
// the game rendering installs in the body: to take the puck's world
// transform.
#pragma once

#include "cmn/core/math/Matrix.h"

class PuckRender {
public:
    virtual void SetWorldTransform(const ZK::Math::Matrix44& transform) = 0;

protected:
    ~PuckRender() = default;
};
