// The message pump and the window procedure.
#include "cmn/app/shell/MessagePump.h"

#include "cmn/app/shell/Application.h"
#include "cmn/app/shell/CharRing.h"
#include "cmn/app/framework/QuitFlag.h"

namespace {

using platform::WindowEventType;

// Activate's states.
constexpr int kMaximised = 2;

} // namespace

int PumpMessages()
{
    platform::WindowEvent event;
    // When the poll yields no event, 0 is returned and the window procedure is not called.
    if (!platform::PollWindowEvent(&event))
        return 0;
    // Quit and Destroy are caught here, so a pumped Destroy never reaches MainWindowProc's own
    // Destroy case.
    if (event.type == WindowEventType::Quit || event.type == WindowEventType::Destroy) {
        RequestQuit();
        return static_cast<int>(event.type);
    }
    return MainWindowProc(event);
}

int MainWindowProc(const platform::WindowEvent& event)
{
    Application* app = GetCurrentApplication();
    switch (event.type) {
    case WindowEventType::Destroy:
        // The posted quit event comes back through a later PumpMessages, which raises the quit
        // flag again.
        platform::PostQuitEvent();
        RequestQuit();
        return 0;
    case WindowEventType::Size:
        // Size passes the new width and height; Minimize, Maximize and Restore pass 0, 0.
        if (app) app->Activate(Application::kRestored, event.width, event.height);
        return 0;
    case WindowEventType::SetFocus:
        if (app) app->OnSetFocus();
        return 0;
    case WindowEventType::KillFocus:
        if (app) app->OnKillFocus();
        return 0;
    case WindowEventType::SetCursor:
        if (app) app->OnSetCursor();
        return 1;
    case WindowEventType::Char:
        // Characters go into the ring even while no application is current.
        PutChar(event.character);
        return 0;
    case WindowEventType::Minimize:
        if (app) app->Activate(Application::kMinimised, 0, 0);
        return 0;
    case WindowEventType::Maximize:
        // kMaximised is this file's own state 2, not an Application member.
        if (app) app->Activate(kMaximised, 0, 0);
        return 0;
    case WindowEventType::Restore:
        if (app) app->Activate(Application::kRestored, 0, 0);
        return 0;
    case WindowEventType::Create:
    case WindowEventType::Close:
    case WindowEventType::Quit:
        return 0;
    }
    return 0;
}
