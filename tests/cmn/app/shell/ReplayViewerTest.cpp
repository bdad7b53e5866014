// The instant replay viewer over fake services: the start four seconds
// before the end, the position moved by each control at its factor of the
// recorded length, the pad's dead zone and camera controls, a replay time of
// at least two ticks, play and restart once per press, the replay menu's bar
// with its buttons and drags, and the way back to the match.
#include "cmn/app/framework/ViewportSystem.h"
#include "cmn/app/input/Controller.h"
#include "cmn/app/input/UpdateFrame.h"
#include "cmn/app/input/WindowPointer.h"
#include "cmn/app/shell/QorRevealReplayMonitor.h"
#include "cmn/present/ReplayCamera.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// What the fake services answer and were asked.
struct FakeViewerWorld {
    // Characters that count as held; isCharKeyDown answers nonzero for these and 0 for every other
    // character.
    std::set<int> keys;
    // What getPauseController returns; null stands for having no pause controller.
    INPUT::CController* controller = nullptr;
    bool menuOpen = false;
    std::int32_t pointerX = 0;
    std::int32_t pointerY = 0;
    std::uint16_t buttons = 0;
    std::int32_t width = 800;
    bool menuVisible = false;
    // Every action the fakes were asked for, in order, as readable strings.
    std::vector<std::string> calls;
};

// SetUp rebuilds this before each test, so nothing carries over between tests.
FakeViewerWorld g_world;

void Call(const std::string& call)
{
    g_world.calls.push_back(call);
}

// Captureless lambdas that read and write g_world at call time; setPointer also moves the stored
// pointer, so the next getPointer sees where the viewer put it, and pickObject always answers
// &g_world so that a test can check what was picked.
const ReplayViewerServices g_fakeViewerServices = {
    .isCharKeyDown = [](int c) -> std::uint16_t { return g_world.keys.count(c) ? 0x8001 : 0; },
    .getPauseController = [](bool* menuOpen) { *menuOpen = g_world.menuOpen; return g_world.controller; },
    .getPointer =
        [](std::int32_t* x, std::int32_t* y, std::uint16_t* buttons) {
            *x = g_world.pointerX;
            *y = g_world.pointerY;
            *buttons = g_world.buttons;
        },
    .setPointer =
        [](std::int32_t x, std::int32_t y) {
            g_world.pointerX = x;
            g_world.pointerY = y;
            Call("pointer " + std::to_string(x) + "," + std::to_string(y));
        },
    .getViewportWidth = [] { return g_world.width; },
    .isReplayMenuVisible = [] { return g_world.menuVisible; },
    .callMovieFunction = [](const char* path) { Call(path); },
    .queueButtonEvent = [](int code, int state, int) { Call("event " + std::to_string(code) + " " + std::to_string(state)); },
    .haltPresentation = [] { Call("halt"); },
    .resumePresentation = [] { Call("resume"); },
    .startReplayTimer = [] { Call("timer on"); },
    .stopReplayTimer = [] { Call("timer off"); },
    .updateCamerasOnce = [] { Call("cameras"); },
    .pickObject = [](float, float) -> void* { return &g_world; },
    .setRenderWorldReplayMode = [](int mode) { Call("render " + std::to_string(mode)); },
    .setLoadingTextMode = [](int mode) { Call("loading " + std::to_string(mode)); },
};

// A recorder whose newest frame is a set time after its oldest.
class FixedLengthRecording : public REPLAY::ReplayStore {
public:
    // Every override is a no-op except NewestRecordedTime, which sets the recording length the
    // viewer sees.
    bool IsFrameDue(const TimeValue&) const override { return false; }
    void StepFrame(const REPLAY::RecorderList&, const TimeValue&) override {}
    void PlaybackFrame(const REPLAY::RecorderList&, const TimeValue&) override {}
    void SetMode(int, REPLAY::Cursor*) override {}
    TimeValue NewestRecordedTime() const override { return newest; }
    void SetPlaybackTime(const TimeValue&) override {}
    void SetPlaying(bool) override {}

