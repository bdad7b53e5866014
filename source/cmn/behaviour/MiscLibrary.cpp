// The misc library (689): printing texts of scripts and random numbers from
// the program's C run-time generator.
#include "cmn/behaviour/EngineHost.h"
#include "cmn/behaviour/NativeBinding.h"
#include "cmn/behaviour/NativeLibraries.h"
#include "cmn/behaviour/NativeValues.h"
#include "cmn/behaviour/StdTypes.h"
#include "cmn/core/CrtRandom.h"

#include <bit>
#include <cstdint>
#include <iterator>
#include <utility>

namespace YOM {
namespace {
namespace misc {

constexpr int kTextSize = 128;
// The step of the float draw.
constexpr float kRandomFloatStep = std::bit_cast<float>(0x379A6DF1u);

// Writes its text input on the engine's print channel as it stands: the
// text is data, never a format.
class Print : public ActivationOnlyClass {
public:
    int Activate(NodeInstance* node, int pin) override
    {
        if (pin != 0) return 0;
        const void* text = node->Context()->GetInput(node, 0);
        if (text) EnginePrint("%.*s", kTextSize, static_cast<const char*>(text));
        return 0;
    }
};

// Both bounds can come out. The range is counted in 64 bits, so bounds of
// any distance work.
void RandomInt(void** arguments, void* result, int)
{
    std::int64_t low = ArgumentValue<std::int32_t>(arguments, 0);
    std::int64_t high = ArgumentValue<std::int32_t>(arguments, 1);
    if (low >= high) std::swap(low, high);
    WriteResult(result, static_cast<std::int32_t>(low + CrtRand() % (high - low + 1)));
}

// Stays below the higher bound.
void RandomFloat(void** arguments, void* result, int)
{
    const float a = ArgumentValue<float>(arguments, 0);
    const float b = ArgumentValue<float>(arguments, 1);
    const double low = a < b ? a : b;
    const double high = a < b ? b : a;
    WriteResult(result, static_cast<float>(low + (CrtRand() % 54321) * double{kRandomFloatStep} * (high - low)));
}

const NativeFunctionEntry kFunctions[] = {
    {0x562224, "Random_Int_Int__Int", kTypeInt, {kTypeInt, kTypeInt}, RandomInt},
    {0x563DE5, "Random_Float_Float__Float", kTypeFloat, {kTypeFloat, kTypeFloat}, RandomFloat},
};

const BehaviourClassEntry kClasses[] = {
    {0x5638F2, "Print", 1, 1, {kTypeString128}, {}, CreateNativeClass<Print>},
};

NativeFunction* g_functionSlots[std::size(kFunctions)];
BehaviourClass* g_classSlots[std::size(kClasses)];
NativeLibrary g_library(kMiscLibraryId, "misc", "MiscModule", kFunctions, g_functionSlots, kClasses, g_classSlots);

} // namespace misc
} // namespace

bool RegisterMiscModule() { return misc::g_library.RegisterModule(); }
void BindMiscLibrary() { misc::g_library.Bind(); }
void UnbindMiscLibrary() { misc::g_library.Unbind(); }
void UnregisterMiscModule() { misc::g_library.UnregisterModule(); }

} // namespace YOM
