// The game application's presentations over a scene system started on the
// headless window system, with its scene configurations read from a
// temporary installation folder: the per-resolution configuration files, the
// match and front-end switches and leaving them, the re-apply on restore and
// its re-entry guard, the supported resolutions, focus loss and the device's
// reset notice.
#include "cmn/app/shell/DisplayRect.h"
#include "cmn/app/shell/GameApplication.h"
#include "cmn/app/settings/UserSettings.h"
#include "cmn/fe/PauseObject.h"
#include "cmn/gfx/rend/Device.h"
#include "cmn/scene/SceneSystem.h"
#include "file/cmn/FileLayer.h"
#include "platform/fs/FsDrives.h"
#include "platform/window/Window.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>

namespace {

// Each test gets a headless window system, a file system over a temporary installation folder, a
// started scene system, and user settings reset to their value-initialised state.
class ApplicationPresentation : public testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        ASSERT_TRUE(platform::WindowSystemInit());
        platform::FsSetInstallFolder(temp_.Path().string());
        platform::FsResetDrives();
        // The file system is started after the installation folder and drives are set, so that it
        // reads configurations from temp_.
        ASSERT_TRUE(FileSystemInit(nullptr, 0));
        Plek::System::Create();
        ASSERT_NE(Plek::GetSystem(), nullptr);
        ASSERT_TRUE(Plek::GetSystem()->Startup(nullptr, nullptr));
        g_userSettings = {};
    }
    void TearDown() override
    {
        Plek::GetSystem()->Shutdown();
        Plek::System::Destroy();
        FileSystemShutdown();
        platform::FsSetInstallFolder("");
        platform::FsResetDrives();
        PauseObject::Destroy();
        // The display rect goes back to 0, 0, 800, 600, so no test inherits a rect that another
        // test set.
        SetDisplayRect(0, 0, 800, 600);
        platform::WindowSystemShutdown();
    }

    void WriteConfig(const std::string& name, const std::string& text)
    {
        // The file is written into the installation folder, where the presentation looks up
        // plek<n>.cfg and plekw<n>.cfg.
        std::ofstream(temp_.File(name), std::ios::binary) << text;
    }
    // Puts other parameters in force, so that what a step applies shows.
    static void ApplyStale()
    {
        // The buffer is passed with a length of 5, which leaves out the terminator. Applied() then
        // reads "stale" until some later step applies other parameters.
        char text[] = "stale";
        const Plek::ParamText stale{text, 5};
        ASSERT_TRUE(Plek::GetSystem()->ApplyParams(&stale));
    }
    static std::string Applied() { return Plek::GetSystem()->GetAppliedParams(); }
    static ZkglRend::Device* Device() { return Plek::GetSystem()->GetDevice(); }
    static void ExpectDisplayRect(int width, int height)
    {
        EXPECT_EQ(g_displayLeft, 0);
        EXPECT_EQ(g_displayTop, 0);
        EXPECT_EQ(g_displayWidth, width);
        EXPECT_EQ(g_displayHeight, height);
    }

    TempDir temp_;
};

// The config file is named plekw<n>.cfg for a window and plek<n>.cfg for full screen, with n taken
// from graphicsMode. "PLEK2.CFG" is still found for mode 2 because the name is matched without
// regard to case.
TEST_F(ApplicationPresentation, MatchAppliesTheConfigurationOfTheResolutionAndWindowKind)
{
    WriteConfig("plekw1.cfg", "windowed 800");
    WriteConfig("plek1.cfg", "full 800");
    WriteConfig("PLEK2.CFG", "full 1024");   // names match ignoring case
    WriteConfig("plek7.cfg", "seven");
    const struct {
        const char* name;
        bool windowed;
        int gfxMode;
        bool loaded;
        const char* applied;   // "" for the start-up parameters
        int width, height;
    } cases[] = {
        {"windowed", true, 1, true, "windowed 800", 800, 600},
        {"full screen", false, 1, true, "full 800", 800, 600},
        {"full screen, other size", false, 2, true, "full 1024", 1024, 768},
        {"file missing", true, 2, false, "", 1024, 768},
        {"index beyond the table", false, 7, true, "seven", 640, 480},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_userSettings.graphicsMode = c.gfxMode;
        // The reset callback is cleared first, so the check at 447 proves that entering the match
        // installs DeviceResetNotice.
        Device()->SetResetCallback(nullptr);
        ApplyStale();
        GameApplication app(c.windowed);
        app.SetCursorHandle(platform::LoadArrowCursor());
        // The cursor is shown before the switch, which makes the check at 446 prove that the match
        // hides it.
        app.ShowCursor(true);

        app.SetPresentationMode(kPresentationMatch);
        EXPECT_EQ(app.GetPresentationMode(), kPresentationMatch);
        EXPECT_EQ(app.GetLoadedResolutionIndex(), c.gfxMode);
        EXPECT_EQ(app.GetResolutionConfig() != nullptr, c.loaded);
        EXPECT_EQ(Applied(), c.applied);
        EXPECT_TRUE(app.IsCapabilityCheckPassed());
        ExpectDisplayRect(c.width, c.height);
        EXPECT_TRUE(app.IsDisplayChanged());
        EXPECT_FALSE(app.IsCursorShown());
        EXPECT_EQ(Device()->GetResetCallback(), &DeviceResetNotice);
    }
}

