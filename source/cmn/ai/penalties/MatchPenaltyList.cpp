// The match penalty list.
#include "cmn/ai/penalties/MatchPenaltyList.h"

constinit MatchPenaltyList g_matchPenaltyList{};
