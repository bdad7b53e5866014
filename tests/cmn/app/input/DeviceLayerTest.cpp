// The device layer over scripted devices: enumeration, the events of each
// kind of device, re-acquiring, devices that arrive and leave, the full event
// ring, and force-feedback effects.
#include "DeviceLayerFixture.h"

#include "cmn/app/input/Effect.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using INPUT::DeviceEvent;
using platform::InputResult;

class InputDeviceLayer : public DeviceLayerFixture {};

// A nonzero answer keeps a device; game controllers get 0 and are refused.
int RefusePads(INPUT::Device& device, void*, const INPUT::DeviceManagerConfig&)
{
    return device.GetKind() != INPUT::kDeviceGameController;
}

// The second keyboard is skipped, so four devices remain: one keyboard, the mouse and both pads.
// Controller numbers follow attach order, and LastController is the latest pad. The manager leaves
// auto-centre off on the pad.
TEST_F(InputDeviceLayer, EnumerationKeepsOneKeyboardEveryMouseAndEveryController)
{
    const std::uint32_t keyboard = devices.AttachKeyboard("Keyboard");
    devices.AttachKeyboard("Second keyboard");
    const std::uint32_t mouse = devices.AttachMouse();
    const std::uint32_t padA = devices.AttachPad("Pad A");
    const std::uint32_t padB = devices.AttachPad("Pad B");
    INPUT::DeviceManager& m = Start();

    EXPECT_EQ(m.DeviceCount(), 4);
    ASSERT_NE(m.GetKeyboard(), nullptr);
    EXPECT_EQ(m.GetKeyboard()->GetInstance(), keyboard);
    EXPECT_STREQ(m.GetKeyboard()->GetInstanceName(), "Keyboard");
    EXPECT_EQ(m.GetMouse()->GetInstance(), mouse);
    EXPECT_EQ(DeviceOf(padA)->GetControllerNumber(), 0);
    EXPECT_EQ(DeviceOf(padB)->GetControllerNumber(), 1);
    EXPECT_EQ(m.LastController()->GetInstance(), padB);
    EXPECT_STREQ(DeviceOf(padB)->GetProductName(), "Pad B");
    // Controllers answer at their first poll, not at enumeration.
    EXPECT_EQ(m.NextEvent(), nullptr);
    EXPECT_FALSE(devices.DeviceOf(padA).autoCentre);
}

// Only the keyboard stays. The refused pad is closed again, so its open count is back to 0 and no
// controller is recorded.
TEST_F(InputDeviceLayer, RefusedDevicesAreDeletedAgain)
{
    devices.AttachKeyboard();
    const std::uint32_t pad = devices.AttachPad("Pad");
    INPUT::DeviceManager& m = Start(&RefusePads);
    EXPECT_EQ(m.DeviceCount(), 1);
    EXPECT_EQ(m.LastController(), nullptr);
    EXPECT_EQ(devices.DeviceOf(pad).opened, 0);
}

// A failed first read posts nothing. At the first read that succeeds, Connected comes first,
// followed by one event for each part that moved from the zeroed state, six events in all with the
// hat last. A third read with no change is empty.
TEST_F(InputDeviceLayer, ControllerIsConnectedAtItsFirstSuccessfulRead)
{
    const std::uint32_t pad = devices.AttachPad("Pad", 12, 1);
    Start();
    devices.DeviceOf(pad).readResults = {InputResult::Failed};
    EXPECT_TRUE(Update().empty());

    const std::vector<DeviceEvent> first = Update();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0].state, INPUT::kEventConnected);
    EXPECT_EQ(first[0].device, DeviceOf(pad));
    // From the zeroed state, the centred axes, sliders and hat have moved.
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(first[1].type, INPUT::kEventControllerAxes);
    EXPECT_EQ(first[2].type, INPUT::kEventControllerRotations);
    EXPECT_EQ(first[5].type, INPUT::kEventHat);
    EXPECT_TRUE(Update().empty());
}

