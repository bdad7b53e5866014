// The starts of checks.
#include "cmn/ai/checking/CheckStarts.h"

void CheckPlayer(tCanSkate*, tCanSkate*) {}

void TryBodyCheck(tCanSkate*, tCanSkate*, const ZK::Math::Vector3*, float) {}
