// The program entry.
#include "cmn/app/shell/WinMain.h"

#include "Kiv/KivAux.h"
#include "cmn/app/shell/CommandLine.h"
#include "cmn/app/shell/GameApplication.h"
#include "cmn/app/shell/QorSystem.h"
#include "cmn/core/Print.h"
#include "platform/process/InstanceGuard.h"
#include "platform/window/Window.h"

#include <cstdio>
#include <new>

namespace {

// The name the instance guard locks on; a second process built with the same name gets
// HeldElsewhere from Acquire.
constexpr const char* kInstanceName = "QOR 2006";
constexpr const char* kAlreadyRunning = "qorgame is already running; this copy ends.\n";
constexpr const char* kMessageTitle = "QOR 2006";

void ReportNoWindow()
{
    char text[512];
    // snprintf cuts a long error text to fit the 512-byte buffer and always ends it with a
    // terminator.
    std::snprintf(text, sizeof text, "The game window cannot be opened (%s).", platform::WindowSystemError());
    platform::ShowMessageBox(kMessageTitle, text, platform::MessageBoxKind::Error);
}

// Without a lock nothing would keep a second copy from running beside this one.
void ReportNoGuard(const platform::InstanceGuard& guard)
{
    char text[1024];
    std::snprintf(text, sizeof text,
                  "The game cannot make sure that only one copy runs: no lock file can be made or locked, "
                  "neither in $XDG_RUNTIME_DIR, in $TMPDIR nor in /tmp (the first tried: %s). "
                  "It does not start.",
                  guard.LockPath().c_str());
    platform::ShowMessageBox(kMessageTitle, text, platform::MessageBoxKind::Error);
}

// The application's life from Init to Shutdown; the exit code.
int RunApplication(CommandLineSlots& slots)
{
    // If the nothrow new gives null, this plain Application stands in, so Init, the window and
    // Shutdown still run; it lives on the stack and is never deleted.
    Application fallback;
    GameApplication* game = new (std::nothrow) GameApplication(HasArgument(slots, "-w"));
    Application* app = game ? static_cast<Application*>(game) : &fallback;
    SetCurrentApplication(app);
    app->Init();
    const bool created = app->CreateMainWindow();
    // The window is published even when creation failed, so the window and the application are
    // cleared in the same place on both paths.
    SetMainWindow(app->GetWindow());

    int exitCode = 0;
    if (created) {
        if (!GameMain(slots.count, slots.args)) exitCode = 1;
    } else {
        ReportNoWindow();
        exitCode = 1;
    }

    // Shutdown runs on both paths, and the globals are cleared before delete, so nothing still
    // points at the freed game.
    app->Shutdown();
    SetMainWindow(nullptr);
    SetCurrentApplication(nullptr);
    // When the fallback was used, game is null and this delete does nothing.
    delete game;
    return exitCode;
}

} // namespace

int WinMain(const char* commandLine)
{
    // The guard is taken before anything else starts, so the early returns for HeldElsewhere and
    // NoLock have nothing to undo.
    platform::InstanceGuard guard(kInstanceName);
    switch (guard.Acquire()) {
    case platform::InstanceGuard::Result::Acquired:
        break;
    case platform::InstanceGuard::Result::HeldElsewhere:
        // Returns at once, as a second copy must; the message says why.
        std::fputs(kAlreadyRunning, stderr);
        return 0;
    case platform::InstanceGuard::Result::NoLock:
        ReportNoGuard(guard);
        return 1;
    }

    CommandLineSlots slots;
    // RunApplication reads the split slots for "-w" and passes their count and arguments on to
    // GameMain.
    SplitCommandLine(commandLine, &slots);

    if (!platform::WindowSystemInit()) {
        ReportNoWindow();
        return 1;
    }
    const int exitCode = RunApplication(slots);
    // The window system stops only after the application has shut down, and the lock is released
    // last, so another copy can start only after this one has torn down.
    platform::WindowSystemShutdown();
    guard.Release();
    return exitCode;
}

bool GameMain(int count, char** arguments)
{
    // The print channels come first so the later steps can print.
    InitPrintChannels();
    ProcessCommandLine(count, arguments);
    KivAuxSetFontPath("fe\\");
    // A false result here becomes exit code 1 in RunApplication.
    return RunGame();
}