TEST_F(ApplicationPresentation, ConfigurationIsReloadedOnlyForAnotherResolutionOrAfterLeaving)
{
    WriteConfig("plek1.cfg", "first");
    WriteConfig("plek2.cfg", "second");
    g_userSettings.graphicsMode = 1;
    GameApplication app(false);
    app.SetPresentationMode(kPresentationMatch);
    const Plek::ParamText* loaded = app.GetResolutionConfig();
    ASSERT_NE(loaded, nullptr);

    // The same resolution keeps the text it loaded, whatever the file holds now.
    WriteConfig("plek1.cfg", "first, edited");
    // Leaving with true keeps the loaded text and the display change. Re-entering at the same
    // index reuses that text, so "first" is applied even though the file now holds "first,
    // edited".
    app.LeavePresentationMode(true);
    EXPECT_EQ(app.GetPresentationMode(), kPresentationNone);
    EXPECT_EQ(app.GetResolutionConfig(), loaded);
    EXPECT_TRUE(app.IsDisplayChanged());
    app.SetPresentationMode(kPresentationMatch);
    EXPECT_EQ(app.GetResolutionConfig(), loaded);
    EXPECT_EQ(Applied(), "first");

    // A different index throws the old text away and reads plek2.cfg.
    g_userSettings.graphicsMode = 2;
    app.SetPresentationMode(kPresentationMatch);
    EXPECT_EQ(app.GetLoadedResolutionIndex(), 2);
    EXPECT_EQ(Applied(), "second");

    // Leaving for good frees the text and undoes the display change.
    g_userSettings.graphicsMode = 1;
    app.SetPresentationMode(kPresentationMatch);
    Device()->SetResetCallback(nullptr);
    app.LeavePresentationMode(false);
    EXPECT_EQ(app.GetPresentationMode(), kPresentationNone);
    EXPECT_EQ(app.GetResolutionConfig(), nullptr);
    // An index of -1 means no resolution text is held, so the next match at 486 reads the edited
    // file.
    EXPECT_EQ(app.GetLoadedResolutionIndex(), -1);
    EXPECT_FALSE(app.IsDisplayChanged());
    EXPECT_EQ(Device()->GetResetCallback(), &DeviceResetNotice);
    app.SetPresentationMode(kPresentationMatch);
    EXPECT_EQ(Applied(), "first, edited");
}

TEST_F(ApplicationPresentation, FrontEndsUseTheStartUpParametersOverTheWholeWindow)
{
    WriteConfig("plek1.cfg", "match");
    g_userSettings.graphicsMode = 1;
    for (int mode : {kPresentationFrontEnd, kPresentationOnlineFrontEnd}) {
        SCOPED_TRACE(mode);
        GameApplication app(false);
        app.SetPresentationMode(kPresentationMatch);
        ASSERT_EQ(Applied(), "match");
        // The rect is set to something odd so the check at 505 shows that the front end resets it
        // to the whole window.
        SetDisplayRect(5, 5, 1, 1);

        app.SetPresentationMode(mode);
        EXPECT_EQ(app.GetPresentationMode(), mode);
        EXPECT_EQ(Applied(), "");
        EXPECT_TRUE(app.IsCapabilityCheckPassed());
        ExpectDisplayRect(app.GetWidth(), app.GetHeight());
        EXPECT_TRUE(app.IsCursorShown());
        // The match's text stays loaded for the next match.
        EXPECT_NE(app.GetResolutionConfig(), nullptr);
    }

    // A mode that is no presentation is only recorded.
    GameApplication app(false);
    ApplyStale();
    SetDisplayRect(5, 5, 1, 1);
    app.SetPresentationMode(3);
    EXPECT_EQ(app.GetPresentationMode(), 3);
    EXPECT_EQ(Applied(), "stale");
    EXPECT_EQ(g_displayWidth, 1);
    EXPECT_FALSE(app.IsCursorShown());
}

