// The maker of the puck's render object.
#include "cmn/ai/bodies/PuckRender.h"

namespace {

constexpr std::int32_t kPuckRenderFirstValue = 176;
constexpr std::int32_t kPuckRenderSecondValue = 5;

// Null until SetPuckRenderMaker installs one.
PuckRenderMaker g_puckRenderMaker = nullptr;

}  // namespace

void SetPuckRenderMaker(PuckRenderMaker maker) { g_puckRenderMaker = maker; }

PuckRender* CreatePuckRender()
{
    // The caller owns what is made; without a maker nothing is made and null is returned.
    return g_puckRenderMaker ? g_puckRenderMaker(kPuckRenderFirstValue, kPuckRenderSecondValue) : nullptr;
}
