// Controller states over scripted devices: raw frames to samples and back,
// stick angles and magnitudes, the record flags and the controllers they
// make, frames built each tick and applied each step, and the cases of a
// disabled, suspended, busy or full layer.
#include "InputSystemFixture.h"
#include "cmn/core/math/Angle.h"

#include "cmn/app/input/ButtonStates.h"
#include "cmn/app/input/ControllerProfile.h"
#include "cmn/app/input/ControllerServices.h"
#include "cmn/app/input/DeviceSlot.h"
#include "cmn/app/input/PadActions.h"
#include "cmn/app/input/UpdateQueue.h"
#include "cmn/core/Print.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace {

using INPUT::CButtonStates;
using INPUT::ControlSample;
using INPUT::CPadActions;

// The match as the controller layer sees it.
struct FakeMatch {
    // Answer of teamDataExists; WithoutTeamDataTheLastFrameGoesOutAgain clears it.
    bool teamData = true;
    // Controller code for each [side][player]. SetUp fills it with -1, so no player has a
    // controller until a test sets one.
    std::int32_t codes[2][6];
    // Whether cameraHeading reports a heading; the heading field is written out either way.
    bool camera = false;
    float heading = 0.0f;
    // Answer of simulationBusy.
    bool busy = false;
    // Every posted game event, as (kind, controller code), in posting order.
    std::vector<std::pair<int, std::int32_t>> events;
};
// The service lambdas capture nothing and reach the match through this pointer. SetUp sets it and
// TearDown clears it.
FakeMatch* g_match = nullptr;

// Each service reads g_match when it is called, not when it is built. A test can therefore change
// the match after SetUp and the layer sees the change on its next call.
INPUT::ControllerServices FakeMatchServices()
{
    INPUT::ControllerServices services;
    services.teamDataExists = [] { return g_match->teamData; };
    services.controllerOfPlayer = [](int side, int player) { return g_match->codes[side][player]; };
    services.cameraHeading = [](float* heading) {
        *heading = g_match->heading;
        return g_match->camera;
    };
    services.postGameEvent = [](int kind, std::int32_t code) { g_match->events.push_back({kind, code}); };
    services.simulationBusy = [] { return g_match->busy; };
    return services;
}

// Stays null outside the full-queue test, so CaptureQueueLine drops anything printed elsewhere.
std::vector<std::string>* g_queueLines = nullptr;

// Keeps only debug-channel text, which is where the queue-full warning is expected to appear.
int CaptureQueueLine(int channel, const char* text)
{
    if (g_queueLines && channel == kPrintChDebug) g_queueLines->push_back(text);
    return 0;
}

class ControllerStates : public InputSystemFixture {
protected:
    // Both devices are attached before StartInput, so the keyboard takes slot 0 and the pad slot
    // 1. The ArrivingDevices test checks both.
    void SetUp() override
    {
        InputSystemFixture::SetUp();
        for (auto& side : match.codes) std::fill(std::begin(side), std::end(side), -1);
        g_match = &match;
        INPUT::SetControllerServices(FakeMatchServices());
        keyboard = devices.AttachKeyboard();
        pad = devices.AttachPad("Logitech Dual Action");
        StartInput();
        CButtonStates::Create();
        CPadActions::Create();
        // Welcomes the pad actions and connects the pad.
        UpdateFrame();
    }
    // The layer is destroyed while the services and g_match still point at this test's match. Only
    // then are they emptied.
    void TearDown() override
    {
        INPUT::DestroyControllerLayer();
        INPUT::SetControllerServices({});
        g_match = nullptr;
        InputSystemFixture::TearDown();
    }

    CButtonStates& States() { return *CButtonStates::Instance(); }
    CPadActions& Pads() { return *CPadActions::Instance(); }
    INPUT::InputSystem& Input() { return *INPUT::InputSystem::Instance(); }

    // Polls the devices, so that the next ticks see what the test set.
    void Poll() { UpdateFrame(); }

