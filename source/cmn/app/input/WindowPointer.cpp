// The pointer and the window pointer.
#include "cmn/app/input/WindowPointer.h"

#include "cmn/gfx/rend/FrameBuffer.h"
#include "cmn/scene/SceneSystem.h"
#include "platform/input/Input.h"
#include "platform/window/Window.h"

#include <new>

namespace INPUT {

namespace {

// Set by Create and cleared by Destroy; Instance returns it as it stands, so it may be null.
WindowPointer* g_windowPointer = nullptr;

const ZkglRend::FrameBuffer* MainFrameBuffer()
{
    const Plek::System* scene = Plek::GetSystem();
    // Null when there is no scene system, so the callers keep their defaults.
    return scene ? scene->GetMainFrameBuffer() : nullptr;
}

} // namespace

Pointer::Pointer()
{
    if (const ZkglRend::FrameBuffer* frameBuffer = MainFrameBuffer()) {
        // Truncated half of the size: 1280x720 gives (640, 360), and a width of 1279 gives 639.
        x_ = static_cast<std::int32_t>(static_cast<float>(frameBuffer->GetWidth()) * 0.5f);
        y_ = static_cast<std::int32_t>(static_cast<float>(frameBuffer->GetHeight()) * 0.5f);
    }
}

void Pointer::GetPosition(PointerPoint* point) const
{
    *point = {x_, y_};
}

void Pointer::SetPosition(const PointerPoint& point)
{
    x_ = point.x;
    y_ = point.y;
}

void Pointer::RefreshSize()
{
    if (const ZkglRend::FrameBuffer* frameBuffer = MainFrameBuffer()) {
        width_ = frameBuffer->GetWidth();
        height_ = frameBuffer->GetHeight();
    }
}

void WindowPointer::Create()
{
    // A second Create keeps the first instance; with nothrow, a failed allocation leaves the
    // pointer null.
    if (!g_windowPointer) g_windowPointer = new (std::nothrow) WindowPointer();
}

void WindowPointer::Destroy()
{
    // Deleting null does nothing, so a second Destroy is harmless.
    delete g_windowPointer;
    g_windowPointer = nullptr;
}

WindowPointer* WindowPointer::Instance()
{
    return g_windowPointer;
}

void WindowPointer::GetPosition(PointerPoint* point) const
{
    int x = 0, y = 0;
    // The cursor's screen position becomes coordinates in the active window's client area; the
    // stored x_ and y_ are not used.
    platform::GetCursorPosition(&x, &y);
    platform::ScreenToClient(platform::GetActiveWindow(), &x, &y);
    *point = {x, y};
}

void WindowPointer::SetPosition(const PointerPoint& point)
{
    int x = point.x, y = point.y;
    // The reverse of GetPosition: client coordinates go back to the screen before the cursor is
    // moved.
    platform::ClientToScreen(platform::GetActiveWindow(), &x, &y);
    platform::SetCursorPosition(x, y);
}

std::uint16_t WindowPointer::GetButtons() const
{
    platform::InputDeviceSystem& system = platform::GetInputDeviceSystem();
    std::uint16_t buttons = 0;
    // Only bit 0x8000 of each key state is tested for each button.
    if (system.AsyncKeyState(platform::kVirtualKeyLeftButton) & 0x8000) buttons |= kPointerLeftButton;
    if (system.AsyncKeyState(platform::kVirtualKeyRightButton) & 0x8000) buttons |= kPointerRightButton;
    return buttons;
}

} // namespace INPUT
