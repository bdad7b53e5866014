// The match record of the running match.
#include "cmn/ai/match/MatchRecord.h"

constinit MatchRecord g_matchRecord{};
