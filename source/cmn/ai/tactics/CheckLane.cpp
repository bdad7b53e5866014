// The check-target lane test.
#include "cmn/ai/tactics/CheckLane.h"

bool IsInCheckLane(const ZK::Math::Vector3&, bool) { return false; }