// Four changes give four events in the order axes, slider, hat, button, with the slider and hat
// events carrying their index. Button 20 lies past the pad's 12 buttons and posts nothing. The
// stored state keeps the new values, and releasing button 3 posts only Released.
TEST_F(InputDeviceLayer, ControllerChangesBecomeEventsOfTheirKind)
{
    const std::uint32_t pad = devices.AttachPad("Pad", 12, 2);
    Start();
    Update();
    platform::JoystickState& state = devices.DeviceOf(pad).joystick;
    state.x = 0;
    state.sliders[1] = 100;
    state.hats[1] = 9000;
    state.buttons[3] = platform::kInputDown;
    state.buttons[20] = platform::kInputDown;   // beyond the pad's 12 buttons
    std::vector<DeviceEvent> events = Update();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, INPUT::kEventControllerAxes);
    EXPECT_EQ(events[1].type, INPUT::kEventSlider);
    EXPECT_EQ(events[1].index, 1);
    EXPECT_EQ(events[2].type, INPUT::kEventHat);
    EXPECT_EQ(events[2].index, 1);
    EXPECT_EQ(events[3].type, INPUT::kEventButton);
    EXPECT_EQ(events[3].index, 3);
    EXPECT_EQ(events[3].state, INPUT::kEventPressed);
    const auto& stored = static_cast<const INPUT::GameController*>(DeviceOf(pad))->GetState();
    EXPECT_EQ(stored.axes[0], 0);
    EXPECT_EQ(stored.buttons[3], INPUT::kButtonDown);
    EXPECT_EQ(stored.hats[1], 9000u);

    state.buttons[3] = 0;
    events = Update();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].state, INPUT::kEventReleased);
}

// A key event carries the virtual key in values[0], the character in values[1] and the modifiers
// in values[2]. Shift alone has no character, and A with Shift held gives 'A' in both fields. A
// release carries character 0. Three key changes in one Update give three events, and the last one
// carries Alt.
TEST_F(InputDeviceLayer, KeyEventsCarryVirtualKeyCharacterAndModifiers)
{
    const std::uint32_t keyboard = devices.AttachKeyboard();
    Start();
    devices.SetKey(keyboard, 42, true);   // left Shift
    std::vector<DeviceEvent> events = Update();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].index, 42);
    EXPECT_EQ(events[0].state, INPUT::kEventPressed);
    EXPECT_EQ(events[0].values[0], 16);
    EXPECT_EQ(events[0].values[1], 0);
    EXPECT_EQ(events[0].values[2], INPUT::kModifierShift);

    devices.SetKey(keyboard, 30, true);   // A
    events = Update();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].values[0], 'A');
    EXPECT_EQ(events[0].values[1], 'A');

    devices.SetKey(keyboard, 30, false);
    devices.SetKey(keyboard, 42, false);
    devices.SetKey(keyboard, 56, true);   // left Alt
    events = Update();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].index, 30);
    EXPECT_EQ(events[0].state, INPUT::kEventReleased);
    EXPECT_EQ(events[0].values[1], 0);
    EXPECT_EQ(events[2].values[2], INPUT::kModifierAlt);
    EXPECT_EQ(INPUT::GetDeviceManager()->GetKeyboard()->KeyState(56), INPUT::kKeyDown);
}

// The first Update posts the motion as one axes event, then the button. The next Update posts
// nothing, yet the stored mouse state still holds 5 and -3.
TEST_F(InputDeviceLayer, MouseReportsMotionOnlyWhenItMoves)
{
    const std::uint32_t mouse = devices.AttachMouse();
    Start();
    devices.DeviceOf(mouse).mouse.x = 5;
    devices.DeviceOf(mouse).mouse.y = -3;
    devices.DeviceOf(mouse).mouse.buttons[1] = platform::kInputDown;
    std::vector<DeviceEvent> events = Update();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, INPUT::kEventMouseAxes);
    EXPECT_EQ(events[1].type, INPUT::kEventButton);
    EXPECT_EQ(events[1].index, 1);

    EXPECT_TRUE(Update().empty());
    const auto* state = static_cast<const INPUT::MouseState*>(INPUT::GetDeviceManager()->GetMouse()->State());
    EXPECT_EQ(state->x, 5);   // the last motion stays
    EXPECT_EQ(state->y, -3);
}

// A read that reports lost input sets off acquiring until it succeeds, three calls here, and that
// Update reports nothing. The key press held throughout is then posted by the next Update.
TEST_F(InputDeviceLayer, LostInputIsAcquiredAgainAndReportsNothing)
{
    const std::uint32_t keyboard = devices.AttachKeyboard();
    Start();
    ScriptedInput::Device& device = devices.DeviceOf(keyboard);
    const int acquiresBefore = device.acquires;
    devices.SetKey(keyboard, 30, true);
    device.readResults = {InputResult::InputLost};
    device.acquireResults = {InputResult::InputLost, InputResult::InputLost, InputResult::Ok};
    EXPECT_TRUE(Update().empty());
    EXPECT_EQ(device.acquires - acquiresBefore, 3);
    EXPECT_EQ(Update().size(), 1u);
}

