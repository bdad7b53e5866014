// The goal lights.
#include "cmn/ai/goallights/GoalLight.h"

#include "cmn/ai/outputs/AIAudioOutput.h"
#include "cmn/ai/outputs/AIRenderOutput.h"
#include "cmn/core/TickTimer.h"

// Each light starts as {lit 0, offTime -1, net}, with nets 0 and 1 in array order.
GoalLight g_goalLights[2] = {{0, -1, 0}, {0, -1, 1}};

const std::atomic<std::uint32_t>* g_gameTickCounter = &TimerTickCounter();

namespace {

// The unsigned tick count is read as a signed tick so it can be compared with offTime.
std::int32_t GoalLightNow() { return static_cast<std::int32_t>(g_gameTickCounter->load(std::memory_order_relaxed)); }

void PostGoalLightEvent(std::int32_t on) { GetAIAudioOutput()->PostEvent(kAudioEventGoalLight, 1, &on); }

}  // namespace

void TurnOnGoalLight(GoalLight* light)
{
    // A lit light returns here with its offTime unchanged, so a second goal does not lengthen the
    // lighting.
    if (light->lit) return;
    light->lit = 1;
    // At tick 1000 the light goes out at tick 1150, which is 2.5 s at 60 Hz.
    light->offTime = GoalLightNow() + kGoalLightTicks;
    GetAIRenderOutput()->SetGoalLight(light->net, true);
    PostGoalLightEvent(1);
}

void UpdateGoalLight(GoalLight* light)
{
    // Any other net value returns before the render flag is touched.
    if (light->net != 0 && light->net != 1) return;
    AIRenderOutput* render = GetAIRenderOutput();
    if (!light->lit) {
        render->SetGoalLight(light->net, false);
        return;
    }
    // With offTime 1150, tick 1149 keeps the light on and tick 1150 puts it out.
    if (GoalLightNow() < light->offTime) {
        render->SetGoalLight(light->net, true);
        return;
    }
    light->lit = 0;
    light->offTime = -1;
    render->SetGoalLight(light->net, false);
    PostGoalLightEvent(0);
}
