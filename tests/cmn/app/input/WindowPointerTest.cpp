// The pointer's start at the screen's centre and its size, and the window
// pointer's two buttons.
#include "cmn/app/input/WindowPointer.h"
#include "cmn/gfx/rend/FrameBuffer.h"
#include "cmn/scene/SceneSystem.h"
#include "support/input/ScriptedInput.h"

#include <gtest/gtest.h>

namespace {

// A Pointer whose GetButtons always returns 0, so the test exercises only the base class's
// position and size handling.
class ButtonlessPointer : public INPUT::Pointer {
public:
    std::uint16_t GetButtons() const override { return 0; }
};

TEST(InputPointer, StartsAtTheCentreOfTheMainFrameBuffer)
{
    {
        // With no scene system created, GetPosition has no frame buffer to centre on and reports
        // (0, 0).
        ButtonlessPointer pointer;   // no scene system: the origin
        INPUT::PointerPoint p;
        pointer.GetPosition(&p);
        EXPECT_EQ(p.x, 0);
        EXPECT_EQ(p.y, 0);
    }
    // Once a scene system exists and has a main frame buffer, a pointer made after it starts at
    // the integer half of that buffer's size: 801 / 2 = 400 and 600 / 2 = 300.
    Plek::System::Create();
    ZkglRend::FrameBuffer screen(801, 600);
    Plek::GetSystem()->SetMainFrameBuffer(&screen);
    ButtonlessPointer pointer;
    INPUT::PointerPoint p;
    pointer.GetPosition(&p);
    EXPECT_EQ(p.x, 400);
    EXPECT_EQ(p.y, 300);
    // The width stays 0 until RefreshSize reads the main frame buffer's size.
    EXPECT_EQ(pointer.GetWidth(), 0);
    pointer.RefreshSize();
    EXPECT_EQ(pointer.GetWidth(), 801);
    EXPECT_EQ(pointer.GetHeight(), 600);
    // SetPosition replaces the centred start.
    pointer.SetPosition({7, 9});
    pointer.GetPosition(&p);
    EXPECT_EQ(p.x, 7);
    // Destroyed so that later tests find no scene system.
    Plek::System::Destroy();
}

TEST(InputWindowPointer, ButtonsAreTheMouseButtonsOfTheDeviceSystem)
{
    ScriptedInput devices;
    // The mouse is scripted, so its button states are set directly through DeviceOf.
    const std::uint32_t mouse = devices.AttachMouse();
    INPUT::WindowPointer::Create();
    INPUT::WindowPointer& pointer = *INPUT::WindowPointer::Instance();
    EXPECT_EQ(pointer.GetButtons(), 0);
    // Mouse button index 0 maps to the left pointer button and index 1 to the right; with both
    // down, GetButtons returns the OR of the two flags.
    devices.DeviceOf(mouse).mouse.buttons[0] = platform::kInputDown;
    EXPECT_EQ(pointer.GetButtons(), INPUT::kPointerLeftButton);
    devices.DeviceOf(mouse).mouse.buttons[1] = platform::kInputDown;
    EXPECT_EQ(pointer.GetButtons(), INPUT::kPointerLeftButton | INPUT::kPointerRightButton);
    // Destroy clears the singleton, and Instance then returns null.
    INPUT::WindowPointer::Destroy();
    EXPECT_EQ(INPUT::WindowPointer::Instance(), nullptr);
}

} // namespace