// The removal event still points at the live device. The device is deleted and closed only at the
// next Update, after which LastController is null.
TEST_F(InputDeviceLayer, PadArrivingLaterIsTakenOnAndLeavingIsReported)
{
    devices.AttachKeyboard();
    Start();
    const std::uint32_t pad = devices.AttachPad("Late pad");
    std::vector<DeviceEvent> events = Update();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].state, INPUT::kEventConnected);
    EXPECT_EQ(events[0].device, DeviceOf(pad));

    devices.Detach(pad);
    events = Update();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].state, INPUT::kEventRemoved);
    // The device lives until the removal has been read.
    EXPECT_EQ(events[0].device, DeviceOf(pad));
    EXPECT_TRUE(Update().empty());
    EXPECT_EQ(DeviceOf(pad), nullptr);
    EXPECT_EQ(devices.DeviceOf(pad).opened, 0);
    EXPECT_EQ(INPUT::GetDeviceManager()->LastController(), nullptr);
}

// A ring of 4 holds 3 events, so keys 16 to 18 fit and 19 is lost. The pad's Connected event did
// not fit either and comes at the next Update.
TEST_F(InputDeviceLayer, FullRingLosesEventsAndTheConnectionIsReportedLater)
{
    const std::uint32_t keyboard = devices.AttachKeyboard();
    devices.AttachPad("Pad");
    Start(nullptr, 0, 4);
    for (int scan : {16, 17, 18, 19}) devices.SetKey(keyboard, scan, true);
    const std::vector<DeviceEvent> first = Update();
    ASSERT_EQ(first.size(), 3u);   // a ring of 4 holds 3
    EXPECT_EQ(first[2].index, 18);
    const std::vector<DeviceEvent> second = Update();
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second[0].state, INPUT::kEventConnected);
}

// Default parameters. DescribesEachKind shows that they describe a constant, Cartesian force with
// no envelope and no trigger button.
INPUT::EffectParams ConstantEffect()
{
    return INPUT::EffectParams{};
}

