// Device slots, their controller reads and the slot factory.
#include "cmn/app/input/DeviceSlot.h"

#include "cmn/app/input/ControllerProfile.h"
#include "cmn/app/input/Device.h"
#include "cmn/app/input/Effect.h"
#include "cmn/core/TickTimer.h"

#include <algorithm>
#include <new>

namespace INPUT {

namespace {

// Shared by CreateInstance, Instance and DestroyInstance; null until the first CreateInstance and
// again after DestroyInstance.
DeviceSlotFactory* g_slotFactory = nullptr;

// The main axes read from their centre out, the full swing on either side.
float MainAxisSide(std::int32_t value, bool high, float deadZone)
{
    constexpr float kMainCentre = 32767.5f;
    // c is how far the value lies past the centre on the asked side, so a value on the other side
    // gives a negative c and reads 0 below. With a dead zone of 0.2 the cut-off is about 6553.5:
    // 65535 high gives c 32767.5, truncated to 32767 and read as 1.0, while 40000 high gives
    // 7232.5, kept as 7232/32767, about 0.22.
    const float c = high ? static_cast<float>(value) - kMainCentre : kMainCentre - static_cast<float>(value);
    if (c <= deadZone * kMainCentre) return 0.0f;
    return static_cast<float>(static_cast<std::int32_t>(c)) / 32767.0f;
}

// The halves of the other axes: 0..32767 is the low one, 32768..65535 the
// high one; a value outside the half reads 0.
float AxisHalf(std::int32_t value, bool high, float deadZone)
{
    if (!high) {
        if (value < 0 || value > 32767) return 0.0f;
        // The low half reads downward from 32768: 0 gives 1.0 and 32767 gives 1/32768. With a dead
        // zone of 0.25 the cut-off is 8192, so 24576 (c exactly 8192) still reads 0.
        const float c = static_cast<float>(32768 - value);
        return c > deadZone * 32768.0f ? c / 32768.0f : 0.0f;
    }
    if (value < 32768 || value > 65535) return 0.0f;
    // The high half spans 32767 steps from 32768, so 65535 reads exactly 1.0.
    const float c = static_cast<float>(value - 32768);
    return c > deadZone * 32767.0f ? c / 32767.0f : 0.0f;
}

// A hat's four directions; the diagonals read as the direction clockwise
// after them, and values above 31500 (the centred value among them) as none.
float HatDirection(std::uint32_t value, std::int32_t kind)
{
    std::int32_t direction = -1;
    // Traced: 0 to 4499 is up, 4500 to 13500 right, 13501 to 22499 down, 22500 to 31500 left;
    // anything larger leaves direction at -1.
    if (value < 4500)
        direction = kEntryHatUp;
    else if (value <= 13500)
        direction = kEntryHatRight;
    else if (value < 22500)
        direction = kEntryHatDown;
    else if (value <= 31500)
        direction = kEntryHatLeft;
    return direction == kind ? 1.0f : 0.0f;
}

// The axes of triple 0 are the controller's X, Y and Z; of triple 1 its
// rotations; there are no others.
const std::int32_t* Triple(const ControllerState& state, std::int32_t source)
{
    // Any source other than 0 or 1 gives null, which the callers read as 0.
    return source == 0 ? state.axes : source == 1 ? state.rotations : nullptr;
}

} // namespace

float ReadPadEntry(const ControllerState& state, const ProfileEntry& entry, float deadZone)
{
    const std::int32_t kind = entry.kind;
    const std::int32_t source = entry.source;
    // Odd kinds read the high side of their axis and even kinds the low side.
    const bool high = kind % 2 == 1;
    switch (kind) {
    case kEntryButtonAnalogue:
    case kEntryButton: {
        // Button, hat and slider sources are checked against the controller's counts; out of range
        // reads 0.
        if (source < 0 || source >= kControllerButtonCount) return 0.0f;
        const std::int32_t button = state.buttons[source];
        if (kind == kEntryButton) return button ? 1.0f : 0.0f;
        // Analogue buttons scale their raw value by 1/128, so 64 reads 0.5 and 128 reads 1.0.
        return static_cast<float>(button) / 128.0f;
    }
    case kEntryMainXLow:
    case kEntryMainXHigh:
    case kEntryMainYLow:
    case kEntryMainYHigh: {
        const std::int32_t* triple = Triple(state, source);
        // Kinds before kEntryMainYLow take the triple's first axis, the rest its second.
        return triple ? MainAxisSide(triple[kind < kEntryMainYLow ? 0 : 1], high, deadZone) : 0.0f;
    }
    case kEntryZLow: case kEntryZHigh: case kEntryYLow: case kEntryYHigh: case kEntryXLow: case kEntryXHigh: {
        // The offset from kEntryZLow, halved, picks the index: offsets 0 and 1 read index 2, 2 and
        // 3 index 1, 4 and 5 index 0.
        const std::int32_t* triple = Triple(state, source);
        // Z, Y and X in kind order.
        return triple ? AxisHalf(triple[2 - (kind - kEntryZLow) / 2], high, deadZone) : 0.0f;
    }
    case kEntryZRotationLow: case kEntryZRotationHigh: case kEntryYRotationLow:
    case kEntryYRotationHigh: case kEntryXRotationLow: case kEntryXRotationHigh:
        // Rotation halves ignore the entry's source and always read the rotation triple, with the
        // same index rule as the plain halves.
        return AxisHalf(state.rotations[2 - (kind - kEntryZRotationLow) / 2], high, deadZone);
    case kEntryHatLeft: case kEntryHatRight: case kEntryHatUp: case kEntryHatDown:
        if (source < 0 || source >= kControllerHatCount) return 0.0f;
        return HatDirection(state.hats[source], kind);
    case kEntrySliderLow:
    case kEntrySliderHigh:
        if (source < 0 || source >= kControllerSliderCount) return 0.0f;
        // Sliders choose their side by comparing with kEntrySliderHigh rather than by the kind's
        // parity.
        return AxisHalf(state.sliders[source], kind == kEntrySliderHigh, deadZone);
    default:
        // Unknown kinds read 0, which ReadControlValue treats as no input.
        return 0.0f;
    }
}

void RumbleTimer::Start(std::uint32_t durationMs)
{
    // Without a device or a current effect nothing starts and the recorded duration is left as it
    // was.
    Effect* effect = device_ ? device_->CurrentEffect() : nullptr;
    if (!effect) return;
    if (effect->IsPlaying()) effect->Stop();
    EffectParams params;
    // The effect's own record is read back and set again, which makes its device effect anew
    // before it is started.
    effect->GetParams(&params);
    effect->SetParams(params);
    effect->Start();
    // Start's result is not checked; the timer runs from here either way.
    startTick_ = GetTimerTicks();
    duration_ = durationMs;
}

void RumbleTimer::Update()
{
    const int rate = GetTimerRate();
    if (!device_ || duration_ == 0 || rate <= 0) return;
    // Ticks since Start become milliseconds: at a rate of 1000 ticks a second, 250 ticks give 250
    // ms, short of a 300 ms duration, so the effect plays on.
    const std::uint64_t elapsedMs = static_cast<std::uint64_t>(GetTimerTicks() - startTick_) * 1000 / rate;
    if (elapsedMs < duration_) return;
    if (Effect* effect = device_->CurrentEffect()) effect->Stop();
    // A zero duration marks the timer idle, so later updates return at once until the next Start.
    duration_ = 0;
    startTick_ = 0;
}

// Every slot with a device gets a rumble timer, keyboards included; a failed allocation leaves it
// null, which Update checks.
DeviceSlot::DeviceSlot(int index, Device* device, bool isPad)
    : index_(index), device_(device), isPad_(isPad), rumble_(device ? new (std::nothrow) RumbleTimer(device) : nullptr)
{
}

DeviceSlot::~DeviceSlot() = default;

void DeviceSlot::Update(std::int32_t stamp)
{
    fresh_ = true;
    // For the first kWarmUpTicks updates the slot is marked fresh but its frame is not rebuilt, so
    // it keeps what it held, zero for a new slot.
    if (warmUp_ < kWarmUpTicks) {
        ++warmUp_;
        return;
    }
    // Each logical control is read through the profile and packed by ControlByte; GetControl
    // unpacks the same byte with ControlValue.
    for (int control = 0; control < kControlCount; ++control) frame_.controls[control] = ControlByte(ReadControlValue(control));
    frame_.stamp = stamp;
    // The rumble timer only ticks after warm-up, together with the frame.
    if (rumble_) rumble_->Update();
}

std::int32_t DeviceSlot::SendCommand(const std::int32_t*)
{
    return 0;
}

const RawFrame& DeviceSlot::TakeRawFrame()
{
    // The reference is to the slot's own frame, so a caller keeping it sees later updates;
    // InputSystem::Tick copies it instead.
    fresh_ = false;
    return frame_;
}

void DeviceSlot::StoreRawFrame(const RawFrame& frame)
{
    frame_ = frame;
    fresh_ = true;
}

float DeviceSlot::ReadControlValue(int control) const
{
    if (!profile_) return 0.0f;
    // Entries are scanned in profile order and the first non-zero reading wins, so several entries
    // bound to one control act as alternatives; no profile, no matching entry or all-zero readings
    // give 0.
    for (int i = 0; i < profile_->entryCount; ++i) {
        const ProfileEntry& entry = profile_->entries[i];
        if (entry.control != control) continue;
        if (const float value = ReadControl(entry); value != 0.0f) return value;
    }
    return 0.0f;
}

float DeviceSlot::GetControl(int control) const
{
    // Out-of-range controls read 0 rather than indexing past the frame.
    return control >= 0 && control < kControlCount ? ControlValue(frame_.controls[control]) : 0.0f;
}

bool DeviceSlot::GetControlAsBool(int control) const
{
    return control >= 0 && control < kControlCount && frame_.controls[control] != 0;
}

const char* KeyboardSlot::Name() const
{
    // The device is used as set; the factory always builds keyboard slots with one.
    return GetDevice()->GetInstanceName();
}

float KeyboardSlot::ReadControl(const ProfileEntry& entry) const
{
    // The entry's source is the key index handed to the device.
    return GetDevice()->KeyState(entry.source) ? 1.0f : 0.0f;
}

const char* PadSlot::Name() const
{
    return GetDevice()->GetProductName();
}

float PadSlot::ReadControl(const ProfileEntry& entry) const
{
    // The device's state is read as a ControllerState; the dead zone needs a profile, which
    // ReadControlValue checks before calling here.
    const auto* state = static_cast<const ControllerState*>(GetDevice()->State());
    return ReadPadEntry(*state, entry, GetProfile()->deadZone);
}

DeviceSlot* DeviceSlotFactory::Create(Device& device, void* memory)
{
    // InputSystem::OccupySlot places the memory by this same FirstFreeSlot index, with no change
    // to the used flags in between, so index and memory agree.
    const int index = FirstFreeSlot();
    DeviceSlot* slot = nullptr;
    if (device.GetKind() == kDeviceKeyboard)
        slot = new (memory) KeyboardSlot(index, &device);
    else if (device.GetKind() == kDeviceGameController)
        slot = new (memory) PadSlot(index, &device);
    else
        return nullptr;
    // The index is marked used only once a slot is built; a refused device leaves the flags
    // untouched.
    used_[index] = true;
    return slot;
}

void DeviceSlotFactory::Destroy(DeviceSlot* slot)
{
    if (!slot) return;
    // Only the destructor runs; the memory belongs to the caller and is reused for the next slot
    // at that index.
    used_[slot->GetIndex()] = false;
    slot->~DeviceSlot();
}

int DeviceSlotFactory::SlotSize() const
{
    constexpr std::size_t kAlign = alignof(DeviceSlot);
    const std::size_t size = std::max(sizeof(KeyboardSlot), sizeof(PadSlot));
    // Rounded up to the alignment so consecutive slots in one block stay aligned: a largest size
    // of 100 with alignment 8 gives (107 / 8) * 8 = 104.
    return static_cast<int>((size + kAlign - 1) / kAlign * kAlign);
}

int DeviceSlotFactory::FirstFreeSlot() const
{
    for (int i = 0; i < kSlotCount; ++i) {
        // The lowest free index comes first.
        if (!used_[i]) return i;
    }
    return 0;
}

bool DeviceSlotFactory::IsUsed(int index) const
{
    return index >= 0 && index < kSlotCount && used_[index];
}

DeviceSlotFactory* DeviceSlotFactory::CreateInstance()
{
    // Repeated calls return the same factory; a failed allocation leaves it null and the next call
    // tries again.
    if (!g_slotFactory) g_slotFactory = new (std::nothrow) DeviceSlotFactory();
    return g_slotFactory;
}

DeviceSlotFactory* DeviceSlotFactory::Instance()
{
    return g_slotFactory;
}

void DeviceSlotFactory::DestroyInstance()
{
    // Any later Instance call sees null; slots already built with the factory are not touched.
    delete g_slotFactory;
    g_slotFactory = nullptr;
}

} // namespace INPUT
