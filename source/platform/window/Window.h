// The window system: one main window, a queue of window events delivered one
// per call, the cursor, the display modes, the screen-saver and power settings
// and message boxes. Without a display the dummy video driver stands in, so the
// program still starts and runs; message boxes then go to stderr.
#pragma once

#include <cstdint>

namespace platform {

struct WindowHandle;  // opaque
struct CursorHandle;  // opaque

// Numbered from 1, so that 0 can stand for "no event" where a number is
// passed on.
enum class WindowEventType {
    Create = 1, // the window exists
    Destroy,    // the window is gone
    Size,       // client size changed (width, height)
    SetFocus,
    KillFocus,
    SetCursor,  // the pointer entered the client area
    Char,       // a typed character (character, Latin-1; 0 for none)
    Minimize,
    Maximize,
    Restore,
    Close,      // the close box or the window manager's close request
    Quit,       // the system asks the program to end (signal, session end)
};

struct WindowEvent {
    WindowEventType type;
    int width = 0;
    int height = 0;
    std::uint32_t character = 0;
};

struct WindowDesc {
    const char* title;  // Latin-1
    int x, y;
    int width, height;  // outer size
    bool windowed;      // false: borderless, full-screen sized popup
};

struct DisplayMode {
    int width, height, bits, refresh;
};

// Starts the video layer: the system's display when there is one, else the
// dummy driver. False only when even that fails. While it runs, SIGINT,
// SIGTERM and SIGHUP (the terminal closing) become a Quit event.
bool WindowSystemInit();
void WindowSystemShutdown();
bool WindowSystemIsHeadless();

// Null when the window cannot be made; WindowSystemError() tells why.
WindowHandle* CreateMainWindow(const WindowDesc& desc);
void DestroyMainWindow(WindowHandle* window);
// The main window while it has the input focus, else null.
WindowHandle* GetActiveWindow();
void SetWindowTitle(WindowHandle* window, const char* title);
// Headless, the window system reports the Minimize event a display would.
void MinimizeWindow(WindowHandle* window);
const char* WindowSystemError();

// Takes at most one event; false when none is queued.
bool PollWindowEvent(WindowEvent* event);
// Queues a Quit event; safe to call from any thread.
void PostQuitEvent();

// The system's arrow cursor, shared for the life of the window system; null
// before it starts. Headless, the handle exists but has no image.
CursorHandle* LoadArrowCursor();
// Makes the cursor the pointer's image and shows it; null hides the pointer.
// Returns the cursor that was set before (null when the pointer was hidden).
CursorHandle* SetCursor(CursorHandle* cursor);
// The cursor set last; the arrow until the program sets one.
CursorHandle* GetCursor();
bool GetCursorPosition(int* x, int* y);  // screen coordinates
void SetCursorPosition(int x, int y);
void ScreenToClient(WindowHandle* window, int* x, int* y);
void ClientToScreen(WindowHandle* window, int* x, int* y);

int GetDisplayModeCount();
bool GetDisplayModeAt(int index, DisplayMode* mode);
bool GetCurrentDisplayMode(DisplayMode* mode);
int GetDesktopColourDepth();

// The screen saver and the display's low-power and power-off timers.
struct PowerSettings {
    bool screenSaver;
    bool lowPower;
    bool powerOff;
};
PowerSettings GetPowerSettings();
void SetPowerSettings(const PowerSettings& settings);

// The 8-bit sets the game's texts are stored in.
enum class TextEncoding { Latin1, Cp1250 };

enum class MessageBoxKind { Information, Warning, Error };
// Both texts in the encoding.
void ShowMessageBox(const char* title, const char* text, MessageBoxKind kind,
                    TextEncoding encoding = TextEncoding::Latin1);

// To UTF-8, for texts handed to the window system: as many whole characters
// as fit, always terminated. Bytes code page 1250 leaves unassigned become
// U+FFFD.
void ToUtf8(const char* text, TextEncoding encoding, char* out, int capacity);
void Latin1ToUtf8(const char* text, char* out, int capacity);
// UTF-8 to Latin-1, for texts the system hands over; characters that Latin-1
// lacks, and broken sequences, are left out. The text is cut to fit.
void Utf8ToLatin1(const char* text, char* out, int capacity);

} // namespace platform
