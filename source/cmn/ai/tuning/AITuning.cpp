// The AI tuning record.
#include "cmn/ai/tuning/AITuning.h"

CAITuning g_aiTuning = {};