    TimeValue newest;
};

constexpr int kKeyboardCode = 0;
constexpr int kPadCode = 1;

class ReplayViewer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Sixty ticks per second, so Frames(60) is one second.
        TimeValue::SetTickRate(60);
        g_world = FakeViewerWorld();
        // The keyboard controller is the default, and tests switch to the pad where they need it.
        g_world.controller = &keyboard;
        // The camera controls are global and the viewer writes them, so they are reset for each
        // test.
        g_replayCameraControls = ReplayCameraControls();
        // Ten seconds can be played back.
        recording.newest = TimeValue(601, 0.0f);
        // The viewer reads the recording's length through the replay viewport.
        system.GetMainReplayViewport().SetReplayObject(&recording);
        // Raises the replay request before any frame; TearDown lowers it so that no later code
        // sees it still raised.
        g_replayRequested = 1;
    }
    void TearDown() override { g_replayRequested = 0; }

    // Frames of one tick each.
    void Frames(int count)
    {
        // Each update is one tick long, which keeps the position steps exact: at 60 ticks per
        // second, 60 calls are one second.
        for (int i = 0; i < count; ++i) monitor.Update(TimeValue(1, 0.0f));
    }
    void Hold(int key) { g_world.keys.insert(key); }
    void Release(int key) { g_world.keys.erase(key); }
    void PadSample(const INPUT::ControlSample& sample) { pad.SetSample(sample); }
    // The pointer at a point of the menu's 800-unit space.
    void PointAt(float x, float y)
    {
        // At a width of 1600 the factor is 2, so x 573 puts the pointer at 1146.
        const float toWindow = static_cast<float>(g_world.width) / 800.0f;
        g_world.pointerX = static_cast<std::int32_t>(x * toWindow);
        g_world.pointerY = static_cast<std::int32_t>(y * toWindow);
    }
    static float Position() { return g_replayViewer.position; }

    // Members are built in declaration order, so the monitor gets an already-built system, and
    // both controllers get an already-built record.
    SYSTEM::ViewportSystem system{SYSTEM::SystemDescription{}};
    FixedLengthRecording recording;
    QorRevealReplayMonitor monitor{system, g_fakeViewerServices};
    INPUT::ControllerRecord record;
    INPUT::CController keyboard{record, kKeyboardCode};
    INPUT::CController pad{record, kPadCode};
};

TEST_F(ReplayViewer, ARequestWithTenSecondsRecordedStartsFourSecondsBeforeTheEnd)
{
    Frames(1);
    // Positions run from 0 to 1000 over the recording; four seconds before the end of ten is 600.
    EXPECT_FLOAT_EQ(Position(), 600.0f);
    SYSTEM::ReplayViewport& replay = system.GetMainReplayViewport();
    EXPECT_TRUE(replay.IsEnabled());
    EXPECT_FALSE(system.GetMainGameCoreViewport().IsEnabled());
    EXPECT_EQ(replay.GetPlayRate(), 0.0f);
    // Position 600 of 1000, over the 600 playable ticks, is tick 360; the elapsed time and the
    // fraction count from the two-tick floor, giving (360−2)/60 seconds and (360−2)/(600−2).
    EXPECT_NEAR(replay.GetReplayTime().ToTicks(), 360.0f, 1e-3f);
    EXPECT_NEAR(g_replayViewer.elapsedSeconds, 358.0f / 60.0f, 1e-4f);
    EXPECT_NEAR(g_replayViewer.fraction, 358.0f / 598.0f, 1e-5f);
    // The order of entering the replay: the presentation halts before the timer starts and before
    // the render and loading modes change.
    EXPECT_EQ(g_world.calls, (std::vector<std::string>{"halt", "timer on", "render 1", "loading 4"}));
    EXPECT_FALSE(monitor.IsPlaying());

    g_world.calls.clear();
    Frames(1);
    EXPECT_TRUE(g_world.calls.empty()) << "the replay starts once";
}

