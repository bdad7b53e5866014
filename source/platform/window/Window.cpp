// The window system over SDL2.
#include "platform/window/Window.h"

#include <SDL.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

namespace platform {

// Callers hold this opaque handle for the one SDL window. CreateMainWindow allocates it and
// DestroyMainWindow frees it together with the SDL window.
struct WindowHandle {
    SDL_Window* window;
};

// The arrow is the only cursor created in this file. It is shared through g_arrow and freed by
// WindowSystemShutdown.
struct CursorHandle {
    SDL_Cursor* cursor;  // null where the video driver has no cursors
};

namespace {

// Set once SDL video and events are up. Most calls below do nothing, or return false, zero or
// null, while it is false.
bool g_started = false;
// True when SDL's dummy video driver runs instead of a real one. Message boxes then go to stderr,
// and MinimizeWindow queues its own event.
bool g_headless = false;
CursorHandle* g_arrow = nullptr;
// Recorded by SetCursor even before start; GetCursor returns it.
CursorHandle* g_cursor = nullptr;  // the one set last; null: hidden
WindowHandle* g_mainWindow = nullptr;
// Holds the last failure, which WindowSystemError returns. Nothing here clears it; each failure
// overwrites it, truncated to 255 characters.
char g_error[256] = "";

// Events the window system produces itself (creation, destruction, several
// characters of one text event), delivered before SDL's own queue.
std::mutex g_queueLock;
// Every access takes g_queueLock, including the clear in WindowSystemShutdown.
std::deque<WindowEvent> g_queue;

// Appends after any events already queued. PollWindowEvent hands them out first-in first-out,
// before reading SDL's queue.
void Queue(const WindowEvent& event)
{
    std::lock_guard<std::mutex> lock(g_queueLock);
    g_queue.push_back(event);
}

// Pops the oldest event into *event. On an empty queue it returns false and leaves *event
// untouched.
bool Dequeue(WindowEvent* event)
{
    std::lock_guard<std::mutex> lock(g_queueLock);
    if (g_queue.empty()) return false;
    *event = g_queue.front();
    g_queue.pop_front();
    return true;
}

void SetError(const char* what)
{
    // For example, SetError("no video driver") stores "no video driver: " followed by SDL's own
    // reason.
    std::snprintf(g_error, sizeof g_error, "%s: %s", what, SDL_GetError());
}

// Queues one Char event per character of a UTF-8 text that Latin-1 can hold.
void QueueText(const char* text)
{
    // Sized like SDL's text field. Each 1-to-4-byte UTF-8 character becomes at most one Latin-1
    // byte, so the converted text always fits.
    char latin1[sizeof(SDL_TextInputEvent::text)];
    Utf8ToLatin1(text, latin1, sizeof latin1);
    // The cast through unsigned char makes bytes 0x80 to 0xFF give codes 128 to 255, not negative
    // values.
    for (const char* p = latin1; *p; ++p) Queue({WindowEventType::Char, 0, 0, static_cast<unsigned char>(*p)});
}

// Keys that type a control character.
std::uint32_t ControlCharacter(SDL_Keycode key)
{
    // Every other key gives 0, which Translate treats as no character. Printable text arrives
    // through SDL_TEXTINPUT instead.
    switch (key) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return '\r';
    case SDLK_BACKSPACE: return '\b';
    case SDLK_TAB: return '\t';
    case SDLK_ESCAPE: return 27;
    default: return 0;
    }
}

// Turns one SDL event into a WindowEvent. False means the event is of no interest, and
// PollWindowEvent moves on to the next SDL event.
bool Translate(const SDL_Event& sdl, WindowEvent* event)
{
    switch (sdl.type) {
    case SDL_QUIT:
        *event = {WindowEventType::Quit};
        return true;
    case SDL_TEXTINPUT:
        // Each character is queued, the first is taken straight back out, and the rest follow on
        // later polls. If no character survives the conversion, nothing is queued and false skips
        // the event.
        QueueText(sdl.text.text);
        return Dequeue(event);
    case SDL_KEYDOWN:
        if (std::uint32_t c = ControlCharacter(sdl.key.keysym.sym)) {
            *event = {WindowEventType::Char, 0, 0, c};
            return true;
        }
        return false;
    case SDL_WINDOWEVENT:
        switch (sdl.window.event) {
        // data1 and data2 carry the new width and height.
        case SDL_WINDOWEVENT_SIZE_CHANGED: *event = {WindowEventType::Size, sdl.window.data1, sdl.window.data2}; return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED: *event = {WindowEventType::SetFocus}; return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: *event = {WindowEventType::KillFocus}; return true;
        // The pointer entering the window prompts the program to set its cursor.
        case SDL_WINDOWEVENT_ENTER: *event = {WindowEventType::SetCursor}; return true;
        case SDL_WINDOWEVENT_MINIMIZED: *event = {WindowEventType::Minimize}; return true;
        case SDL_WINDOWEVENT_MAXIMIZED: *event = {WindowEventType::Maximize}; return true;
        case SDL_WINDOWEVENT_RESTORED: *event = {WindowEventType::Restore}; return true;
        case SDL_WINDOWEVENT_CLOSE: *event = {WindowEventType::Close}; return true;
        default: return false;
        }
    default:
        return false;
    }
}

// The terminal closing (SIGHUP) ends the program as SIGTERM does: the window
// system turns that one into a quit request. A hang-up that was ignored
// (nohup) stays ignored.
struct sigaction g_previousHangUp;
// True only while this file's handler is installed, so RestoreHangUp puts back exactly the
// disposition it replaced.
bool g_hangUpHandled = false;

void HangUp(int)
{
    // This runs in signal context, so it only re-raises the signal.
    raise(SIGTERM);
}

void HandleHangUp()
{
    struct sigaction current;
    // Only the default disposition is replaced. An installed handler, SIG_IGN, or a failed query
    // leaves SIGHUP alone.
    if (sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
    struct sigaction action = {};
    action.sa_handler = HangUp;
    sigemptyset(&action.sa_mask);
    g_hangUpHandled = sigaction(SIGHUP, &action, &g_previousHangUp) == 0;
}

void RestoreHangUp()
{
    if (g_hangUpHandled) sigaction(SIGHUP, &g_previousHangUp, nullptr);
    g_hangUpHandled = false;
}

} // namespace

// A second call while started returns true at once. The hints are set before the subsystem starts
// so that SDL sees them when it starts.
bool WindowSystemInit()
{
    if (g_started) return true;
    // The program switches the screen saver off itself and restores it, so
    // the start value must be the system's, not the window system's default.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The close box does nothing; only a quit request ends the program.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // With neither variable set, no real driver is tried; the dummy driver is used directly.
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (display && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
        g_headless = false;
    } else {
        // After a failed first start, this hint forces the dummy driver on the retry.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            SetError("no video driver");
            return false;
        }
        g_headless = true;
    }
    // This must come before LoadArrowCursor, which returns null while g_started is false.
    g_started = true;
    HandleHangUp();
    // Until the program sets one, the pointer shows the arrow.
    g_cursor = LoadArrowCursor();
    return true;
}