// With a single effect slot, the first pad to create an effect takes it and the other pad gets
// null, as does a pad without forces. The platform's force bits map onto the layer's kEffect bits.
// SetParams with an attack time replaces the platform effect: the old one is deleted and the new
// one has an envelope and keeps playing. The slot is given back only at the second Update after
// detaching, when the device itself goes.
TEST_F(InputDeviceLayer, ControllersWithForceFeedbackTakeEffectSlots)
{
    const std::uint32_t forces = platform::ForceKindBit(platform::ForceKind::Constant) |
                                 platform::ForceKindBit(platform::ForceKind::Sine);
    const std::uint32_t padA = devices.AttachPad("Rumbler A", 12, 1, forces);
    const std::uint32_t padB = devices.AttachPad("Rumbler B", 12, 1, forces);
    const std::uint32_t plain = devices.AttachPad("Plain");
    Start(nullptr, 1);
    EXPECT_EQ(DeviceOf(padA)->GetEffectMask(), static_cast<std::uint32_t>(INPUT::kEffectConstant | INPUT::kEffectSine));
    EXPECT_EQ(DeviceOf(plain)->CreateEffect(ConstantEffect()), nullptr);

    INPUT::Effect* effect = DeviceOf(padA)->CreateEffect(ConstantEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(DeviceOf(padA)->CurrentEffect(), effect);
    EXPECT_TRUE(effect->IsInUse());
    EXPECT_EQ(DeviceOf(padB)->CreateEffect(ConstantEffect()), nullptr);   // the one slot is taken
    ASSERT_EQ(devices.Effects().size(), 1u);
    EXPECT_FALSE(devices.Effects()[0].description.hasEnvelope);
    EXPECT_EQ(devices.Effects()[0].description.magnitude, 10000);
    EXPECT_EQ(devices.Effects()[0].description.axisCount, 2);

    // A start that finds the device unacquired acquires it and starts again.
    devices.DeviceOf(padA).startResult = InputResult::NotAcquired;
    EXPECT_FALSE(effect->Start());
    devices.DeviceOf(padA).startResult = InputResult::Ok;
    ASSERT_TRUE(effect->Start());
    EXPECT_TRUE(effect->IsPlaying());

    // New parameters make a new effect that plays on.
    INPUT::EffectParams sine = ConstantEffect();
    sine.kind = INPUT::kEffectSine;
    sine.attackTime = 1000;
    ASSERT_TRUE(effect->SetParams(sine));
    ASSERT_EQ(devices.Effects().size(), 2u);
    EXPECT_TRUE(devices.Effects()[0].deleted);
    EXPECT_TRUE(devices.Effects()[1].description.hasEnvelope);
    EXPECT_TRUE(devices.Effects()[1].playing);

    // A controller that leaves gives its slot back.
    devices.Detach(padA);
    Update();
    Update();
    EXPECT_FALSE(effect->IsInUse());
    EXPECT_TRUE(devices.Effects()[1].deleted);
}

// Unset parameters give a constant force of duration 1000000 with no trigger button. For a ramp,
// kindValues[0] and [1] become its start and end, and a fade time adds the envelope. For a spring,
// the six values feed the condition: value 0 becomes offset 10, value 4 negativeSaturation 50 and
// value 5 deadBand 60. Coordinates 9 give object offsets, and kind 3 is refused.
TEST(InputEffectRecord, DescribesEachKindAndTheEnvelope)
{
    INPUT::EffectParams params;
    platform::ForceEffect effect;
    ASSERT_TRUE(INPUT::DescribeEffect(params, &effect));
    EXPECT_EQ(effect.kind, platform::ForceKind::Constant);
    EXPECT_EQ(effect.coordinates, platform::ForceCoordinates::Cartesian);
    EXPECT_EQ(effect.duration, 1000000u);
    EXPECT_EQ(effect.triggerButton, -1);
    EXPECT_FALSE(effect.hasEnvelope);

    params.kind = INPUT::kEffectRamp;
    params.kindValues[0] = -500;
    params.kindValues[1] = 700;
    params.fadeTime = 20;
    params.fadeLevel = 300;
    params.coordinates = INPUT::kEffectPolar;
    ASSERT_TRUE(INPUT::DescribeEffect(params, &effect));
    EXPECT_EQ(effect.rampStart, -500);
    EXPECT_EQ(effect.rampEnd, 700);
    EXPECT_TRUE(effect.hasEnvelope);
    EXPECT_EQ(effect.fadeLevel, 300u);
    EXPECT_EQ(effect.coordinates, platform::ForceCoordinates::Polar);

    params.kind = INPUT::kEffectSpring;
    for (int i = 0; i < 6; ++i) params.kindValues[i] = 10 * (i + 1);
    params.coordinates = 9;
    ASSERT_TRUE(INPUT::DescribeEffect(params, &effect));
    EXPECT_EQ(effect.condition.offset, 10);
    EXPECT_EQ(effect.condition.negativeSaturation, 50u);
    EXPECT_EQ(effect.condition.deadBand, 60);
    EXPECT_EQ(effect.coordinates, platform::ForceCoordinates::ObjectOffsets);

    params.kind = 3;   // names no kind
    EXPECT_FALSE(INPUT::DescribeEffect(params, &effect));
}

// When the device system fails to start, the manager still comes up, with no devices and no
// events. Nothing is stopped, since nothing started.
TEST_F(InputDeviceLayer, WithoutADeviceSystemTheManagerHasNoDevices)
{
    devices.AttachKeyboard();
    devices.startFails = true;
    INPUT::DeviceManager& m = Start();
    EXPECT_EQ(m.DeviceCount(), 0);
    EXPECT_TRUE(Update().empty());
    EXPECT_EQ(devices.stops, 0);
}

// A second start answers the same manager with one more reference. Releasing it leaves 1, the
// fixture's own, and nothing is stopped; TearDown drops the last reference.
TEST_F(InputDeviceLayer, ASecondStartSharesTheManager)
{
    INPUT::DeviceManager& m = Start();
    INPUT::DeviceManagerConfig config;
    config.allocator = allocator;
    EXPECT_EQ(INPUT::StartDeviceManager(config), &m);
    EXPECT_EQ(m.Release(), 1);
    EXPECT_EQ(devices.stops, 0);
}

} // namespace
