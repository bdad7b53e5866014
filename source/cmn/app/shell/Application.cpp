// The application: window creation, focus and cursor, and the screen-saver
// and power settings.
#include "cmn/app/shell/Application.h"

namespace {

constexpr const char* kWindowTitle = "QOR 2006";

Application* g_currentApplication = nullptr;
platform::WindowHandle* g_mainWindow = nullptr;

} // namespace

Application::Application() = default;

Application::~Application()
{
    platform::DestroyMainWindow(window_);
}

void Application::Init()
{
    // The settings are read before anything is switched off, so Shutdown can give back what the
    // user had; powerSaved_ marks them as valid.
    savedPower_ = platform::GetPowerSettings();
    powerSaved_ = true;
    platform::SetPowerSettings({false, false, false});
}

void Application::Shutdown()
{
    // CreateWindowWithIcons calls SetDisplayMode only for full screen, so only full screen undoes
    // it here.
    if (!windowed_)
        RestoreDisplayMode();
    RestorePowerSettings();
}

void Application::RestorePowerSettings()
{
    // Before Init the saved settings are zero-initialised, so nothing is written; after it the
    // same values may be written more than once.
    if (powerSaved_)
        platform::SetPowerSettings(savedPower_);
}

bool Application::CreateMainWindow()
{
    return CreateWindowWithIcons();
}

bool Application::CreateWindowWithIcons()
{
    // Starts as the windowed description; full screen then moves it to (0, 0) and clears the
    // windowed flag, keeping width_ x height_.
    platform::WindowDesc desc{kWindowTitle, 200, 100, width_, height_, true};
    if (!windowed_) {
        SetDisplayMode(width_, height_, 32);
        desc.x = 0;
        desc.y = 0;
        desc.windowed = false;
    }
    window_ = platform::CreateMainWindow(desc);
    return window_ != nullptr;
}

void Application::Activate(int, int, int) {}

void Application::OnSetFocus()
{
    hasFocus_ = true;
    // The cursor that was current is kept in savedCursor_ for OnKillFocus; a hidden cursor is set
    // as null.
    savedCursor_ = platform::SetCursor(cursorShown_ ? cursor_ : nullptr);
}

void Application::OnKillFocus()
{
    hasFocus_ = false;
    platform::SetCursor(savedCursor_);
    // Cleared, so a second focus loss without a focus gain in between sets a null cursor rather
    // than the old one.
    savedCursor_ = nullptr;
}

void Application::OnSetCursor()
{
    platform::SetCursor(cursorShown_ ? cursor_ : nullptr);
}

void Application::OnDisplayChanged(int, int)
{
    displayChanged_ = true;
}

void Application::OnDisplayReset()
{
    displayChanged_ = false;
}

void Application::SetCursorHandle(platform::CursorHandle* cursor)
{
    cursor_ = cursor;
}

void Application::ShowCursor(bool show)
{
    if (show == cursorShown_)
        return;
    cursorShown_ = show;
    // Without the focus only the flag changes; OnSetFocus and OnSetCursor apply it later.
    if (hasFocus_)
        platform::SetCursor(show ? cursor_ : nullptr);
}

void Application::SetDisplayMode(int, int, int) {}

void Application::RestoreDisplayMode() {}

Application* GetCurrentApplication()
{
    return g_currentApplication;
}

void SetCurrentApplication(Application* application)
{
    g_currentApplication = application;
}

platform::WindowHandle* GetAppWindow()
{
    return g_currentApplication ? g_currentApplication->GetWindow() : nullptr;
}

void SetMainWindow(platform::WindowHandle* window)
{
    g_mainWindow = window;
}

platform::WindowHandle* GetMainWindow()
{
    return g_mainWindow;
}
