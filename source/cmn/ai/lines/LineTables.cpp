// The dressed line-ups.
#include "cmn/ai/lines/LineTables.h"

std::int32_t g_lineTables[2][kLineCount][kLineEntryCount] = {};