// Each case's moved value is its factor of 1000 position units; for example, 's' moves +300 over
// one second, which is 0.3 of the length per second.
TEST_F(ReplayViewer, EachControlMovesThePositionByItsFactorOfTheRecordedLengthPerSecond)
{
    const struct {
        int key;
        std::uint16_t padBit;
        float moved;
    } cases[] = {
        {'s', 0x20, 300.0f}, {'r', 0x08, 50.0f}, {'e', 0x04, -50.0f}, {'a', 0x80, -300.0f},
    };
    for (const auto& c : cases) {
        for (const bool onPad : {false, true}) {
            SCOPED_TRACE(std::string(1, static_cast<char>(c.key)) + (onPad ? " on the pad" : " on the keys"));
            g_replayRequested = 1;
            g_world.controller = onPad ? &pad : &keyboard;
            // Clearing the pad sample keeps the previous pass's bits from moving this pass.
            PadSample({});
            Frames(1);
            ASSERT_FLOAT_EQ(Position(), 600.0f);
            if (onPad) {
                PadSample({c.padBit, 0, 0, 0, 0, 0, 0});
            } else {
                Hold(c.key);
            }
            Frames(60);
            EXPECT_NEAR(Position(), 600.0f + c.moved, 0.01f);
            Release(c.key);
            // Lowering the request for one frame leaves the replay, so the next pass starts again
            // at 600.
            g_replayRequested = 0;
            Frames(1);
        }
    }
}

TEST_F(ReplayViewer, ThePositionStopsAtBothEndsAndTheReplayTimeNeverGoesBelowTwoTicks)
{
    Frames(1);
    Hold('a');
    // At 300 per second, 200 frames would move 1000 down from 600, so the position reaches 0 and
    // stays there while the replay time holds at two ticks.
    Frames(200);
    EXPECT_EQ(Position(), 0.0f);
    EXPECT_TRUE(system.GetMainReplayViewport().GetReplayTime().Equal(TimeValue(2, 0.0f)));
    EXPECT_EQ(g_replayViewer.elapsedSeconds, 0.0f);
    EXPECT_EQ(g_replayViewer.fraction, 0.0f);
    Release('a');
    Hold('s');
    // The same 1000 upward from 0 stops at 1000, which is tick 600.
    Frames(200);
    EXPECT_EQ(Position(), 1000.0f);
    EXPECT_TRUE(system.GetMainReplayViewport().GetReplayTime().Equal(TimeValue(600, 0.0f)));
    EXPECT_NEAR(g_replayViewer.fraction, 1.0f, 1e-6f);
}

TEST_F(ReplayViewer, PlayPauseTogglesOncePerPressAndPlayingStopsAtTheEndOrAtAPadControl)
{
    // The key held before the replay starts counts as no press, so only a press after a release
    // toggles.
    Hold(10);
    Frames(1);
    EXPECT_FALSE(monitor.IsPlaying()) << "held from before the replay";
    Release(10);
    Frames(1);
    Hold(10);
    Frames(3);
    EXPECT_TRUE(monitor.IsPlaying());
    Release(10);
    const float before = Position();
    Frames(60);
    // Play speed is 100 units per second, that is, one recorded second per second over ten.
    EXPECT_NEAR(Position() - before, 100.0f, 0.01f) << "one second of ten at play speed";

    Hold(10);
    Frames(1);
    EXPECT_FALSE(monitor.IsPlaying());
    Release(10);
    Frames(1);
    Hold(10);
    Frames(1);
    Release(10);
    // 300 frames at 100 per second is more than enough to reach the end from where it stands, and
    // reaching the end stops playing.
    Frames(300);
    EXPECT_EQ(Position(), 1000.0f);
    EXPECT_FALSE(monitor.IsPlaying()) << "the end stops playing";

    g_world.controller = &pad;
    Hold('e');
    Frames(60);
    Release('e');
    PadSample({0x40, 0, 0, 0, 0, 0, 0});
    Frames(1);
    ASSERT_TRUE(monitor.IsPlaying());
    const float playing = Position();
    PadSample({0x20, 0, 0, 0, 0, 0, 0});
    Frames(1);
    EXPECT_FALSE(monitor.IsPlaying()) << "a pad forward control stops playing";
    // One tick of play is 1000/600 units, which is added before the stop takes effect.
    EXPECT_NEAR(Position(), playing + 1000.0f / 600.0f, 1e-3f) << "that frame plays, then stops";
}

