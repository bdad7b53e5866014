// The headless window system: start-up and shutdown order, power settings,
// display modes, message boxes on stderr and the cursor.
#include "platform/window/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Each test starts the window system with DISPLAY and WAYLAND_DISPLAY unset, and shuts it down
// afterwards.
class PlatformWindow : public testing::Test {
protected:
    void SetUp() override
    {
        // Tests never open a real window, whatever the machine has.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        ASSERT_TRUE(platform::WindowSystemInit());
    }
    void TearDown() override { platform::WindowSystemShutdown(); }

    // Collects the types of every queued event until polling reports the queue empty.
    std::vector<platform::WindowEventType> Drain()
    {
        std::vector<platform::WindowEventType> types;
        platform::WindowEvent event;
        while (platform::PollWindowEvent(&event)) types.push_back(event.type);
        return types;
    }
};

TEST_F(PlatformWindow, RunsHeadlessWithCreateFirstAndDestroyLast)
{
    EXPECT_TRUE(platform::WindowSystemIsHeadless());
    platform::WindowHandle* window = platform::CreateMainWindow({"QOR 2006", 200, 100, 800, 600, true});
    ASSERT_NE(window, nullptr) << platform::WindowSystemError();
    auto types = Drain();
    // Creating the main window queues Create ahead of any other event.
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types.front(), platform::WindowEventType::Create);

    // Quit is posted before the window is destroyed, so exactly these two events follow, in that
    // order.
    platform::PostQuitEvent();
    platform::DestroyMainWindow(window);
    types = Drain();
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0], platform::WindowEventType::Quit);
    EXPECT_EQ(types[1], platform::WindowEventType::Destroy);
}

TEST_F(PlatformWindow, PowerSettingsRoundTrip)
{
    const platform::PowerSettings start = platform::GetPowerSettings();
    // Turns all three settings off; the saved start settings are put back afterwards.
    platform::SetPowerSettings({false, false, false});
    EXPECT_FALSE(platform::GetPowerSettings().screenSaver);
    platform::SetPowerSettings(start);
    EXPECT_EQ(platform::GetPowerSettings().screenSaver, start.screenSaver);
}

TEST_F(PlatformWindow, DisplayModesAreReported)
{
    platform::DisplayMode mode;
    ASSERT_TRUE(platform::GetCurrentDisplayMode(&mode));
    EXPECT_GT(mode.width, 0);
    EXPECT_GT(platform::GetDesktopColourDepth(), 0);
}

TEST_F(PlatformWindow, HeadlessMessageBoxGoesToStderr)
{
    testing::internal::CaptureStderr();
    platform::ShowMessageBox("QOR06", "No sound device", platform::MessageBoxKind::Error);
    // A headless message box prints "title: text" and a newline on stderr.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "QOR06: No sound device\n");
}

TEST(PlatformLatin1, ConvertsWithinCapacity)
{
    char out[8];
    // A Latin-1 byte above 0x7F becomes two UTF-8 bytes.
    platform::Latin1ToUtf8("A\xE4", out, sizeof out);
    EXPECT_STREQ(out, "A\xC3\xA4");
    // A two-byte character that does not fit is left out whole.
    platform::Latin1ToUtf8("abcdef\xE4", out, 8);
    EXPECT_STREQ(out, "abcdef");
}

TEST(PlatformLatin1, ConvertsFromUtf8LeavingOutWhatLatin1Lacks)
{
    const struct {
        const char* utf8;
        int capacity;
        const char* latin1;
    } cases[] = {
        {"Microsoft\xC2\xAE Pad", 32, "Microsoft\xAE Pad"},
        {"a\xE2\x84\xA2" "b", 32, "ab"},        // a trade mark sign
        {"a\xC3" "b", 32, "ab"},                 // a broken sequence
        {"abcdef", 4, "abc"},
        {"\xF0\x9F\x98\x80", 8, ""},
    };
    for (const auto& c : cases) {
        char out[32];
        platform::Utf8ToLatin1(c.utf8, out, c.capacity);
        EXPECT_STREQ(out, c.latin1) << c.utf8;
    }
}

TEST_F(PlatformWindow, CursorStartsAsTheArrowAndNullHidesIt)
{
    platform::CursorHandle* arrow = platform::LoadArrowCursor();
    ASSERT_NE(arrow, nullptr);
    // The arrow is the same handle on every call; SetCursor returns the cursor it replaces.
    EXPECT_EQ(platform::LoadArrowCursor(), arrow);
    EXPECT_EQ(platform::GetCursor(), arrow);
    EXPECT_EQ(platform::SetCursor(nullptr), arrow);
    EXPECT_EQ(platform::GetCursor(), nullptr);
    EXPECT_EQ(platform::SetCursor(arrow), nullptr);
    EXPECT_EQ(platform::GetCursor(), arrow);
}

} // namespace
