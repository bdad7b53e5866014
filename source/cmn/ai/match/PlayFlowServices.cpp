// The installed routines of the layers above the AI.
#include "cmn/ai/match/PlayFlowServices.h"

namespace {

// Starts with every routine null, so until a record is installed each query below gives its idle
// answer.
PlayFlowServices g_playFlowServices;

}  // namespace

void SetPlayFlowServices(const PlayFlowServices& services) { g_playFlowServices = services; }

const PlayFlowServices& GetPlayFlowServices() { return g_playFlowServices; }

bool IsPlayFlowScriptDone()
{
    const auto query = g_playFlowServices.checkScriptDone;
    // With no scripts manager no script plays, so this answers true instead of holding the flow.
    return !query || query();
}

bool PlayFlowSettleQuery()
{
    const auto query = g_playFlowServices.scriptSettleQuery;
    // Unlike the script-done query, this and the two below answer false when their routine is not
    // installed.
    return query && query();
}

bool IsPlayFlowActionPressed(std::int32_t action)
{
    const auto query = g_playFlowServices.isActionPressed;
    return query && query(action);
}

bool IsPlayFlowOptionSet(std::uint32_t bit)
{
    const auto query = g_playFlowServices.testOptionBit;
    return query && query(bit);
}
