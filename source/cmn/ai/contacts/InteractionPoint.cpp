// The global interaction point.
#include "cmn/ai/contacts/InteractionPoint.h"

ZK::Math::Vector3 g_interactionPoint = {};
