// The starts of the two kinds of check that other code asks for: a stick
// check of a target, and a body check of a target or towards a point. As yet
// the checking state machine is not built: the calls mark their places.
#pragma once

#include "cmn/core/math/Vector.h"

class tCanSkate;

void CheckPlayer(tCanSkate* checker, tCanSkate* target);
// Without a target the check goes towards the point, or straight on
// without one; power scales its force.
void TryBodyCheck(tCanSkate* checker, tCanSkate* target, const ZK::Math::Vector3* towards, float power);
