// Force-feedback effects of the device layer.
#include "cmn/app/input/Effect.h"

#include "cmn/app/input/Device.h"
#include "cmn/core/Ptr32.h"
#include "platform/input/Input.h"

#include <algorithm>
#include <iterator>

namespace INPUT {

namespace {

// One row for each of the twelve effect kinds, pairing its mask bit with the platform's force
// kind; EffectMaskOf reads it one way and DescribeEffect the other.
constexpr struct {
    std::int32_t code;
    platform::ForceKind kind;
} kForceKinds[] = {
    {kEffectConstant, platform::ForceKind::Constant},   {kEffectRamp, platform::ForceKind::Ramp},
    {kEffectSquare, platform::ForceKind::Square},       {kEffectSine, platform::ForceKind::Sine},
    {kEffectTriangle, platform::ForceKind::Triangle},   {kEffectSawtoothUp, platform::ForceKind::SawtoothUp},
    {kEffectSawtoothDown, platform::ForceKind::SawtoothDown}, {kEffectSpring, platform::ForceKind::Spring},
    {kEffectDamper, platform::ForceKind::Damper},       {kEffectInertia, platform::ForceKind::Inertia},
    {kEffectFriction, platform::ForceKind::Friction},   {kEffectCustom, platform::ForceKind::Custom},
};

// The answers that an acquisition of the device may cure.
bool NeedsAcquiring(platform::InputResult result)
{
    // Only these three results lead Start to acquire the device and try again.
    return result == platform::InputResult::InputLost || result == platform::InputResult::NotAcquired ||
           result == platform::InputResult::NotExclusive;
}

platform::InputDevice* PlatformDeviceOf(GameController* owner)
{
    return owner ? owner->GetPlatformDevice() : nullptr;
}

} // namespace

std::uint32_t EffectMaskOf(std::uint32_t supportedForces)
{
    std::uint32_t mask = 0;
    for (const auto& k : kForceKinds) {
        // Example: a platform mask with the sine and spring bits gives 8 | 256 = 264.
        if (supportedForces & platform::ForceKindBit(k.kind)) mask |= static_cast<std::uint32_t>(k.code);
    }
    return mask;
}

bool DescribeEffect(const EffectParams& params, platform::ForceEffect* effect)
{
    // The kind must equal one code exactly, so a kind combining bits, such as 3, is refused and
    // the destination is left unchanged.
    const auto known = std::find_if(std::begin(kForceKinds), std::end(kForceKinds),
                                    [&params](const auto& k) { return k.code == params.kind; });
    if (known == std::end(kForceKinds)) return false;
    *effect = {};
    effect->kind = known->kind;
    switch (params.coordinates) {
    case kEffectCartesian: effect->coordinates = platform::ForceCoordinates::Cartesian; break;
    case kEffectPolar: effect->coordinates = platform::ForceCoordinates::Polar; break;
    case kEffectSpherical: effect->coordinates = platform::ForceCoordinates::Spherical; break;
    // Any coordinates value other than 1 to 3, zero included, gives object offsets.
    default: effect->coordinates = platform::ForceCoordinates::ObjectOffsets; break;
    }
    effect->duration = static_cast<std::uint32_t>(params.duration);
    effect->samplePeriod = static_cast<std::uint32_t>(params.samplePeriod);
    // Negative gains become 0 and negative trigger buttons -1; the other fields are cast as they
    // stand.
    effect->gain = static_cast<std::uint32_t>(std::max(params.gain, 0));
    effect->triggerButton = params.triggerButton < 0 ? -1 : params.triggerButton;
    effect->triggerRepeat = static_cast<std::uint32_t>(params.triggerRepeat);
    // The count is clamped to 0..3, but all three axes and directions are copied whatever it says.
    effect->axisCount = std::clamp(params.axisCount, 0, 3);
    for (int a = 0; a < 3; ++a) {
        effect->axes[a] = params.axes[a];
        effect->direction[a] = params.direction[a];
    }
    // Levels alone make no envelope: with both times 0 the attack and fade levels are dropped.
    effect->hasEnvelope = params.attackTime != 0 || params.fadeTime != 0;
    if (effect->hasEnvelope) {
        effect->attackLevel = static_cast<std::uint32_t>(params.attackLevel);
        effect->attackTime = static_cast<std::uint32_t>(params.attackTime);
        effect->fadeLevel = static_cast<std::uint32_t>(params.fadeLevel);
        effect->fadeTime = static_cast<std::uint32_t>(params.fadeTime);
    }
    const std::int32_t* v = params.kindValues;
    switch (params.kind) {
    // The constant force takes the record's magnitude field, not the kind values.
    case kEffectConstant: effect->magnitude = params.magnitude; break;
    case kEffectRamp:
        effect->rampStart = v[0];
        effect->rampEnd = v[1];
        break;
    case kEffectSquare: case kEffectSine: case kEffectTriangle: case kEffectSawtoothUp: case kEffectSawtoothDown:
        effect->periodic = {v[0], v[1], v[2], static_cast<std::uint32_t>(v[3])};
        break;
    case kEffectSpring: case kEffectDamper: case kEffectInertia: case kEffectFriction:
        effect->condition = {v[0], v[1], v[2], static_cast<std::uint32_t>(v[3]), static_cast<std::uint32_t>(v[4]), v[5]};
        break;
    // Only the custom kind reaches here, since the lookup above already refused codes outside the
    // table.
    default: {
        Ptr32<const std::int32_t> data;
        // v[2] holds the 32-bit address of the samples, turned back into a pointer through Ptr32;
        // the channel count is the clamped axis count.
        data.SetRaw(static_cast<std::uint32_t>(v[2]));
        effect->custom = {effect->axisCount, static_cast<std::uint32_t>(v[1]), v[0], data.Get()};
        break;
    }
    }
    return true;
}

Effect::~Effect()
{
    ReleaseDeviceEffect();
}

void Effect::ReleaseDeviceEffect()
{
    // The device effect is deleted without a Stop here; SetParams stops a playing one before
    // calling this.
    delete effect_;
    effect_ = nullptr;
    playing_ = false;
}

bool Effect::Start()
{
    if (!effect_) return false;
    platform::InputResult result = effect_->Start();
    // Only one retry, and only when acquiring returns kDeviceOk; any other outcome reports false
    // and leaves playing_ as it was.
    if (NeedsAcquiring(result) && owner_ && owner_->Acquire() == kDeviceOk) result = effect_->Start();
    if (result != platform::InputResult::Ok) return false;
    playing_ = true;
    return true;
}

void Effect::Stop()
{
    // playing_ is cleared only if the device still reports the effect playing.
    if (effect_ && effect_->IsPlaying()) {
        effect_->Stop();
        playing_ = false;
    }
}

bool Effect::IsPlaying() const
{
    return effect_ && effect_->IsPlaying();
}

void Effect::GetParams(EffectParams* params) const
{
    if (params) *params = params_;
}

bool Effect::SetParams(const EffectParams& params)
{
    // The record is stored before anything can fail, so GetParams returns it even when the device
    // effect is not made.
    params_ = params;
    // Whether to restart is read before the old effect is released, since release clears the
    // playing state.
    const bool wasPlaying = IsPlaying();
    if (effect_) {
        if (wasPlaying) effect_->Stop();
        ReleaseDeviceEffect();
    }
    platform::ForceEffect description;
    platform::InputDevice* device = PlatformDeviceOf(owner_);
    // Without an owner's device, or for a kind DescribeEffect refuses, no device effect is made
    // and an effect that was playing stays stopped.
    if (!device || !DescribeEffect(params, &description) ||
        device->CreateEffect(description, &effect_) != platform::InputResult::Ok)
        return false;
    // The restart's result is not passed on; true means only that the device effect was made.
    if (wasPlaying) Start();
    return true;
}

void Effect::Init(GameController& owner, const EffectParams& params)
{
    // The owner is set first because SetParams finds the platform device through it; the slot
    // counts as in use even if the effect cannot be made.
    owner_ = &owner;
    inUse_ = true;
    SetParams(params);
}

void Effect::ReleaseSlot()
{
    // A released slot has no device effect and no owner; its stored record stays until the next
    // Init.
    ReleaseDeviceEffect();
    owner_ = nullptr;
    inUse_ = false;
}

} // namespace INPUT