TEST_F(ReplayViewer, RestartIsRaisedOncePerPress)
{
    Frames(1);
    Hold(8);
    Frames(5);
    EXPECT_EQ(g_replayCameraControls.restartRequest, 1);
    // The request is lowered by the test; holding on must not raise it again.
    g_replayCameraControls.restartRequest = 0;
    Frames(5);
    EXPECT_EQ(g_replayCameraControls.restartRequest, 0) << "still the same press";
    Release(8);
    Frames(1);
    Hold(8);
    Frames(1);
    EXPECT_EQ(g_replayCameraControls.restartRequest, 1);
}

TEST_F(ReplayViewer, PadSticksInsideTheDeadZoneCountAsCentred)
{
    g_world.controller = &pad;
    Frames(1);
    const struct {
        INPUT::ControlSample sample;
        float values[5];
        bool reset;
    } cases[] = {
        {{0, 0, 0, 0, 39, 0, 0}, {0, 0, 0, 0, 0}, true},
        {{0, 0, 0, 0, 40, 0, 0}, {-8.0f, 0, 0, 0, 0}, true},
        {{0, 0, 0, 0, -40, -50, 0}, {8.0f, -5.0f, 0, 0, 0}, true},
        {{0, 0, 39, -39, 0, 0, 0}, {0, 0, 0, 0, 0}, true},
        {{0, 0, 40, 0, 0, 0, 0}, {0, 0, -1.2f, 0, 0}, false},
        {{0, 0, 0, -100, 0, 0, 0}, {0, 0, 0, 3.0f, 0}, false},
        {{0, INPUT::kPadUp, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 3.0f}, true},
        {{0, INPUT::kPadDown, 0, 0, 0, 0, 0}, {0, 0, 0, 0, -3.0f}, true},
    };
    for (const auto& c : cases) {
        // Cleared before each row, so each row's reset is seen on its own.
        g_replayCameraControls.resetRequest = 0;
        PadSample(c.sample);
        Frames(1);
        // The rows expect both stick fields read into values[0] and values[1] to stay at zero up
        // to 39 and to scale from 40 (40 gives −8), while the fields read into values[2] and
        // values[3] act from 40 and −100, and the pad's up and down give ±3 in values[4].
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(g_replayCameraControls.values[i], c.values[i], 1e-5f) << i;
        EXPECT_EQ(g_replayCameraControls.resetRequest != 0, c.reset);
    }
}

TEST_F(ReplayViewer, TheMenuBarsButtonsActWhileHeldAndItsMenuButtonOncePerPress)
{
    g_world.width = 1600;
    g_world.menuVisible = true;
    Frames(1);
    PointAt(573.0f, 520.0f);   // fast forward
    g_world.buttons = INPUT::kPointerLeftButton;
    // Held on fast forward for one second moves +300, from 600 to 900.
    Frames(60);
    EXPECT_NEAR(Position(), 900.0f, 0.01f);

    PointAt(660.0f, 480.0f);   // the menu button's upper half
    g_world.calls.clear();
    Frames(10);
    // A press that began off the button does not act when the pointer slides onto it.
    EXPECT_TRUE(g_world.calls.empty()) << "held since before it reached the button";
    g_world.buttons = 0;
    Frames(1);
    g_world.buttons = INPUT::kPointerLeftButton;
    Frames(10);
    PointAt(660.0f, 510.0f);
    g_world.buttons = 0;
    Frames(1);
    g_world.buttons = INPUT::kPointerLeftButton;
    Frames(1);
    // A fresh press on the upper half toggles the menu, and a fresh press on the lower half exits
    // the replay.
    EXPECT_EQ(g_world.calls, (std::vector<std::string>{"_global.gSM._screenLayer.toggleReplayMenu",
                                                       "_global.gSM._screenLayer.exitReplay"}));

    g_world.menuVisible = false;
    g_world.buttons = 0;
    Frames(1);
    g_world.buttons = INPUT::kPointerLeftButton;
    const float before = Position();
    PointAt(573.0f, 520.0f);
    Frames(10);
    EXPECT_EQ(Position(), before) << "a hidden menu has no buttons";
    EXPECT_EQ(g_replayViewer.pickedObject, &g_world) << "the press picked on the replay picture";
    // pickX is in the menu's 800-unit space: the pointer at 1146 in the window reads back as 573.
    EXPECT_EQ(g_replayViewer.pickX, 573.0f);
}

