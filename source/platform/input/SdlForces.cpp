// Force-feedback effects over SDL: haptic effects where the device has a
// haptic interface, else the strength of an effect played as rumble.
// Square waves, custom forces and effects started by a trigger button have no
// form in SDL and are not supported.
#include "platform/input/SdlInput.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace platform {

namespace {

// The full scale of the game's levels, magnitudes, coefficients and gain.
constexpr std::int64_t kFullForce = 10000;

struct HapticKind {
    unsigned bit;
    ForceKind kind;
};
// Square and custom forces have no row, so HapticForces never reports them.
constexpr HapticKind kHapticKinds[] = {
    {SDL_HAPTIC_CONSTANT, ForceKind::Constant},       {SDL_HAPTIC_RAMP, ForceKind::Ramp},
    {SDL_HAPTIC_SINE, ForceKind::Sine},               {SDL_HAPTIC_TRIANGLE, ForceKind::Triangle},
    {SDL_HAPTIC_SAWTOOTHUP, ForceKind::SawtoothUp},   {SDL_HAPTIC_SAWTOOTHDOWN, ForceKind::SawtoothDown},
    {SDL_HAPTIC_SPRING, ForceKind::Spring},           {SDL_HAPTIC_DAMPER, ForceKind::Damper},
    {SDL_HAPTIC_INERTIA, ForceKind::Inertia},         {SDL_HAPTIC_FRICTION, ForceKind::Friction},
};

// Times are truncated, not rounded: 1999 µs gives 1 ms and 999 µs gives 0.
Uint32 Milliseconds(std::uint32_t microseconds)
{
    return microseconds == kForceInfinite ? SDL_HAPTIC_INFINITY : microseconds / 1000;
}

// For SDL's 16-bit fields, longer times stop at 65535 ms, and so does an infinite one, whose SDL
// value is larger.
Uint16 ShortMilliseconds(std::uint32_t microseconds)
{
    return static_cast<Uint16>(std::min<std::uint32_t>(Milliseconds(microseconds), 0xFFFF));
}

// A signed level of -10000..10000, scaled by the effect's gain.
Sint16 SignedLevel(std::int32_t level, std::uint32_t gain)
{
    // A gain above 10000 counts as 10000. For example, level 5000 at gain 5000 scales to 2500,
    // then 2500 * 32767 / 10000 = 8191. Levels beyond ±10000 end clamped at ±32767.
    const std::int64_t scaled = static_cast<std::int64_t>(level) * std::min<std::int64_t>(gain, kFullForce) / kFullForce;
    return static_cast<Sint16>(std::clamp<std::int64_t>(scaled * 32767 / kFullForce, -32767, 32767));
}

// An unsigned level of 0..10000 onto 0..maximum.
Uint16 UnsignedLevel(std::uint32_t level, std::int64_t maximum)
{
    // Levels above 10000 count as 10000. With a maximum of 32767, level 5000 gives 16383.
    return static_cast<Uint16>(std::min<std::int64_t>(level, kFullForce) * maximum / kFullForce);
}

SDL_HapticDirection Direction(const ForceEffect& effect)
{
    SDL_HapticDirection direction = {};
    switch (effect.coordinates) {
    case ForceCoordinates::Polar: direction.type = SDL_HAPTIC_POLAR; break;
    case ForceCoordinates::Spherical: direction.type = SDL_HAPTIC_SPHERICAL; break;
    case ForceCoordinates::Cartesian: direction.type = SDL_HAPTIC_CARTESIAN; break;
    // The effect's direction values are not read here.
    case ForceCoordinates::ObjectOffsets:
        // Along the first axis of the effect.
        direction.type = SDL_HAPTIC_CARTESIAN;
        direction.dir[0] = 1;
        return direction;
    }
    // The three values go to SDL unscaled, in the order given.
    std::copy(std::begin(effect.direction), std::end(effect.direction), direction.dir);
    return direction;
}

// The fields every kind of SDL effect shares.
template <class Record>
void FillCommon(Record& record, Uint16 type, const ForceEffect& effect)
{
    record.type = type;
    record.direction = Direction(effect);
    record.length = Milliseconds(effect.duration);
    record.interval = ShortMilliseconds(effect.triggerRepeat);
}

template <class Record>
void FillEnvelope(Record& record, const ForceEffect& effect)
{
    // Without an envelope the fields keep the zeros HapticRecord cleared them to.
    if (!effect.hasEnvelope) return;
    record.attack_length = ShortMilliseconds(effect.attackTime);
    record.attack_level = UnsignedLevel(effect.attackLevel, 32767);
    record.fade_length = ShortMilliseconds(effect.fadeTime);
    record.fade_level = UnsignedLevel(effect.fadeLevel, 32767);
}

// SDL's effect type of a kind, which is also its capability bit; 0 for none.
Uint16 HapticType(ForceKind kind)
{
    // Square and Custom yield 0, but HapticRecord refuses them before the type is used.
    for (const HapticKind& k : kHapticKinds) {
        if (k.kind == kind) return static_cast<Uint16>(k.bit);
    }
    return 0;
}

// False when SDL has no form for the effect.
bool HapticRecord(const ForceEffect& effect, SDL_HapticEffect* record)
{
    *record = {};
    const std::uint32_t gain = effect.gain;
    const Uint16 type = HapticType(effect.kind);
    switch (effect.kind) {
    case ForceKind::Constant:
        FillCommon(record->constant, type, effect);
        FillEnvelope(record->constant, effect);
        record->constant.level = SignedLevel(effect.magnitude, gain);
        return true;
    case ForceKind::Ramp:
        FillCommon(record->ramp, type, effect);
        FillEnvelope(record->ramp, effect);
        record->ramp.start = SignedLevel(effect.rampStart, gain);
        record->ramp.end = SignedLevel(effect.rampEnd, gain);
        return true;
    case ForceKind::Sine:
    case ForceKind::Triangle:
    case ForceKind::SawtoothUp:
    case ForceKind::SawtoothDown:
        FillCommon(record->periodic, type, effect);
        FillEnvelope(record->periodic, effect);
        record->periodic.period = ShortMilliseconds(effect.periodic.period);
        record->periodic.magnitude = SignedLevel(effect.periodic.magnitude, gain);
        record->periodic.offset = SignedLevel(effect.periodic.offset, gain);
        // Both sides count the phase in hundredths of a degree. A negative phase is clamped to 0,
        // not wrapped, so -9000 becomes 0.
        record->periodic.phase = static_cast<Uint16>(std::clamp(effect.periodic.phase, 0, 35999));
        return true;
    case ForceKind::Spring:
    case ForceKind::Damper:
    case ForceKind::Inertia:
    case ForceKind::Friction:
        FillCommon(record->condition, type, effect);
        // The one condition applies to every axis.
        for (int a = 0; a < 3; ++a) {
            // Saturations and the dead band map onto 0..65535 without the gain; a negative dead
            // band counts as 0. Only the coefficients take the gain.
            record->condition.right_sat[a] = UnsignedLevel(effect.condition.positiveSaturation, 0xFFFF);
            record->condition.left_sat[a] = UnsignedLevel(effect.condition.negativeSaturation, 0xFFFF);
            record->condition.right_coeff[a] = SignedLevel(effect.condition.positiveCoefficient, gain);
            record->condition.left_coeff[a] = SignedLevel(effect.condition.negativeCoefficient, gain);
            record->condition.deadband[a] =
                UnsignedLevel(static_cast<std::uint32_t>(std::max(effect.condition.deadBand, 0)), 0xFFFF);
            // Passing full force as the gain keeps the centre from moving when the gain changes.
            record->condition.center[a] = SignedLevel(effect.condition.offset, kFullForce);
        }
        return true;
    case ForceKind::Square:
    case ForceKind::Custom: return false;
    }
    // This is reached only with a kind outside the enum.
    return false;
}

// When an effect was started and for how long it plays.
class PlayTime {
public:
    // The length is in milliseconds, or SDL_HAPTIC_INFINITY.
    explicit PlayTime(Uint32 length) : length_(length) {}

