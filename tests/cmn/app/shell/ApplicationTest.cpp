// The application shell on the headless window system: the window
// procedure's dispatch, the pump and the quit flag (signals included), focus
// and cursor, the screen-saver and power settings, the window, minimising and
// the resolution table.
#include "cmn/app/shell/Application.h"
#include "cmn/app/shell/CharRing.h"
#include "cmn/app/shell/DisplayRect.h"
#include "cmn/app/shell/GameApplication.h"
#include "cmn/app/framework/InputFrameSource.h"
#include "cmn/app/shell/MessagePump.h"
#include "cmn/app/shell/QorSystem.h"
#include "cmn/app/framework/QuitFlag.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace {

using platform::WindowEvent;
using platform::WindowEventType;

// Each test starts with both display variables removed, so the window system comes up headless. It
// also starts with the quit flag and the character ring emptied, because both are shared by the
// whole process and would otherwise carry one test's events into the next.
class ShellTest : public testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        ASSERT_TRUE(platform::WindowSystemInit());
        ClearQuitRequest();
        ClearCharRing();
    }
    void TearDown() override
    {
        // Tests register objects on their own stack as the current application, so the pointer is
        // cleared before the objects go out of scope and before the window system shuts down.
        SetCurrentApplication(nullptr);
        platform::WindowSystemShutdown();
    }
};

// Each callback that the window procedure drives appends its name to log, so a test compares the
// whole call sequence as one string, such as "Activate(0,640,480)".
class RecordingApplication : public ::Application {
public:
    void Activate(int state, int width, int height) override
    {
        log += "Activate(" + std::to_string(state) + "," + std::to_string(width) + "," + std::to_string(height) + ")";
    }
    void OnSetFocus() override { log += "OnSetFocus"; }
    void OnKillFocus() override { log += "OnKillFocus"; }
    void OnSetCursor() override { log += "OnSetCursor"; }

    std::string log;
};

// The suite bears the class's name; inside it the class is ::Application.
using Application = ShellTest;

// Size passes its width and height with state 0, while Minimize, Maximize and Restore pass states
// 1, 2 and 0 with a zero size. Only SetCursor returns 1. Close and Char reach no callback, but
// Char still stores its character in the ring.
TEST_F(Application, WindowProcedureDispatchesToTheCurrentApplication)
{
    const struct {
        const char* name;
        WindowEvent event;
        const char* calls;
        int result;
    } cases[] = {
        {"create", {WindowEventType::Create}, "", 0},
        {"size", {WindowEventType::Size, 640, 480}, "Activate(0,640,480)", 0},
        {"focus", {WindowEventType::SetFocus}, "OnSetFocus", 0},
        {"focus lost", {WindowEventType::KillFocus}, "OnKillFocus", 0},
        {"cursor", {WindowEventType::SetCursor}, "OnSetCursor", 1},
        {"minimise", {WindowEventType::Minimize}, "Activate(1,0,0)", 0},
        {"maximise", {WindowEventType::Maximize}, "Activate(2,0,0)", 0},
        {"restore", {WindowEventType::Restore}, "Activate(0,0,0)", 0},
        {"close", {WindowEventType::Close}, "", 0},
        {"character", {WindowEventType::Char, 0, 0, 'k'}, "", 0},
    };
    RecordingApplication app;
    SetCurrentApplication(&app);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app.log.clear();
        EXPECT_EQ(MainWindowProc(c.event), c.result);
        EXPECT_EQ(app.log, c.calls);
    }
    // The 'k' comes from the Char case, which logged no call but still filled the ring.
    EXPECT_EQ(GetChar(), 'k');
    EXPECT_FALSE(QuitRequested()) << "the close box must not end the game";

    // Without a current application the same events are harmless.
    SetCurrentApplication(nullptr);
    app.log.clear();
    // With no application the return values are unchanged, so the result of each event does not
    // come from the callbacks.
    for (const auto& c : cases) EXPECT_EQ(MainWindowProc(c.event), c.result);
    EXPECT_EQ(app.log, "");
}

// Destroy raises the flag at once and also queues an event, which the next pump call returns as
// the numeric value of Quit.
TEST_F(Application, DestroyRaisesTheQuitFlagAndQueuesAQuit)
{
    EXPECT_EQ(MainWindowProc({WindowEventType::Destroy}), 0);
    EXPECT_TRUE(QuitRequested());
    EXPECT_EQ(PumpMessages(), static_cast<int>(WindowEventType::Quit));
}