    // Ticks past the slots' warm-up and drops the frames of those ticks.
    void WarmUp()
    {
        // The loop runs kWarmUpTicks + 1 ticks. The drain then lowers the tick count to 0, so a
        // test's first LoopFrame queues only the ticks it asks for.
        for (int i = 0; i <= INPUT::DeviceSlot::kWarmUpTicks; ++i) Input().Tick();
        while (Input().GetTickCount() > 0) Input().LowerTickCount();
    }

    // One main-loop frame of the layer: the ticks, the devices and frames,
    // the pending count; answers it.
    int LoopFrame(int ticks)
    {
        // One frame is queued per tick; EachTickQueuesAFrame sees LoopFrame(3) answer 3.
        for (int i = 0; i < ticks; ++i) Input().Tick();
        UpdateFrame();
        States().Update();
        States().Advance();
        return States().PendingFrames();
    }

    // Read by the services through g_match.
    FakeMatch match;
    // Instance handles from the scripted devices, used to reach and detach them.
    std::uint32_t keyboard = 0;
    std::uint32_t pad = 0;
};

// Starts from an all-zero frame, so controls that are not listed read 0. Each listed value is
// stored as one byte.
INPUT::RawFrame RawOf(std::initializer_list<std::pair<int, int>> controls)
{
    INPUT::RawFrame raw = {};
    for (const auto& [control, value] : controls) raw.controls[control] = static_cast<std::uint8_t>(value);
    return raw;
}

// Buttons count only above 25: 26 sets the bit and 25 does not. Raw button 0 sets sample bit 64,
// and buttons 8 and 11 set bits 1 and 1024. Stick halves take about half the raw byte: 255 gives
// 127, 128 gives 64 and 101 gives 50. The low and high halves are signed opposite ways, so both at
// 255 cancel to 0. Raw 30 (down) gives rightY -127 and raw 27 gives rightX -50.
TEST_F(ControllerStates, RawFramesBecomeSamplesAndSamplesActions)
{
    const struct {
        const char* what;
        INPUT::RawFrame raw;
        std::uint16_t buttons;
        std::uint8_t pad;
        int leftX, leftY, rightX, rightY;
    } cases[] = {
        {"nothing", RawOf({}), 0, 0, 0, 0, 0, 0},
        {"button 0 past the threshold", RawOf({{0, 26}}), 64, 0, 0, 0, 0, 0},
        {"button 0 at the threshold", RawOf({{0, 25}}), 0, 0, 0, 0, 0, 0},
        {"buttons 8 and 11", RawOf({{8, 255}, {11, 255}}), 1 | 1024, 0, 0, 0, 0, 0},
        {"d-pad left and up", RawOf({{12, 255}, {14, 200}}), 0, INPUT::kPadLeft | INPUT::kPadUp, 0, 0, 0, 0},
        {"left stick full left", RawOf({{23, 255}}), 0, 0, -127, 0, 0, 0},
        {"left stick full right", RawOf({{24, 255}}), 0, 0, 127, 0, 0, 0},
        {"left stick both ways", RawOf({{23, 255}, {24, 255}}), 0, 0, 0, 0, 0, 0},
        {"left stick up, half", RawOf({{25, 128}}), 0, 0, 0, 64, 0, 0},
        {"right stick down and left", RawOf({{30, 255}, {27, 101}}), 0, 0, 0, 0, -50, -127},
    };
    for (const auto& c : cases) {
        ControlSample sample = {};
        Pads().ReadDevice(c.raw, &sample);
        EXPECT_EQ(sample.buttons, c.buttons) << c.what;
        EXPECT_EQ(sample.pad, c.pad) << c.what;
        EXPECT_EQ(sample.leftX, c.leftX) << c.what;
        EXPECT_EQ(sample.leftY, c.leftY) << c.what;
        EXPECT_EQ(sample.rightX, c.rightX) << c.what;
        EXPECT_EQ(sample.rightY, c.rightY) << c.what;
    }

    // Back from sample to actions, each action index is the raw control number. Pressed halves
    // read 1.0 and their opposites 0.0, and raw 28 at 128 returns as 64/127 because of the
    // halving.
    ControlSample sample = {};
    Pads().ReadDevice(RawOf({{0, 255}, {13, 255}, {23, 255}, {25, 255}, {28, 128}, {30, 255}}), &sample);
    float actions[INPUT::kActionControlCount];
    Pads().ToActions(sample, actions);
    const std::pair<int, float> expected[] = {{0, 1.0f}, {1, 0.0f}, {13, 1.0f}, {12, 0.0f}, {23, 1.0f}, {24, 0.0f},
                                              {25, 1.0f}, {26, 0.0f}, {28, 64.0f / 127.0f}, {30, 1.0f}, {29, 0.0f}};
    for (const auto& [control, value] : expected) EXPECT_FLOAT_EQ(actions[control], value) << control;
}

