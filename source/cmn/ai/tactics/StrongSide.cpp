// The strong side of the formation.
#include "cmn/ai/tactics/StrongSide.h"

bool IsPlayerOnStrongSide(const tPlayer*) { return false; }
