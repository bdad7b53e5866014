// The referee's pending call.
#include "cmn/ai/match/RefereeCallRecord.h"

constinit RefereeCallRecord g_refereeCallRecord{};