// The angle runs 0..255 clockwise from up: up 0, right 63, down 127, left 191, up-right 31. The
// magnitude is about twice the stick length, capped at 255: 64 along X gives 128, and (127,127)
// tops out at 255. A stick at rest reads angle 0 and magnitude 0.
TEST(InputStickShape, AngleGrowsClockwiseFromUpAndMagnitudeTopsOut)
{
    const struct {
        int x, y;
        int angle, magnitude;
    } cases[] = {
        {0, 127, 0, 255}, {127, 0, 63, 255}, {0, -127, 127, 255}, {-127, 0, 191, 255},
        {127, 127, 31, 255}, {0, 0, 0, 0}, {64, 0, 63, 128},
    };
    for (const auto& c : cases) {
        // The cases are written as ints and narrowed to the signed bytes the functions take.
        const auto x = static_cast<std::int8_t>(c.x);
        const auto y = static_cast<std::int8_t>(c.y);
        EXPECT_EQ(INPUT::StickAngle(x, y), c.angle) << c.x << "," << c.y;
        EXPECT_EQ(INPUT::StickMagnitude(x, y), c.magnitude) << c.x << "," << c.y;
    }
}

// Forced-active and blocked clear each other. A forced record gets a listener without any device,
// a blocked one has no listener even when connected, and setting forced-active again unblocks it.
// Clearing Notify stops the events: the final drop of forced-active and connected posts nothing,
// which is why the expected list ends with the second Active.
TEST_F(ControllerStates, ForcingAndBlockingExcludeEachOther)
{
    constexpr std::int32_t kRemote = INPUT::ControllerCode(INPUT::kRemoteBank, 3);
    const INPUT::ControllerRecord& record = *States().RecordOf(kRemote);
    EXPECT_EQ(record.flags, INPUT::kRecordNotify | INPUT::kRecordVibration);
    match.events.clear();

    States().SetState(kRemote, INPUT::kRecordForcedActive, true);
    EXPECT_NE(States().FindListener(kRemote), nullptr);   // active without a device
    States().SetState(kRemote, INPUT::kRecordBlocked, true);
    EXPECT_FALSE(record.flags & INPUT::kRecordForcedActive);
    EXPECT_EQ(States().FindListener(kRemote), nullptr);
    States().SetState(kRemote, INPUT::kRecordConnected, true);
    EXPECT_EQ(States().FindListener(kRemote), nullptr);   // blocked
    States().SetState(kRemote, INPUT::kRecordForcedActive, true);
    EXPECT_FALSE(record.flags & INPUT::kRecordBlocked);
    EXPECT_NE(States().FindListener(kRemote), nullptr);
    States().SetState(kRemote, INPUT::kRecordAssigned | INPUT::kRecordNotify, false);   // no refresh
    EXPECT_NE(States().FindListener(kRemote), nullptr);
    States().SetState(kRemote, INPUT::kRecordForcedActive | INPUT::kRecordConnected, false);
    EXPECT_EQ(States().FindListener(kRemote), nullptr);
    EXPECT_EQ(match.events, (std::vector<std::pair<int, std::int32_t>>{
                                {INPUT::kEventControllerActive, kRemote}, {INPUT::kEventControllerInactive, kRemote},
                                {INPUT::kEventControllerConnected, kRemote}, {INPUT::kEventControllerActive, kRemote}}));
    // Bank 2 and code 8 have no record. SetState on a code without a record changes nothing, and
    // the count stays at the two devices.
    EXPECT_EQ(States().RecordOf(INPUT::ControllerCode(2, 0)), nullptr);
    EXPECT_EQ(States().RecordOf(8), nullptr);
    States().SetState(8, INPUT::kRecordForcedActive, true);   // no record: nothing
    EXPECT_EQ(States().ControllerCount(), 2);
}

