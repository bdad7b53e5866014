// Application: the owner of the main window. It creates the window, follows
// its focus and cursor, switches the screen saver and the display's power
// timers off while the program runs and gives them back at exit. One
// application is current at a time; the window procedure calls into it.
#pragma once

#include "platform/window/Window.h"

class Application {
public:
    // Full screen, 800 x 600, no window, cursor hidden.
                      Application();
    // Destroys the window when there is one.
    virtual           ~Application();

                      Application(const Application&) = delete;
    Application&      operator=(const Application&) = delete;

    // Remembers the screen-saver and power settings and switches them off.
    // The window system must be started.
    virtual void      Init();
    // Gives back what Init switched off (the values it found, not forced on).
    virtual void      Shutdown();
    // False when the window cannot be made; WindowSystemError() tells why.
    virtual bool      CreateMainWindow();
    // The states Activate is given.
    static constexpr int kRestored = 0;
    static constexpr int kMinimised = 1;
    static constexpr int kMaximised = 2;
    virtual void      Activate(int state, int width, int height);
    virtual void      OnSetFocus();
    virtual void      OnKillFocus();
    virtual void      OnSetCursor();
    virtual void      OnDisplayChanged(int width, int height);
    virtual void      OnDisplayReset();
    virtual void      SetCursorHandle(platform::CursorHandle* cursor);
    // Shows or hides the application's cursor; the pointer changes at once
    // only while the window has the focus.
    virtual void      ShowCursor(bool show);
    // The display mode is the graphics device's business: the application
    // never changes it, so these two do nothing.
    virtual void      SetDisplayMode(int width, int height, int bits);
    virtual void      RestoreDisplayMode();

    platform::WindowHandle* GetWindow() const { return window_; }
    platform::CursorHandle* GetCursorHandle() const { return cursor_; }
    bool              IsWindowed() const { return windowed_; }
    bool              IsCursorShown() const { return cursorShown_; }
    bool              HasFocus() const { return hasFocus_; }
    int               GetWidth() const { return width_; }
    int               GetHeight() const { return height_; }
    bool              IsDisplayChanged() const { return displayChanged_; }

protected:
    // The window system has no window classes, class icons or class cursors:
    // its one step before creating the window is to be started, which the
    // caller has done. Windowed: a framed window at (200, 100); full screen:
    // a borderless one at (0, 0). Outer size width x height.
    bool              CreateWindowWithIcons();
    void              RestorePowerSettings();

    bool              windowed_ = false;

private:
    platform::WindowHandle* window_ = nullptr;
    platform::CursorHandle* cursor_ = nullptr;
    platform::CursorHandle* savedCursor_ = nullptr;  // current when the focus came
    bool              cursorShown_ = false;
    bool              hasFocus_ = false;
    int               width_ = 800;
    int               height_ = 600;
    bool              displayChanged_ = false;
    // The settings found by Init; valid once it ran.
    bool              powerSaved_ = false;
    platform::PowerSettings savedPower_{};
};

// The current application, or null.
Application* GetCurrentApplication();
void SetCurrentApplication(Application* application);
// The current application's window, or null.
platform::WindowHandle* GetAppWindow();

// The program-wide copy of the main window handle.
void SetMainWindow(platform::WindowHandle* window);
platform::WindowHandle* GetMainWindow();