// The arrow cursor is freed before video stops. Clearing the queue keeps events of this run, such
// as Destroy, from appearing after a restart.
void WindowSystemShutdown()
{
    if (!g_started) return;
    if (g_arrow) {
        if (g_arrow->cursor) SDL_FreeCursor(g_arrow->cursor);
        delete g_arrow;
        g_arrow = nullptr;
    }
    g_cursor = nullptr;
    RestoreHangUp();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    std::lock_guard<std::mutex> lock(g_queueLock);
    g_queue.clear();
    g_started = false;
}

bool WindowSystemIsHeadless()
{
    return g_headless;
}

const char* WindowSystemError()
{
    return g_error;
}

namespace {

// Code page 1250's characters 0x80 to 0xFF.
constexpr std::uint16_t kCp1250High[128] = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021, 0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164,
    0x017D, 0x0179, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122, 0x0161, 0x203A,
    0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9,
    0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139,
    0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
    0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1,
    0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD,
    0x0163, 0x02D9,
};

} // namespace

// Copies NUL-terminated text byte by byte. Bytes below 0x80 pass as they are; higher bytes become
// Latin-1 code points or a table lookup for the other encoding. Every code is below 0x10000, so
// one to three bytes suffice. For example, Latin-1 0xE9 needs 2 bytes and is written as 0xC3 0xA9.
void ToUtf8(const char* text, TextEncoding encoding, char* out, int capacity)
{
    int n = 0;
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const unsigned code = *p < 0x80 || encoding == TextEncoding::Latin1 ? *p : kCp1250High[*p - 0x80];
        const int need = code < 0x80 ? 1 : code < 0x800 ? 2 : 3;
        // Using >= keeps a byte for the terminator. With capacity 4 and n at 2, a two-byte
        // character stops the copy, since 2 + 2 >= 4. Output ends at the last whole character.
        if (n + need >= capacity) break;
        if (need == 1) {
            out[n++] = static_cast<char>(code);
        } else if (need == 2) {
            out[n++] = static_cast<char>(0xC0 | (code >> 6));
            out[n++] = static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out[n++] = static_cast<char>(0xE0 | (code >> 12));
            out[n++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out[n++] = static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    // A capacity of 0 writes nothing, not even the terminator.
    if (capacity > 0) out[n] = '\0';
}

// The lead byte gives the length, and each continuation byte adds six bits. For "é" (C3 A9), 3 <<
// 6 | 0x29 gives 0xE9, which is kept. "€" (E2 82 AC) decodes to 0x20AC, which is above 0xFF and
// dropped.
void Utf8ToLatin1(const char* text, char* out, int capacity)
{
    int n = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        std::uint32_t code;
        int length;
        if (*p < 0x80) { code = *p; length = 1; }
        else if ((*p & 0xE0) == 0xC0) { code = *p & 0x1F; length = 2; }
        else if ((*p & 0xF0) == 0xE0) { code = *p & 0x0F; length = 3; }
        else { code = *p & 0x07; length = 4; }
        int i = 1;
        for (; i < length && (p[i] & 0xC0) == 0x80; ++i) code = (code << 6) | (p[i] & 0x3F);
        p += i;
        // A sequence cut short by a non-continuation byte is dropped, and decoding resumes at the
        // byte that broke it.
        if (i != length || code > 0xFF) continue;
        if (n + 1 >= capacity) break;
        out[n++] = static_cast<char>(code);
    }
    if (capacity > 0) out[n] = '\0';
}

void Latin1ToUtf8(const char* text, char* out, int capacity)
{
    ToUtf8(text, TextEncoding::Latin1, out, capacity);
}

WindowHandle* CreateMainWindow(const WindowDesc& desc)
{
    if (!g_started) {
        std::snprintf(g_error, sizeof g_error, "the window system is not started");
        return nullptr;
    }
    char title[512];
    Latin1ToUtf8(desc.title, title, sizeof title);
    // A windowed desc makes the window resizable; otherwise it is borderless.
    const Uint32 flags = SDL_WINDOW_SHOWN | (desc.windowed ? SDL_WINDOW_RESIZABLE : SDL_WINDOW_BORDERLESS);
    SDL_Window* window = SDL_CreateWindow(title, desc.x, desc.y, desc.width, desc.height, flags);
    if (!window) {
        SetError("cannot create the window");
        return nullptr;
    }
    // Text input is started so that SDL_TEXTINPUT events arrive. The queued Create is reported by
    // the next poll.
    SDL_StartTextInput();
    Queue({WindowEventType::Create});
    g_mainWindow = new WindowHandle{window};
    return g_mainWindow;
}

// Destroy is queued after the handle is freed, so the program sees it once the window is already
// gone.
void DestroyMainWindow(WindowHandle* window)
{
    if (!window) return;
    SDL_StopTextInput();
    SDL_DestroyWindow(window->window);
    if (g_mainWindow == window) g_mainWindow = nullptr;
    delete window;
    Queue({WindowEventType::Destroy});
}

WindowHandle* GetActiveWindow()
{
    // Returns null unless the main window holds the keyboard focus.
    return g_mainWindow && SDL_GetKeyboardFocus() == g_mainWindow->window ? g_mainWindow : nullptr;
}

void SetWindowTitle(WindowHandle* window, const char* text)
{
    if (!window) return;
    char title[512];
    Latin1ToUtf8(text, title, sizeof title);
    SDL_SetWindowTitle(window->window, title);
}

void MinimizeWindow(WindowHandle* window)
{
    if (!window) return;
    SDL_MinimizeWindow(window->window);
    // The dummy driver has no minimised state to report.
    if (g_headless) Queue({WindowEventType::Minimize});
}

// The file's own queue is drained even before start. SDL events that translate to nothing are
// consumed and lost.
bool PollWindowEvent(WindowEvent* event)
{
    if (Dequeue(event)) return true;
    if (!g_started) return false;
    SDL_Event sdl;
    while (SDL_PollEvent(&sdl)) {
        if (Translate(sdl, event)) return true;
    }
    return false;
}

void PostQuitEvent()
{
    // Because it goes through the file's own queue, the quit comes out before any pending SDL
    // event.
    Queue({WindowEventType::Quit});
}

CursorHandle* LoadArrowCursor()
{
    if (!g_started) return nullptr;
    // The arrow is created once, and every later call returns the same handle. Its SDL cursor may
    // be null.
    if (!g_arrow) g_arrow = new CursorHandle{SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW)};
    return g_arrow;
}