// The keyboard sits on slot 0 and so gets the Keyboard profile. The pad's name matches the
// dual-action row. On detach the record stays but loses Connected, and the events come Inactive
// first, then Disconnected.
TEST_F(ControllerStates, ArrivingDevicesGetControllersAndProfiles)
{
    // The pad actions joined before the first Update: both devices arrived.
    EXPECT_EQ(States().ControllerCount(), 2);
    EXPECT_NE(States().FindListener(0), nullptr);
    ASSERT_NE(States().FindListener(1), nullptr);
    EXPECT_STREQ(Input().GetSlot(0)->GetProfile()->name, "Keyboard");
    EXPECT_STREQ(Input().GetSlot(1)->GetProfile()->name, "Logitech Dual Action");
    EXPECT_EQ(States().LowestSlotController(), States().FindListener(0));

    match.events.clear();
    devices.Detach(pad);
    UpdateFrame();
    EXPECT_EQ(States().FindListener(1), nullptr);
    EXPECT_FALSE(States().RecordOf(1)->flags & INPUT::kRecordConnected);
    EXPECT_EQ(match.events, (std::vector<std::pair<int, std::int32_t>>{{INPUT::kEventControllerInactive, 1},
                                                                       {INPUT::kEventControllerDisconnected, 1}}));
}

// A quarter turn of camera heading is packed as 64, with 256 to a full turn. SetProfileBit makes
// profile control 0 set bit 128 instead of the default 64, which ResetProfiles(-1) restores at the
// end. presentMask 1 is the bit of sample 0, side 0 player 0. Full left gives angle 191 and
// magnitude 255, as in InputStickShape.
TEST_F(ControllerStates, EachTickQueuesAFrameAndEachStepAppliesOne)
{
    match.codes[0][0] = 1;                   // the pad plays side 0, player 0
    match.codes[1][2] = INPUT::ControllerCode(INPUT::kRemoteBank, 0);   // never packed
    match.camera = true;
    match.heading = ZK::Math::kTwoPi / 4;
    WarmUp();
    devices.DeviceOf(pad).joystick.buttons[1] = platform::kInputDown;   // control 0 in the pad's profile
    devices.DeviceOf(pad).joystick.x = 0;                               // left stick full left
    Pads().SetProfileBit(1, 0, 128);
    Poll();

    EXPECT_EQ(LoopFrame(3), 3);
    const INPUT::UpdateFrame& built = Pads().GetFrame();
    EXPECT_EQ(built.usedLength, INPUT::kFrameUsedLength);
    EXPECT_EQ(built.presentMask, 1);
    EXPECT_EQ(built.samples[0].buttons, 128 | INPUT::kSampleConnected);
    EXPECT_EQ(built.samples[0].leftX, -127);
    EXPECT_EQ(built.samples[0].heading, 64);

    const INPUT::CController& controller = *States().FindListener(1);
    // Selector 0 goes with a pad that plays for a player and reads its queued sample. The next
    // test shows 1 for a pad that plays for nobody.
    EXPECT_EQ(controller.GetSourceSelector(), 0);
    EXPECT_EQ(controller.Queued().buttons, 128 | INPUT::kSampleConnected);
    EXPECT_EQ(controller.Queued().leftAngle, 191);
    EXPECT_EQ(controller.Queued().leftMagnitude, 255);
    // Each NextFrame applies one frame, so three steps empty the three pending frames.
    for (int step = 3; step > 0; --step) {
        EXPECT_EQ(States().PendingFrames(), step);
        States().NextFrame();
    }
    EXPECT_EQ(States().PendingFrames(), 0);
    EXPECT_EQ(States().QueuedFrames(), 0);
    States().NextFrame();   // nothing pending: nothing happens
    EXPECT_EQ(States().FirstAssignedController(), &controller);
    Pads().ResetProfiles(-1);
    EXPECT_EQ(Pads().GetProfile(1)[0], 64u);
}

