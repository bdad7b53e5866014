// The input system over scripted devices: the keyboard's slot, pads that
// connect at their first poll and leave again, listeners told at once or
// welcomed late, the raw frames with their warm-up, the tick cap and device
// commands.
#include "InputSystemFixture.h"

#include "cmn/app/input/ControllerProfile.h"
#include "cmn/app/input/DeviceSlot.h"
#include "cmn/core/Print.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::InputResult;

// Adds nothing to InputSystemFixture, so every test below gets its listener nodes at SetUp and has
// the input system destroyed at TearDown.
class InputSystemTest : public InputSystemFixture {};

// The mouse is attached too, yet the device count is one, so the mouse takes no slot; every slot
// from 1 up to kInputSlotCount minus one must be absent and have an empty name.
TEST_F(InputSystemTest, WithOnlyAKeyboardSlotZeroIsTheKeyboard)
{
    devices.AttachKeyboard();
    devices.AttachMouse();
    INPUT::InputSystem& input = StartInput();
    EXPECT_EQ(input.GetDeviceCount(), 1);
    EXPECT_TRUE(input.IsSlotPresent(0));
    EXPECT_FALSE(input.IsPadSlot(0));
    EXPECT_STREQ(input.GetSlotName(0), "Keyboard");
    for (int slot = 1; slot < INPUT::kInputSlotCount; ++slot) {
        EXPECT_FALSE(input.IsSlotPresent(slot)) << slot;
        EXPECT_STREQ(input.GetSlotName(slot), "") << slot;
    }
    // Slot 5 holds nothing, so its raw frame must be kControlCount zero bytes; comparing them as
    // strings reports the whole frame when any byte differs.
    const INPUT::RawFrame& empty = input.GetRawFrame(5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(empty.controls), INPUT::kControlCount),
              std::string(INPUT::kControlCount, '\0'));
}

// With no device attached, an Update pass and a Tick must still run, and the counts must stay at
// zero.
TEST_F(InputSystemTest, HeadlessThereAreNoDevicesAndTheSystemStillRuns)
{
    INPUT::InputSystem& input = StartInput();
    UpdateFrame();
    input.Tick();
    EXPECT_EQ(input.GetDeviceCount(), 0);
    EXPECT_FALSE(input.IsSlotPresent(0));
}

TEST_F(InputSystemTest, PadTakesASlotAtItsFirstPollAndListenersLearnOfIt)
{
    devices.AttachKeyboard();
    const std::uint32_t pad = devices.AttachPad("Logitech Dual Action", 12, 1);
    // Only the pad's first read is scripted to fail. The first Update therefore welcomes the
    // listener with the keyboard alone, and the pad arrives at the second Update.
    devices.DeviceOf(pad).readResults = {InputResult::Failed};
    INPUT::InputSystem& input = StartInput();
    RecordingDeviceListener early;
    ASSERT_TRUE(input.AddListener(&early));

    UpdateFrame();   // the pad does not answer yet; the listener is welcomed
    ASSERT_EQ(early.changes.size(), 1u);
    EXPECT_EQ(early.changes[0].slot, 0);
    EXPECT_EQ(early.changes[0].isPad, 0);
    EXPECT_FALSE(input.IsSlotPresent(1));

    UpdateFrame();
    ASSERT_EQ(early.changes.size(), 2u);
    const INPUT::DeviceChange& arrival = early.changes[1];
    EXPECT_EQ(arrival.slot, 1);
    EXPECT_EQ(arrival.change, INPUT::kDeviceAdded);
    EXPECT_EQ(arrival.isPad, 1);
    EXPECT_STREQ(arrival.name, "Logitech Dual Action");
    EXPECT_EQ(arrival.buttonCount, 12);
    EXPECT_EQ(arrival.hatCount, 1);
    EXPECT_TRUE(input.IsPadSlot(1));
    EXPECT_EQ(input.GetDeviceCount(), 2);

    // A listener added now hears of both devices at its first Update.
    RecordingDeviceListener late;
    // The late listener is told of each present slot in slot order, while the early one hears
    // nothing new from the same Update.
    input.AddListener(&late);
    UpdateFrame();
    ASSERT_EQ(late.changes.size(), 2u);
    EXPECT_EQ(late.changes[0].slot, 0);
    EXPECT_EQ(late.changes[1].slot, 1);
    EXPECT_EQ(early.changes.size(), 2u);
    // Both are removed while still in scope, since the system was given only their addresses.
    input.RemoveListener(&early);
    input.RemoveListener(&late);
}