CursorHandle* SetCursor(CursorHandle* cursor)
{
    CursorHandle* previous = g_cursor;
    g_cursor = cursor;
    if (g_started) {
        // Null hides the pointer. A handle whose SDL cursor is null shows the pointer but keeps
        // the shape set before.
        if (cursor && cursor->cursor) SDL_SetCursor(cursor->cursor);
        SDL_ShowCursor(cursor ? SDL_ENABLE : SDL_DISABLE);
    }
    return previous;
}

bool GetCursorPosition(int* x, int* y)
{
    if (!g_started) return false;
    // These are screen coordinates, not window-relative ones.
    SDL_GetGlobalMouseState(x, y);
    return true;
}

CursorHandle* GetCursor()
{
    return g_cursor;
}

void SetCursorPosition(int x, int y)
{
    if (g_started) SDL_WarpMouseGlobal(x, y);
}

void ScreenToClient(WindowHandle* window, int* x, int* y)
{
    if (!window) return;
    int left, top;
    // Only the window position is subtracted. For a window at (100,50), screen point (130,70)
    // becomes (30,20).
    SDL_GetWindowPosition(window->window, &left, &top);
    *x -= left;
    *y -= top;
}

void ClientToScreen(WindowHandle* window, int* x, int* y)
{
    if (!window) return;
    int left, top;
    SDL_GetWindowPosition(window->window, &left, &top);
    *x += left;
    *y += top;
}

