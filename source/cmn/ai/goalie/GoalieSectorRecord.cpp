// The goalies' blocked sectors.
#include "cmn/ai/goalie/GoalieSectorRecord.h"

GoalieSectorRecord g_goalieSectorRecords[2] = {};
