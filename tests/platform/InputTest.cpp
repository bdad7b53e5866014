// The host's input devices without a display: an empty list, no device to
// open, the US layout, and no key down.
#include "platform/input/Input.h"
#include "platform/window/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

class PlatformInput : public testing::Test {
protected:
    void SetUp() override
    {
        // Both display variables are saved and removed, so the window system starts with no
        // display to connect to.
        for (std::size_t i = 0; i < std::size(kDisplays); ++i) {
            if (const char* value = std::getenv(kDisplays[i])) saved_[i] = value;
            unsetenv(kDisplays[i]);
        }
        // The window system has to start even without a display before the input system can be
        // tested.
        ASSERT_TRUE(platform::WindowSystemInit());
    }
    void TearDown() override
    {
        platform::WindowSystemShutdown();
        for (std::size_t i = 0; i < std::size(kDisplays); ++i) {
            // Only variables that were set before are restored; those that were absent stay unset.
            if (saved_[i]) setenv(kDisplays[i], saved_[i]->c_str(), 1);
        }
    }

private:
    static constexpr const char* kDisplays[] = {"DISPLAY", "WAYLAND_DISPLAY"};
    std::optional<std::string> saved_[std::size(kDisplays)];
};

TEST_F(PlatformInput, HeadlessTheHostListsNoDevice)
{
    platform::InputDeviceSystem& system = platform::GetInputDeviceSystem();
    ASSERT_TRUE(system.Start());
    platform::InputDeviceInfo devices[4];
    EXPECT_EQ(system.ListDevices(devices, 4), 0);
    EXPECT_EQ(system.OpenDevice(1), nullptr);
    // On the US layout, scan code 30 is the A key.
    EXPECT_EQ(system.VirtualKeyOfScanCode(30), 'A');
    EXPECT_EQ(system.VirtualKeyOfScanCode(71), 36);    // numeric pad 7 reads as Home
    // Scan code 200 has no key, so the result is 0.
    EXPECT_EQ(system.VirtualKeyOfScanCode(200), 0);
    // On the US layout '?' is typed with Shift on key 191, so the expected value carries 0x100
    // above 191.
    EXPECT_EQ(system.VirtualKeyOfChar('?'), 191 | 0x100);
    // With no devices, no key or mouse button reads as down.
    EXPECT_EQ(system.AsyncKeyState('A'), 0);
    EXPECT_EQ(system.AsyncKeyState(platform::kVirtualKeyLeftButton), 0);
    EXPECT_FALSE(system.IsKeyToggled(platform::kVirtualKeyCapsLock));
    system.Stop();
}

} // namespace