// y = 0 is stick full up: leftY 127 and angle 0. A half-turn heading is packed as 128. While
// suspended, no frame is pending and the live sample is cleared. After Resume, LoopFrame(0)
// answers 2 without any new tick.
TEST_F(ControllerStates, ControllersReadTheirDevicesLiveEachFrame)
{
    WarmUp();
    devices.DeviceOf(pad).joystick.y = 0;   // left stick up
    match.camera = true;
    match.heading = ZK::Math::kTwoPi / 2;
    Poll();
    LoopFrame(1);
    const INPUT::CController& controller = *States().FindListener(1);
    // The frame was applied, but the pad plays for nobody: the live state is current.
    EXPECT_EQ(controller.GetSourceSelector(), 1);
    EXPECT_EQ(controller.Current().leftY, 127);
    EXPECT_EQ(controller.Current().leftAngle, 0);
    EXPECT_EQ(controller.Current().heading, 128);

    States().Suspend();
    EXPECT_EQ(LoopFrame(1), 0);
    EXPECT_EQ(controller.Live().leftY, 0);   // cleared while suspended
    States().Resume();
    EXPECT_EQ(LoopFrame(0), 2);
}

// Player 1 of side 0 fills sample 1, hence presentMask 2. With pad actions disabled the held
// button is dropped, and only the connected bit goes out in the frame and the queued sample.
TEST_F(ControllerStates, DisabledPadActionsSendOnlyTheConnection)
{
    match.codes[0][1] = 1;
    WarmUp();
    devices.DeviceOf(pad).joystick.buttons[1] = platform::kInputDown;
    Pads().SetEnabled(false);
    Poll();
    LoopFrame(1);
    EXPECT_EQ(Pads().GetFrame().samples[1].buttons, INPUT::kSampleConnected);
    EXPECT_EQ(Pads().GetFrame().presentMask, 2);
    const INPUT::CController& controller = *States().FindListener(1);
    EXPECT_EQ(controller.Live().buttons, 0);
    EXPECT_EQ(controller.Queued().buttons, INPUT::kSampleConnected);
}

// The pad still plays for a player, so the selector stays 0. While the simulation is busy its
// frame carries only the connected bit.
TEST_F(ControllerStates, WhileTheSimulationIsBusyFramesCarryOnlyTheConnection)
{
    match.codes[0][0] = 1;
    WarmUp();
    devices.DeviceOf(pad).joystick.buttons[1] = platform::kInputDown;
    match.busy = true;
    Poll();
    LoopFrame(1);
    const INPUT::CController& controller = *States().FindListener(1);
    EXPECT_EQ(controller.GetSourceSelector(), 0);
    EXPECT_EQ(controller.Queued().buttons, INPUT::kSampleConnected);
}

