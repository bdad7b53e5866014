// The match AI's shared globals.
#include "cmn/ai/skaterplay/MatchAIGlobals.h"

constinit MatchAIGlobals g_matchAIGlobals{};