// A pump call returns 0 on an empty queue and otherwise handles a single event. Two posted quits
// come back one per call and are not merged into one.
TEST_F(Application, PumpTakesOneEventPerCallAndQuitsOnQuitOrDestroy)
{
    RecordingApplication app;
    SetCurrentApplication(&app);
    ASSERT_TRUE(app.CreateMainWindow()) << platform::WindowSystemError();
    // The number of start-up events is not fixed, so the queue is drained until the pump reports
    // it empty.
    while (PumpMessages() != 0) {}   // the window's own start-up events
    EXPECT_EQ(PumpMessages(), 0);
    EXPECT_FALSE(QuitRequested());

    platform::PostQuitEvent();
    platform::PostQuitEvent();
    EXPECT_EQ(PumpMessages(), static_cast<int>(WindowEventType::Quit));
    EXPECT_TRUE(QuitRequested());
    EXPECT_EQ(PumpMessages(), static_cast<int>(WindowEventType::Quit));
    EXPECT_EQ(PumpMessages(), 0);

    ClearQuitRequest();
    platform::DestroyMainWindow(nullptr);   // no window: nothing queued
    EXPECT_EQ(PumpMessages(), 0);
}

// The destructor's Destroy event stays queued after the object is gone. The pump later returns it,
// and the quit flag is up by then even with no current application set.
TEST_F(Application, DestroyingTheWindowEndsTheGame)
{
    {
        ::Application app;
        ASSERT_TRUE(app.CreateMainWindow());
        while (PumpMessages() != 0) {}
    }   // the application destroys its window
    EXPECT_EQ(PumpMessages(), static_cast<int>(WindowEventType::Destroy));
    EXPECT_TRUE(QuitRequested());
}

TEST_F(Application, TerminationSignalsArriveAsQuit)
{
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        ClearQuitRequest();
        std::raise(signal);
        int result = 0;
        // The loop allows up to 1000 pump calls for the signal's Quit to appear, so earlier queued
        // events cannot make the check fail.
        for (int i = 0; i < 1000 && result == 0; ++i) result = PumpMessages();
        EXPECT_EQ(result, static_cast<int>(WindowEventType::Quit));
        EXPECT_TRUE(QuitRequested());
    }
}

// While focused, the platform cursor follows ShowCursor: null when hidden and the arrow when
// shown. Losing focus always puts the arrow back. Without focus, ShowCursor leaves the platform
// cursor alone until OnSetCursor applies it.
TEST_F(Application, FocusSwapsTheCursorInAndOut)
{
    platform::CursorHandle* arrow = platform::LoadArrowCursor();
    ::Application app;
    app.SetCursorHandle(arrow);

    app.OnSetFocus();   // cursor not shown: the pointer hides, the arrow is kept
    EXPECT_TRUE(app.HasFocus());
    EXPECT_EQ(platform::GetCursor(), nullptr);
    app.ShowCursor(true);
    EXPECT_EQ(platform::GetCursor(), arrow);
    app.ShowCursor(false);
    EXPECT_EQ(platform::GetCursor(), nullptr);

    app.OnKillFocus();
    EXPECT_FALSE(app.HasFocus());
    EXPECT_EQ(platform::GetCursor(), arrow);

    // Without the focus, showing the cursor changes nothing until the
    // pointer enters the window.
    platform::SetCursor(nullptr);
    app.ShowCursor(true);
    EXPECT_EQ(platform::GetCursor(), nullptr);
    app.OnSetCursor();
    EXPECT_EQ(platform::GetCursor(), arrow);
}

// The loop runs for both starting states. Init turns the screen saver off, and both Shutdown and
// the destructor write back the values Init found, even after the settings were changed in
// between. Only screenSaver is checked.
TEST_F(Application, PowerSettingsAreOffWhileRunningAndComeBackAsFound)
{
    for (bool start : {true, false}) {
        SCOPED_TRACE(start ? "found on" : "found off");
        platform::SetPowerSettings({start, start, start});
        {
            GameApplication app(true);
            app.Init();
            EXPECT_FALSE(platform::GetPowerSettings().screenSaver);
            app.Shutdown();
            EXPECT_EQ(platform::GetPowerSettings().screenSaver, start);

            // The destructor gives them back once more, even after a change.
            platform::SetPowerSettings({!start, !start, !start});
        }
        EXPECT_EQ(platform::GetPowerSettings().screenSaver, start);
    }

    // An application that never ran Init leaves the settings alone.
    platform::SetPowerSettings({false, false, false});
    ::Application neverStarted;
    // Because Init never ran, Shutdown has no found values to restore, and the false written just
    // before stays.
    neverStarted.Shutdown();
    EXPECT_FALSE(platform::GetPowerSettings().screenSaver);
}