// After team data goes away, the button is released, yet the next queued frame still holds 64 and
// the connected bit. The last frame is repeated instead of a new one being built. The block and
// unblock make a fresh controller, and one Advance without team data leaves its queued buttons at
// 0.
TEST_F(ControllerStates, WithoutTeamDataTheLastFrameGoesOutAgain)
{
    match.codes[0][0] = 1;
    WarmUp();
    devices.DeviceOf(pad).joystick.buttons[1] = platform::kInputDown;
    Poll();
    LoopFrame(1);
    match.teamData = false;
    devices.DeviceOf(pad).joystick.buttons[1] = 0;
    States().NextFrame();
    LoopFrame(1);
    const INPUT::UpdateFrame* repeated = States().GetQueue()->Peek();
    ASSERT_NE(repeated, nullptr);
    EXPECT_EQ(repeated->samples[0].buttons, 64 | INPUT::kSampleConnected);
    // Nothing is applied without team data.
    States().SetState(1, INPUT::kRecordBlocked, true);
    States().SetState(1, INPUT::kRecordBlocked, false);   // a new controller
    States().Advance();
    EXPECT_EQ(States().FindListener(1)->Queued().buttons, 0);
}

TEST_F(ControllerStates, AFullQueueLosesFramesAndSaysSoOnceASession)
{
    std::vector<std::string> lines;
    g_queueLines = &lines;
    // The channels are reset and set up again so that the capture device is the only one on
    // channel 7. The reset at the end removes it before g_queueLines is nulled.
    ResetPrintChannels();
    InitPrintChannels();
    RegisterPrintDevice(7, "queue_test", CaptureQueueLine);
    EnablePrintDevice(7, true);
    for (int i = 0; i < 15; ++i) Input().Tick();
    States().Update();
    // The queue stops at its capacity, yet every tick is used up: the tick count falls to 0 even
    // though frames were lost.
    EXPECT_EQ(States().GetQueue()->Count(), CPadActions::kQueueCapacity);
    EXPECT_EQ(Input().GetTickCount(), 0);
    Input().Tick();
    States().Update();
    EXPECT_EQ(lines.size(), 1u);
    // A reset starts a new session. The overflow after it logs the warning again, so two sessions
    // give exactly two identical lines.
    States().ResetQueue();
    for (int i = 0; i < 11; ++i) Input().Tick();
    States().Update();
    ResetPrintChannels();
    g_queueLines = nullptr;
    EXPECT_EQ(lines, (std::vector<std::string>(2, "INPUT: the update queue is full; input frames are lost\n")));
}

// Disable empties the queue, and ticks taken while disabled queue nothing. Enable starts from an
// empty queue, so the next single tick gives exactly one pending frame.
TEST_F(ControllerStates, DisablingEmptiesTheQueueAndStopsApplying)
{
    LoopFrame(2);
    States().Disable();
    EXPECT_EQ(States().GetQueue()->Count(), 0);
    for (int i = 0; i < 2; ++i) Input().Tick();
    States().Update();
    EXPECT_EQ(States().QueuedFrames(), 0);
    States().Enable();
    EXPECT_EQ(States().GetQueue()->Count(), 0);
    EXPECT_EQ(LoopFrame(1), 1);
}

// ResetAll clears blocked and assigned on the keyboard, so its listener returns. It drops the
// remote's forced-active, so the remote has no listener, and it sets Notify on the pad again. No
// record is added or removed.
TEST_F(ControllerStates, ResettingEveryRecordReturnsToTheConnection)
{
    States().SetState(0, INPUT::kRecordBlocked | INPUT::kRecordAssigned, true);
    States().SetState(INPUT::ControllerCode(INPUT::kRemoteBank, 1), INPUT::kRecordForcedActive, true);
    States().SetState(1, INPUT::kRecordNotify, false);
    EXPECT_EQ(States().FindListener(0), nullptr);
    States().ResetAll();
    EXPECT_NE(States().FindListener(0), nullptr);
    EXPECT_EQ(States().FindListener(INPUT::ControllerCode(INPUT::kRemoteBank, 1)), nullptr);
    EXPECT_EQ(States().RecordOf(0)->flags & (INPUT::kRecordBlocked | INPUT::kRecordAssigned), 0);
    EXPECT_TRUE(States().RecordOf(1)->flags & INPUT::kRecordNotify);
    EXPECT_EQ(States().ControllerCount(), 2);
}

} // namespace
