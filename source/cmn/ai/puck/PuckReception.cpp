// The puck reception record.
#include "cmn/ai/puck/PuckReception.h"

CPuckReception g_puckReception = {};

void CPuckReception::Clear() { *this = {}; }

float CPuckReception::GetTickAmount(std::int32_t /*eventKind*/) const { return 0.0f; }

std::int32_t CPuckReception::Update(std::int32_t eventKind)
{
    controlCountdown -= GetTickAmount(eventKind);
    return 0;
}