    void Start()
    {
        startedAt_ = SDL_GetTicks();
        started_ = true;
    }
    void Stop() { started_ = false; }
    bool IsStarted() const { return started_; }
    bool IsRunning() const
    {
        // Unsigned subtraction stays correct when the tick counter wraps. For example, started at
        // 1000 with length 500, the effect runs until tick 1500.
        return started_ && (length_ == SDL_HAPTIC_INFINITY || SDL_GetTicks() - startedAt_ < length_);
    }
    Uint32 Length() const { return length_; }

private:
    Uint32 length_;
    Uint32 startedAt_ = 0;
    bool started_ = false;
};

class SdlHapticEffect : public InputEffect {
public:
    SdlHapticEffect(SDL_Haptic* haptic, int id, Uint32 length) : haptic_(haptic), id_(id), time_(length) {}
    // This frees the effect's id on the device, so the effect must be destroyed before its
    // SDL_Haptic is closed.
    ~SdlHapticEffect() override { SDL_HapticDestroyEffect(haptic_, id_); }

    InputResult Start() override
    {
        // The effect plays once per start.
        if (SDL_HapticRunEffect(haptic_, id_, 1) != 0) return InputResult::Failed;
        time_.Start();
        return InputResult::Ok;
    }

    InputResult Stop() override
    {
        // The play time is cleared even when SDL's stop fails.
        time_.Stop();
        return SDL_HapticStopEffect(haptic_, id_) == 0 ? InputResult::Ok : InputResult::Failed;
    }

