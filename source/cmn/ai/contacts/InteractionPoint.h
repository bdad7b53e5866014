// The global interaction point: where the last two-actor interaction that
// asked for a heading between the boards and the other actor took place.
#pragma once

#include "cmn/core/math/Vector.h"

extern ZK::Math::Vector3 g_interactionPoint;