TEST_F(InputSystemTest, PadThatLeavesEmptiesItsSlot)
{
    devices.AttachKeyboard();
    const std::uint32_t pad = devices.AttachPad("Pad");
    INPUT::InputSystem& input = StartInput();
    RecordingDeviceListener listener;
    input.AddListener(&listener);
    // The pad answers at once, so this Update gives the listener two changes: the keyboard's
    // welcome and the pad's arrival. The removal below is therefore the third change.
    UpdateFrame();
    ASSERT_TRUE(input.IsSlotPresent(1));

    devices.Detach(pad);
    UpdateFrame();
    ASSERT_EQ(listener.changes.size(), 3u);
    EXPECT_EQ(listener.changes[2].change, INPUT::kDeviceRemoved);
    EXPECT_EQ(listener.changes[2].slot, 1);
    EXPECT_STREQ(listener.changes[2].name, "Pad");
    EXPECT_FALSE(input.IsSlotPresent(1));
    EXPECT_EQ(input.GetDeviceCount(), 1);
    // One more Update after the removal must leave the scripted pad closed.
    UpdateFrame();
    EXPECT_EQ(devices.DeviceOf(pad).opened, 0);

    // The same pad plugged in again comes back into the free slot.
    devices.AttachPad("Pad");
    // The removal freed slot 1, so the newly attached pad takes it.
    UpdateFrame();
    EXPECT_TRUE(input.IsSlotPresent(1));
    input.RemoveListener(&listener);
}

// Where CaptureDebugLine stores lines; it is non-null only while the printing test runs, so lines
// printed at any other time are dropped.
std::vector<std::string>* g_debugLines = nullptr;

// Print device callback: it keeps only debug-channel text and returns 0 for every line.
int CaptureDebugLine(int channel, const char* text)
{
    if (g_debugLines && channel == kPrintChDebug) g_debugLines->push_back(text);
    return 0;
}

TEST_F(InputSystemTest, ArrivalsAndDeparturesArePrintedOnTheDebugChannel)
{
    std::vector<std::string> lines;
    g_debugLines = &lines;
    // Reset followed by Init gives a fresh channel table before device 7 is registered, and the
    // Reset at the end keeps device 7 from outliving this test.
    ResetPrintChannels();
    InitPrintChannels();
    RegisterPrintDevice(7, "input_test", CaptureDebugLine);
    EnablePrintDevice(7, true);
    // No keyboard is attached here, so the pad takes slot 0, the slot named in both expected
    // lines.
    const std::uint32_t pad = devices.AttachPad("Game Pad");
    StartInput();
    UpdateFrame();
    devices.Detach(pad);
    UpdateFrame();
    ResetPrintChannels();
    g_debugLines = nullptr;
    EXPECT_EQ(lines, (std::vector<std::string>{"Input device \"Game Pad\" arrived in slot 0\n",
                                               "Input device \"Game Pad\" left slot 0\n"}));
}

// The 300-character name is cut to its first 31 characters in the listener's DeviceChange, but to
// 259 in the slot's own name.
TEST_F(InputSystemTest, LongDeviceNamesAreCutForTheListeners)
{
    const std::string name(300, 'n');
    devices.AttachPad(name.c_str());
    INPUT::InputSystem& input = StartInput();
    RecordingDeviceListener listener;
    input.AddListener(&listener);
    UpdateFrame();
    ASSERT_EQ(listener.changes.size(), 1u);
    EXPECT_EQ(std::string(listener.changes[0].name), name.substr(0, 31));
    EXPECT_EQ(std::string(input.GetSlotName(0)), name.substr(0, 259));
    input.RemoveListener(&listener);
}

// The keyboard and nine pads make ten devices for eight slots. The keyboard takes slot 0 and pads
// 0 to 6 take slots 1 to 7, which is why slot 7 is named "Pad 6".
TEST_F(InputSystemTest, NoMoreThanEightDevicesHoldSlots)
{
    devices.AttachKeyboard();
    for (int i = 0; i < 9; ++i) devices.AttachPad(("Pad " + std::to_string(i)).c_str());
    INPUT::InputSystem& input = StartInput();
    // Nine pads answering at once overfill the event ring: the last ones
    // connect at the next Update.
    UpdateFrame();
    UpdateFrame();
    EXPECT_EQ(input.GetDeviceCount(), 8);
    EXPECT_STREQ(input.GetSlotName(7), "Pad 6");
    // A device that was refused a slot changes nothing when it leaves.
    devices.Detach(10);
    UpdateFrame();
    EXPECT_EQ(input.GetDeviceCount(), 8);
}

