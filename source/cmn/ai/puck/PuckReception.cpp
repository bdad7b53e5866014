// The puck reception record.
#include "cmn/ai/puck/PuckReception.h"

CPuckReception g_puckReception = {};

void CPuckReception::Clear() { *this = {}; }