// Both the windowed and the full-screen window open at 800 by 600, with the arrow as cursor handle
// and the cursor hidden.
TEST_F(Application, GameWindowOpensHeadlessWithItsCursorHidden)
{
    for (bool windowed : {true, false}) {
        SCOPED_TRACE(windowed ? "windowed" : "full screen");
        GameApplication app(windowed);
        // Constructing a GameApplication registers it; the destructor at the end of each pass
        // removes it and its window again, as the final two checks show.
        EXPECT_EQ(GetGameApplication(), &app);
        SetCurrentApplication(&app);
        ASSERT_TRUE(app.CreateMainWindow()) << platform::WindowSystemError();
        EXPECT_NE(GetAppWindow(), nullptr);
        EXPECT_EQ(app.GetWidth(), 800);
        EXPECT_EQ(app.GetHeight(), 600);
        EXPECT_EQ(app.IsWindowed(), windowed);
        EXPECT_EQ(app.GetCursorHandle(), platform::LoadArrowCursor());
        EXPECT_FALSE(app.IsCursorShown());
        SetCurrentApplication(nullptr);
    }
    EXPECT_EQ(GetGameApplication(), nullptr);
    EXPECT_EQ(GetAppWindow(), nullptr);
}

TEST_F(Application, OnlyAFullScreenWindowIsMinimisedBeforeAFailureBox)
{
    for (bool windowed : {true, false}) {
        SCOPED_TRACE(windowed ? "windowed" : "full screen");
        GameApplication app(windowed);
        SetCurrentApplication(&app);
        ASSERT_TRUE(app.CreateMainWindow());
        WindowEvent event;
        // The start-up events are drained first, so only the events caused by MinimizeIfFullScreen
        // are seen below.
        while (platform::PollWindowEvent(&event)) {}
        MinimizeIfFullScreen();
        bool minimised = false;
        while (platform::PollWindowEvent(&event)) minimised = minimised || event.type == WindowEventType::Minimize;
        EXPECT_EQ(minimised, !windowed);
        SetCurrentApplication(nullptr);
    }
}

TEST_F(Application, MinimisingStopsRenderingAndRestoringResumes)
{
    GameApplication app(true);
    SetCurrentApplication(&app);
    MainWindowProc({WindowEventType::Minimize});   // no game object yet: nothing to stop

    // From here on, minimise events turn this object's rendering off, and each of Restore, Size
    // and Maximize turns it on again.
    QorSystem game(GameSetUpRecord{});
    const struct {
        WindowEvent event;
        bool renders;
    } steps[] = {
        {{WindowEventType::Minimize}, false},
        {{WindowEventType::Restore}, true},
        {{WindowEventType::Minimize}, false},
        {{WindowEventType::Size, 800, 600}, true},
        {{WindowEventType::Minimize}, false},
        {{WindowEventType::Maximize}, true},
    };
    for (const auto& s : steps) {
        MainWindowProc(s.event);
        EXPECT_EQ(game.IsRenderEnabled(), s.renders) << static_cast<int>(s.event.type);
    }
}

// Indices 0 to 4 select the five listed sizes. Index 5, -1 and 1000 all give 640 by 480, the same
// as index 0.
TEST(ApplicationTables, ResolutionsByGfxMode)
{
    const struct {
        int index, width, height;
    } cases[] = {
        {0, 640, 480}, {1, 800, 600}, {2, 1024, 768}, {3, 1280, 1024}, {4, 1600, 1200},
        {5, 640, 480}, {-1, 640, 480}, {1000, 640, 480},
    };
    for (const auto& c : cases) {
        int width = 0, height = 0;
        GameApplication::GetResolution(c.index, &width, &height);
        EXPECT_EQ(width, c.width) << c.index;
        EXPECT_EQ(height, c.height) << c.index;
    }
}

// The display rectangle is four globals that start at the origin with 800 by 600. SetDisplayRect
// writes all four, and the last call restores them for later tests in the same process.
TEST(ApplicationTables, DisplayRectStartsAtTheDefaultWindow)
{
    EXPECT_EQ(g_displayLeft, 0);
    EXPECT_EQ(g_displayTop, 0);
    EXPECT_EQ(g_displayWidth, 800);
    EXPECT_EQ(g_displayHeight, 600);
    SetDisplayRect(10, 20, 1024, 768);
    EXPECT_EQ(g_displayLeft, 10);
    EXPECT_EQ(g_displayTop, 20);
    EXPECT_EQ(g_displayWidth, 1024);
    EXPECT_EQ(g_displayHeight, 768);
    SetDisplayRect(0, 0, 800, 600);
}

} // namespace
