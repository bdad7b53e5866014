// The fight's records.
#include "cmn/ai/fights/FightRecords.h"

// Starts with no current, pending or dispatched outcome and pending frame 999.
FightRecord g_fightRecord = {0, kNoFightOutcome, 0, kNoFightOutcome, 0, kNoPendingFightFrame, kNoFightOutcome, 0};
FighterRecord g_fighters[2] = {};
FightAnimHolder g_fightHolders[2] = {};
