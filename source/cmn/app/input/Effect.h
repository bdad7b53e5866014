// INPUT::EffectParams and INPUT::Effect: a force-feedback effect described by
// a plain record of 26 signed 32-bit fields, and the effect object of the
// device manager's effect slots that plays one on a game controller.
#pragma once

#include "cmn/app/input/LayerAllocation.h"

#include <cstdint>

namespace platform {
class InputEffect;
struct ForceEffect;
}

namespace INPUT {

class GameController;

// Effect kinds; each is also its bit in a controller's effect mask.
enum EffectKind : std::int32_t {
    kEffectConstant = 1,
    kEffectRamp = 2,
    kEffectSquare = 4,
    kEffectSine = 8,
    kEffectTriangle = 16,
    kEffectSawtoothUp = 32,
    kEffectSawtoothDown = 64,
    kEffectSpring = 256,
    kEffectDamper = 512,
    kEffectInertia = 1024,
    kEffectFriction = 2048,
    kEffectCustom = 4096,
};

// Direction coordinates; other values give object offsets only.
enum EffectCoordinates : std::int32_t {
    kEffectCartesian = 1,
    kEffectPolar = 2,
    kEffectSpherical = 3,
};

// Levels run to 10000, times are in microseconds. The six kind values hold
// ramp start and end; periodic magnitude, offset, phase and period; the
// condition's offset, coefficients, saturations and dead band; a custom
// force's sample count, sample period and the 32-bit address of its data.
struct EffectParams {
    std::int32_t      kind = kEffectConstant;
    std::int32_t      gain = 10000;
    std::int32_t      magnitude = 10000;
    std::int32_t      duration = 1000000;
    std::int32_t      unused = 0;
    std::int32_t      samplePeriod = 0;
    std::int32_t      triggerButton = -1;
    std::int32_t      triggerRepeat = -1;
    std::int32_t      coordinates = kEffectCartesian;
    std::int32_t      axisCount = 2;            // a custom force's channel count
    std::int32_t      axes[3] = {0, 1, 2};      // 0 X, 1 Y, 2 Z
    std::int32_t      direction[3] = {};
    std::int32_t      attackLevel = 0;
    std::int32_t      attackTime = 0;
    std::int32_t      fadeLevel = 0;
    std::int32_t      fadeTime = 0;
    std::int32_t      kindValues[6] = {};
};
static_assert(sizeof(EffectParams) == 26 * 4);

// The platform's description of the effect of a record: an envelope unless
// both its times are 0, the kind's own values. False for a kind the record
// does not name.
bool DescribeEffect(const EffectParams& params, platform::ForceEffect* effect);
// The effect kinds (as mask bits) of the platform's supported forces.
std::uint32_t EffectMaskOf(std::uint32_t supportedForces);

class Effect : public LayerAllocated {
public:
                      Effect() = default;
    // Takes the effect off its device.
                      ~Effect();
                      Effect(const Effect&) = delete;
    Effect&           operator=(const Effect&) = delete;

    // Starts the effect once; a device that lost its acquisition is acquired
    // again and asked once more.
    bool              Start();
    void              Stop();
    bool              IsPlaying() const;
    // Copies the record out when given a destination.
    void              GetParams(EffectParams* params) const;
    // Makes the device's effect anew from the record; an effect that was
    // playing plays on. False when the device cannot make it.
    bool              SetParams(const EffectParams& params);
    // Takes the slot for the owner and makes the effect.
    void              Init(GameController& owner, const EffectParams& params);
    // Gives the slot back and takes the effect off the device.
    void              ReleaseSlot();
    bool              IsInUse() const { return inUse_; }
    GameController*   GetOwner() const { return owner_; }

private:
    void              ReleaseDeviceEffect();

    EffectParams      params_;
    GameController*   owner_ = nullptr;
    bool              playing_ = false;
    bool              inUse_ = false;
    platform::InputEffect* effect_ = nullptr;
};

} // namespace INPUT
