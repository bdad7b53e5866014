// The time library (148): timers and delays driven by the time steps that
// the graph's owner passes to Update, in the owner's unit.
#include "cmn/behaviour/NativeBinding.h"
#include "cmn/behaviour/NativeLibraries.h"
#include "cmn/behaviour/NativeValues.h"
#include "cmn/behaviour/StdTypes.h"

#include <cmath>
#include <iterator>

namespace YOM {
namespace {
namespace timelib {

// Outputs a timer fires at most in one update: the event queue holds no
// more. Whole intervals beyond them are dropped.
constexpr int kMaxTicksPerUpdate = 100;

enum TimerPin { kTimerStart = 0, kTimerPause = 1, kTimerResume = 2, kTimerStop = 3 };

struct TimerState {
    float elapsed;
    std::uint8_t paused;
};

struct ActivationTimerState {
    float elapsed;
    float phase;
    float interval;
    std::uint32_t paused;
};

// Pause, resume and stop, shared by both timers. True when the pin was one
// of them.
template <typename State>
bool TimerControl(NodeInstance* node, int pin)
{
    auto* state = static_cast<State*>(node->StateData());
    switch (pin) {
    case kTimerPause:
    case kTimerResume:
        if (!state) return true;
        state->paused = pin == kTimerPause;
        FireNodeOutput(node, pin);
        return true;
    case kTimerStop:
        node->SetActive(false);
        FireNodeOutput(node, kTimerStop);
        return true;
    default:
        return false;
    }
}

// An update of either timer: without a state block the node ends; while not
// paused the elapsed time grows by the step and goes to value output 0. The
// state when the timer advanced, else null.
template <typename State>
State* AdvanceTimer(NodeInstance* node, float step)
{
    auto* state = static_cast<State*>(node->StateData());
    if (!state) {
        node->SetActive(false);
        return nullptr;
    }
    if (state->paused) return nullptr;
    state->elapsed += step;
    SetOutputValue(node, 0, state->elapsed);
    return state;
}

// Counts the time since its start while not paused.
class Timer : public BehaviourClass {
public:
    int Activate(NodeInstance* node, int pin) override
    {
        if (pin != kTimerStart) {
            TimerControl<TimerState>(node, pin);
            return 0;
        }
        if (auto* state = static_cast<TimerState*>(node->AllocStateData(sizeof(TimerState)))) *state = {};
        node->SetActive(true);
        FireNodeOutput(node, 0);
        return 0;
    }
    void Update(NodeInstance* node, float step) override { AdvanceTimer<TimerState>(node, step); }
    void Release(NodeInstance*) override {}
};

// A timer that also fires output 4 at its rate: once per 1 / rate of time.
class ActivationTimer : public BehaviourClass {
public:
    int Activate(NodeInstance* node, int pin) override
    {
        if (pin != kTimerStart) {
            TimerControl<ActivationTimerState>(node, pin);
            return 0;
        }
        auto* state = static_cast<ActivationTimerState*>(node->AllocStateData(sizeof(ActivationTimerState)));
        if (state) {
            *state = {};
            // A negative rate (or NaN) leaves the timer stopped; rate 0 never
            // ticks.
            const float rate = InputValue<float>(node, 0);
            if (rate >= 0) {
                state->interval = 1 / rate;
                node->SetActive(true);
            }
        }
        FireNodeOutput(node, 0);
        return 0;
    }
    void Update(NodeInstance* node, float step) override
    {
        auto* state = AdvanceTimer<ActivationTimerState>(node, step);
        if (!state) return;
        state->phase += step;
        for (int ticks = 0; state->interval <= state->phase; ++ticks) {
            if (ticks == kMaxTicksPerUpdate) {
                // An infinite rate has interval 0: nothing is left over.
                state->phase = state->interval > 0 ? std::fmod(state->phase, state->interval) : 0;
                break;
            }
            state->phase -= state->interval;
            FireNodeOutput(node, 4);
        }
    }
    void Release(NodeInstance*) override {}
};

struct DelayState {
    float elapsed;
    float delay;
};

enum DelayPin { kDelayStart = 0, kDelayCancel = 1 };

// Output 0 fires once the delay has passed; value output 0 is true while
// waiting.
class Delay : public BehaviourClass {
public:
    int Activate(NodeInstance* node, int pin) override
    {
        if (pin == kDelayStart) {
            auto* state = static_cast<DelayState*>(node->AllocStateData(sizeof(DelayState)));
            if (!state) return 0;
            const float delay = InputValue<float>(node, 0);
            *state = {0, delay < 0 ? 0 : delay};
            SetBoolOutput(node, 0, true);
            node->SetActive(true);
        } else if (pin == kDelayCancel) {
            FireNodeOutput(node, 1);
            SetBoolOutput(node, 0, false);
            node->SetActive(false);
        }
        return 0;
    }
    void Update(NodeInstance* node, float step) override
    {
        auto* state = static_cast<DelayState*>(node->StateData());
        if (!state) {
            node->SetActive(false);
            return;
        }
        state->elapsed += step;
        if (state->elapsed >= state->delay) {
            FireNodeOutput(node, 0);
            SetBoolOutput(node, 0, false);
            node->SetActive(false);
        }
    }
    void Release(NodeInstance*) override {}
};

const NativeFunctionEntry kFunctions[] = {
    {0x128EB0, "GetTime__Time", kTypeTime, {}, LeaveResultUnchanged},
};

const BehaviourClassEntry kClasses[] = {
    {0x129B66, "Timer", 4, 4, {}, {kTypeTime}, CreateNativeClass<Timer>},
    {0x128B38, "ActivationTimer", 4, 5, {kTypeFloat}, {kTypeTime}, CreateNativeClass<ActivationTimer>},
    {0x129D14, "Delay", 2, 2, {kTypeTime}, {kTypeBool}, CreateNativeClass<Delay>},
};

NativeFunction* g_functionSlots[std::size(kFunctions)];
BehaviourClass* g_classSlots[std::size(kClasses)];
NativeLibrary g_library(kTimeLibraryId, "time", "TimeModule", kFunctions, g_functionSlots, kClasses, g_classSlots);

} // namespace timelib
} // namespace

bool RegisterTimeModule() { return timelib::g_library.RegisterModule(); }
void BindTimeLibrary() { timelib::g_library.Bind(); }
void UnbindTimeLibrary() { timelib::g_library.Unbind(); }
void UnregisterTimeModule() { timelib::g_library.UnregisterModule(); }

} // namespace YOM