namespace {

void Convert(const SDL_DisplayMode& sdl, DisplayMode* mode)
{
    *mode = {sdl.w, sdl.h, static_cast<int>(SDL_BITSPERPIXEL(sdl.format)), sdl.refresh_rate};
}

} // namespace

int GetDisplayModeCount()
{
    if (!g_started) return 0;
    // Only display 0 is queried, and an error count is reported as 0 modes.
    const int count = SDL_GetNumDisplayModes(0);
    return count > 0 ? count : 0;
}

bool GetDisplayModeAt(int index, DisplayMode* mode)
{
    SDL_DisplayMode sdl;
    if (!g_started || SDL_GetDisplayMode(0, index, &sdl) != 0) return false;
    Convert(sdl, mode);
    return true;
}

bool GetCurrentDisplayMode(DisplayMode* mode)
{
    SDL_DisplayMode sdl;
    if (!g_started || SDL_GetDesktopDisplayMode(0, &sdl) != 0) return false;
    Convert(sdl, mode);
    return true;
}

int GetDesktopColourDepth()
{
    DisplayMode mode;
    // Returns 32 when the mode cannot be read.
    if (!GetCurrentDisplayMode(&mode)) return 32;
    // Modes without alpha report 24 bits; the desktop is a 32-bit surface.
    return mode.bits == 24 ? 32 : mode.bits;
}

// The window system has one switch for the screen saver and the display's
// power timers: they are on together when any is asked on.
PowerSettings GetPowerSettings()
{
    // Before start, everything reads as on.
    const bool on = !g_started || SDL_IsScreenSaverEnabled();
    return {on, on, on};
}

void SetPowerSettings(const PowerSettings& settings)
{
    if (!g_started) return;
    // Any one setting that is on enables all three.
    if (settings.screenSaver || settings.lowPower || settings.powerOff)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

void ShowMessageBox(const char* title, const char* text, MessageBoxKind kind, TextEncoding encoding)
{
    char utf8Title[256];
    char utf8Text[2048];
    // Null strings become empty. Text past the buffers is cut at a whole character.
    ToUtf8(title ? title : "", encoding, utf8Title, sizeof utf8Title);
    ToUtf8(text ? text : "", encoding, utf8Text, sizeof utf8Text);
    if (g_started && !g_headless) {
        const Uint32 flags = kind == MessageBoxKind::Error     ? SDL_MESSAGEBOX_ERROR
                             : kind == MessageBoxKind::Warning ? SDL_MESSAGEBOX_WARNING
                                                               : SDL_MESSAGEBOX_INFORMATION;
        if (SDL_ShowSimpleMessageBox(flags, utf8Title, utf8Text, nullptr) == 0) return;
    }
    // This is reached when the window system is not started, runs headless, or SDL's box fails;
    // the output is "title: text".
    std::fprintf(stderr, "%s: %s\n", utf8Title, utf8Text);
}

} // namespace platform