TEST_F(ReplayViewer, AZoomDragHoldsThePointerAndTurnsItsMovementIntoCameraControls)
{
    g_world.width = 1600;
    g_world.menuVisible = true;
    Frames(1);
    PointAt(312.0f, 500.0f);
    g_world.buttons = INPUT::kPointerLeftButton;
    g_world.calls.clear();
    Frames(1);
    EXPECT_TRUE(monitor.IsZoomDragging());
    // The drag pins the pointer at a set window point and logs the move.
    EXPECT_EQ(g_world.calls, (std::vector<std::string>{"pointer 625,1000"}));
    PointAt(322.5f, 480.0f);   // 10 across and 20 up since it was held
    Frames(1);
    // Movement is measured from the pinned point: 10 across gives 10/1600×600 = 3.75, and 20 up
    // gives −20/1600×200 = −2.5.
    EXPECT_NEAR(g_replayCameraControls.values[0], 10.0f / 1600.0f * 600.0f, 1e-4f);
    EXPECT_NEAR(g_replayCameraControls.values[1], -20.0f / 1600.0f * 200.0f, 1e-4f);
    EXPECT_EQ(g_world.pointerX, 625) << "held again";
    g_world.buttons = 0;
    Frames(1);
    EXPECT_FALSE(monitor.IsZoomDragging());
    // Releasing the button ends the drag and zeroes the control it set.
    EXPECT_EQ(g_replayCameraControls.values[0], 0.0f);
}

TEST_F(ReplayViewer, EscapeQueuesTheMenusButtonEventOncePerPress)
{
    Frames(1);
    g_world.calls.clear();
    Hold(27);
    Frames(3);
    Release(27);
    Frames(1);
    Hold(27);
    Frames(1);
    // Three frames of one press queue a single event; the second press queues another.
    EXPECT_EQ(g_world.calls, (std::vector<std::string>{"event 301 1", "event 301 1"}));
}

TEST_F(ReplayViewer, NothingHappensWithoutThePauseMenusControllerOrWithItsMenuOpen)
{
    g_world.controller = nullptr;
    Frames(1);
    g_world.controller = &keyboard;
    g_world.menuOpen = true;
    // Neither a missing controller nor an open pause menu lets the request start the replay.
    Frames(1);
    EXPECT_TRUE(g_world.calls.empty());
    EXPECT_FALSE(system.GetMainReplayViewport().IsEnabled());
}

TEST_F(ReplayViewer, TheEndOfTheRequestShowsTheMatchAgain)
{
    Frames(1);
    g_world.calls.clear();
    g_replayRequested = 0;
    // Two frames after the request is lowered the match shows again, and the leaving actions run
    // in the order checked below.
    Frames(2);
    EXPECT_EQ(g_world.calls,
              (std::vector<std::string>{"resume", "cameras", "timer off", "render 0", "loading 1"}));
    EXPECT_FALSE(system.GetMainReplayViewport().IsEnabled());
    EXPECT_TRUE(system.GetMainGameCoreViewport().IsEnabled());
}

} // namespace