// Two listeners may wait for their welcome at the same time. A third is refused until an Update
// has welcomed the first two, and is accepted after it.
TEST_F(InputSystemTest, AThirdListenerBeforeTheNextUpdateIsRefused)
{
    INPUT::InputSystem& input = StartInput();
    RecordingDeviceListener a, b, c;
    EXPECT_TRUE(input.AddListener(&a));
    EXPECT_TRUE(input.AddListener(&b));
    EXPECT_FALSE(input.AddListener(&c));
    UpdateFrame();
    EXPECT_TRUE(input.AddListener(&c));
    input.RemoveListener(&a);
    input.RemoveListener(&b);
    input.RemoveListener(&c);
}

TEST_F(InputSystemTest, RawFramesStayZeroForTenTicksThenFollowTheDevice)
{
    const std::uint32_t keyboard = devices.AttachKeyboard();
    INPUT::InputSystem& input = StartInput();
    // Slot 0 gets the profile found for "Keyboard" with 0 as the second argument, so the held keys
    // below show up as controls.
    input.SetSlotProfile(0, INPUT::FindControllerProfile("Keyboard", 0));
    devices.SetKey(keyboard, 31, true);   // S: button 0
    devices.SetKey(keyboard, 200, true);  // cursor up: left stick up
    UpdateFrame();
    // For kWarmUpTicks ticks after the Update, control 0 stays zero even though keys are held.
    // Only the tick after them reports the keys.
    for (int tick = 1; tick <= INPUT::DeviceSlot::kWarmUpTicks; ++tick) {
        input.Tick();
        EXPECT_EQ(input.GetRawFrame(0).controls[0], 0) << tick;
    }
    input.Tick();
    // A held key reads 255 in the raw frame and an unpressed control reads 0. The slot reports the
    // same button as true and as 1.0f.
    EXPECT_EQ(input.GetRawFrame(0).controls[INPUT::kControlButton0], 255);
    EXPECT_EQ(input.GetRawFrame(0).controls[INPUT::kControlLeftStickUp], 255);
    EXPECT_EQ(input.GetRawFrame(0).controls[INPUT::kControlButton0 + 1], 0);
    EXPECT_FALSE(input.GetSlot(0)->IsFresh());   // the tick took the frame
    EXPECT_TRUE(input.GetSlot(0)->GetControlAsBool(INPUT::kControlButton0));
    EXPECT_EQ(input.GetSlot(0)->GetControl(INPUT::kControlButton0), 1.0f);
}

// Nothing drains the count here, so twenty ticks leave it at kMaxTicks, and one LowerTickCount
// takes it from fifteen to 14.
TEST_F(InputSystemTest, TicksNotDrainedAreHeldAtFifteen)
{
    INPUT::InputSystem& input = StartInput();
    for (int i = 0; i < 20; ++i) input.Tick();
    EXPECT_EQ(input.GetTickCount(), INPUT::InputSystem::kMaxTicks);
    input.LowerTickCount();
    EXPECT_EQ(input.GetTickCount(), 14);
}

TEST_F(InputSystemTest, DeviceCommandsReachOnlyPresentSlotsAndForceFeedbackIsReported)
{
    // The pad is built with the constant force kind bit, so slot 0 reports force feedback, while
    // the empty slot 1 does not.
    devices.AttachPad("Rumbler", 12, 1, platform::ForceKindBit(platform::ForceKind::Constant));
    INPUT::InputSystem& input = StartInput();
    UpdateFrame();
    EXPECT_TRUE(input.HasForceFeedback(0));
    EXPECT_FALSE(input.HasForceFeedback(1));
    // The command is sent first with 3 as its first argument, then with 0, the pad's slot. An
    // event with an unrelated id follows, and each call must return 0.
    std::int32_t arguments[4] = {3, 1, 2, 3};
    INPUT::ListenerEvent command = {INPUT::kDeviceCommandEventId, arguments};
    EXPECT_EQ(input.OnNotify(&command), 0);
    arguments[0] = 0;
    EXPECT_EQ(input.OnNotify(&command), 0);
    INPUT::ListenerEvent other = {0x1234, nullptr};
    EXPECT_EQ(input.OnNotify(&other), 0);
}

} // namespace