    // Devices that cannot tell play for the effect's length.
    bool IsPlaying() override
    {
        // SDL reports 1 while playing; 0 and error results both count as not playing.
        if (SDL_HapticQuery(haptic_) & SDL_HAPTIC_STATUS) return SDL_HapticGetEffectStatus(haptic_, id_) == 1;
        return time_.IsRunning();
    }

private:
    SDL_Haptic*       haptic_;
    int               id_;
    PlayTime          time_;
};

// The strongest force of an effect, 0..10000 after its gain.
std::int64_t Strength(const ForceEffect& effect)
{
    // For periodic kinds, magnitude plus offset is the peak. For example, magnitude 6000 and
    // offset 3000 at gain 5000 give 9000 * 5000 / 10000 = 4500.
    std::int64_t level = 0;
    switch (effect.kind) {
    case ForceKind::Constant: level = std::abs(effect.magnitude); break;
    case ForceKind::Ramp: level = std::max(std::abs(effect.rampStart), std::abs(effect.rampEnd)); break;
    default: level = std::abs(effect.periodic.magnitude) + std::abs(effect.periodic.offset); break;
    }
    return std::min(level, kFullForce) * std::min<std::int64_t>(effect.gain, kFullForce) / kFullForce;
}

class SdlRumbleEffect : public InputEffect {
public:
    SdlRumbleEffect(SDL_Joystick* joystick, Uint16 strength, Uint32 length)
        : joystick_(joystick), strength_(strength), time_(length)
    {
    }
    ~SdlRumbleEffect() override
    {
        // An effect never started, or already stopped, sends nothing to the joystick when
        // destroyed.
        if (time_.IsStarted()) Stop();
    }

    // Rumble lasts at most 65535 ms a start.
    InputResult Start() override
    {
        // IsPlaying still follows the full length, even when the rumble is cut at 65535 ms.
        const Uint32 length = std::min<Uint32>(time_.Length(), 0xFFFF);
        // Both motors get the same strength.
        if (SDL_JoystickRumble(joystick_, strength_, strength_, length) != 0) return InputResult::Failed;
        time_.Start();
        return InputResult::Ok;
    }

    InputResult Stop() override
    {
        time_.Stop();
        // A rumble with zero strength and length ends the current one.
        return SDL_JoystickRumble(joystick_, 0, 0, 0) == 0 ? InputResult::Ok : InputResult::Failed;
    }

    bool IsPlaying() override { return time_.IsRunning(); }

private:
    SDL_Joystick*     joystick_;
    Uint16            strength_;
    PlayTime          time_;
};

} // namespace

std::uint32_t HapticForces(SDL_Haptic* haptic)
{
    // SDL_HapticQuery returns a mask of the effect bits the device supports, which the table maps
    // to ForceKindBit bits.
    const unsigned supported = SDL_HapticQuery(haptic);
    std::uint32_t forces = 0;
    for (const HapticKind& k : kHapticKinds) {
        if (supported & k.bit) forces |= ForceKindBit(k.kind);
    }
    return forces;
}

InputResult CreateHapticEffect(SDL_Haptic* haptic, const ForceEffect& effect, InputEffect** created)
{
    *created = nullptr;
    SDL_HapticEffect record;
    // Trigger-button effects are refused before any SDL call. *created stays null on every
    // failure.
    if (effect.triggerButton >= 0 || !HapticRecord(effect, &record)) return InputResult::Unsupported;
    const int id = SDL_HapticNewEffect(haptic, &record);
    if (id < 0) return InputResult::Failed;
    *created = new SdlHapticEffect(haptic, id, Milliseconds(effect.duration));
    return InputResult::Ok;
}

InputResult CreateRumbleEffect(SDL_Joystick* joystick, const ForceEffect& effect, InputEffect** created)
{
    *created = nullptr;
    if (effect.triggerButton >= 0 || !(kRumbleForces & ForceKindBit(effect.kind))) return InputResult::Unsupported;
    // 0..10000 onto 0..65535: a strength of 4500 gives 4500 * 65535 / 10000 = 29490.
    const auto strength = static_cast<Uint16>(Strength(effect) * 0xFFFF / kFullForce);
    *created = new SdlRumbleEffect(joystick, strength, Milliseconds(effect.duration));
    return InputResult::Ok;
}

} // namespace platform
