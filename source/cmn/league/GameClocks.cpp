// The game clocks.
#include "cmn/league/GameClocks.h"

void GameClocks::Init() {}