TEST_F(ApplicationPresentation, WithoutADeviceTheCapabilityCheckFails)
{
    // With the scene system shut down there is no device, so the capability check fails and no
    // resolutions are counted.
    Plek::GetSystem()->Shutdown();
    GameApplication app(true);
    app.SetPresentationMode(kPresentationFrontEnd);
    EXPECT_FALSE(app.IsCapabilityCheckPassed());
    EXPECT_EQ(app.GetSupportedResolutionCount(), 0);
}

// Lets a test hold the activation as a running Activate does.
class ReenteredApplication : public GameApplication {
public:
    using GameApplication::GameApplication;
    // Writes the application's own activationBusy_ flag directly, as an Activate that is still
    // running would have it set.
    void SetActivationBusy(bool busy) { activationBusy_ = busy; }
    bool IsActivationBusy() const { return activationBusy_; }
};

TEST_F(ApplicationPresentation, RestoreReappliesTheConfigurationOfThePresentation)
{
    WriteConfig("plekw1.cfg", "match");
    const struct {
        const char* name;
        int mode;
        bool configFile;
        const char* applied;
    } cases[] = {
        {"match", kPresentationMatch, true, "match"},
        {"match without its file", kPresentationMatch, false, "stale"},
        {"front end", kPresentationFrontEnd, true, ""},
        {"online front end", kPresentationOnlineFrontEnd, true, ""},
        {"no presentation", kPresentationNone, true, "stale"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The app is windowed, so index 1 finds plekw1.cfg and index 3 finds no file. With no
        // file, the match re-applies nothing and "stale" stays.
        g_userSettings.graphicsMode = c.configFile ? 1 : 3;
        ReenteredApplication app(true);
        app.SetPresentationMode(kPresentationMatch);
        app.SetPresentationMode(c.mode);

        // Activation states 1 and 2 apply nothing. Only state 0, the restore, re-applies the
        // current presentation's parameters.
        for (int state : {1, 2}) {   // minimise and maximise apply nothing
            ApplyStale();
            app.Activate(state, 0, 0);
            EXPECT_EQ(Applied(), "stale") << state;
        }
        app.Activate(0, 0, 0);
        EXPECT_EQ(Applied(), c.applied);
        EXPECT_FALSE(app.IsActivationBusy());

        // Entered again while an activation runs: nothing is applied and the
        // outer activation keeps its guard.
        ApplyStale();
        // With the flag already set, Activate returns without applying anything and without
        // clearing the flag, because the flag belongs to the outer call.
        app.SetActivationBusy(true);
        app.Activate(0, 0, 0);
        EXPECT_EQ(Applied(), "stale");
        EXPECT_TRUE(app.IsActivationBusy());
    }
}

TEST_F(ApplicationPresentation, KeepCursorOnFocusLossLeavesTheFocusAndCursorAlone)
{
    platform::CursorHandle* arrow = platform::LoadArrowCursor();
    GameApplication app(true);
    app.SetCursorHandle(arrow);
    platform::SetCursor(arrow);
    // The app never showed its cursor, so gaining focus hides the pointer and saves the arrow to
    // be restored later.
    app.OnSetFocus();   // hidden cursor: the pointer hides, the arrow is saved
    ASSERT_EQ(platform::GetCursor(), nullptr);

    app.SetKeepCursorOnFocusLoss(true);
    // With keep-on-loss set, OnKillFocus leaves HasFocus true and the pointer hidden. Once the
    // flag is cleared, the app loses focus and the arrow returns.
    app.OnKillFocus();
    EXPECT_TRUE(app.HasFocus());
    EXPECT_EQ(platform::GetCursor(), nullptr);

    app.SetKeepCursorOnFocusLoss(false);
    app.OnKillFocus();
    EXPECT_FALSE(app.HasFocus());
    EXPECT_EQ(platform::GetCursor(), arrow);
}

TEST_F(ApplicationPresentation, ResetNoticeLeavesThePauseObjectAloneWithTheDebugOptionOff)
{
    // With no pause object the notice has nothing to touch. Once one exists, pendingPause stays 0
    // because the debug option is off.
    DeviceResetNotice();   // no pause object: nothing to touch
    PauseObject::Create();
    ASSERT_NE(GetPauseObject(), nullptr);
    DeviceResetNotice();
    EXPECT_EQ(GetPauseObject()->pendingPause, 0);
}

// Copies the modes in their given order and counts them. Callers pass no more than
// kMaxDisplayModes entries.
ZkglRend::Capabilities ModeList(std::initializer_list<ZkglRend::DisplayModeEntry> modes)
{
    ZkglRend::Capabilities caps;
    for (const ZkglRend::DisplayModeEntry& mode : modes) caps.displayModes[caps.displayModeCount++] = mode;
    return caps;
}

// The table sizes are searched in order, and each search starts just after the previous match.
// Take 800x600 then 640x480: 640x480 is found at index 1, then no 800x600 follows it, so the count
// is 1.
TEST(ApplicationResolutions, CountsTableSizesInOneForwardPassOverTheModes)
{
    constexpr std::uint32_t X8 = ZkglRend::kFormatX8R8G8B8;
    constexpr std::uint32_t R5 = ZkglRend::kFormatR5G6B5;
    const struct {
        const char* name;
        ZkglRend::Capabilities caps;
        int count;
    } cases[] = {
        {"no modes", ModeList({}), 0},
        {"every size, several refresh rates",
         ModeList({{640, 480, X8}, {640, 480, X8}, {800, 600, X8}, {1024, 768, X8}, {1280, 1024, X8},
                   {1600, 1200, X8}, {1920, 1080, X8}}),
         5},
        {"16-bit modes do not count",
         ModeList({{640, 480, R5}, {640, 480, X8}, {800, 600, R5}, {800, 600, X8}, {1024, 768, R5}}), 2},
        {"sizes outside the table are passed over",
         ModeList({{320, 200, X8}, {640, 480, X8}, {720, 576, X8}, {800, 600, X8}}), 2},
        {"a missing size ends the count", ModeList({{640, 480, X8}, {1024, 768, X8}, {1280, 1024, X8}}), 1},
        {"a size listed before the previous one is not found",
         ModeList({{800, 600, X8}, {640, 480, X8}, {1024, 768, X8}}), 1},
    };
    for (const auto& c : cases) EXPECT_EQ(CountSupportedResolutions(c.caps), c.count) << c.name;
}

TEST_F(ApplicationPresentation, SupportedResolutionsFollowTheDisplayModesOfTheDevice)
{
    int result = 0;
    const ZkglRend::Capabilities* caps = nullptr;
    ASSERT_EQ(Device()->GetCapabilities(result, caps), ZkglRend::kResultOk);
    ASSERT_NE(caps, nullptr);

    // The record holds the window system's modes, smallest first.
    const int count = platform::GetDisplayModeCount();
    // The device lists the window system's modes, capped at kMaxDisplayModes. A mode uses the
    // X8R8G8B8 format exactly when its depth is 24 or 32 bits.
    ASSERT_EQ(caps->displayModeCount, std::min(count, ZkglRend::Capabilities::kMaxDisplayModes));
    for (int i = 0; i < count; ++i) {
        platform::DisplayMode mode{};
        ASSERT_TRUE(platform::GetDisplayModeAt(i, &mode));
        bool listed = false;
        for (int j = 0; j < caps->displayModeCount; ++j) {
            const ZkglRend::DisplayModeEntry& entry = caps->displayModes[j];
            listed |= entry.width == mode.width && entry.height == mode.height &&
                      (entry.format == ZkglRend::kFormatX8R8G8B8) == (mode.bits == 24 || mode.bits == 32);
        }
        EXPECT_TRUE(listed) << mode.width << "x" << mode.height << "x" << mode.bits;
    }
    // Widths must never decrease from one entry to the next, which is why a forward pass is enough
    // for CountSupportedResolutions.
    for (int j = 1; j < caps->displayModeCount; ++j)
        EXPECT_LE(caps->displayModes[j - 1].width, caps->displayModes[j].width);

    GameApplication app(true);
    // The application's count must equal the free function's count over the same device record.
    EXPECT_EQ(app.GetSupportedResolutionCount(), CountSupportedResolutions(*caps));
}

} // namespace
