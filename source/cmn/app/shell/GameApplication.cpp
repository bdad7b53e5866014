// The game application: presentation modes, the resolution configuration,
// activation and the resolution table.
#include "cmn/app/shell/GameApplication.h"

#include "cmn/app/shell/DisplayRect.h"
#include "cmn/app/shell/QorSystem.h"
#include "cmn/app/settings/UserSettings.h"
#include "cmn/core/DebugOptions.h"
#include "cmn/fe/PauseObject.h"
#include "cmn/gfx/rend/Device.h"
#include "cmn/scene/SceneSystem.h"

#include <cassert>
#include <cstdio>
#include <iterator>

namespace {

// Set by the constructor, which asserts that no other instance exists, and cleared by the
// destructor.
GameApplication* g_gameApplication = nullptr;

constexpr std::uint32_t kOptionPauseOnReset = 64;

struct Resolution {
    int width, height;
};

// Indexed by the "GFX Mode" value in ascending size; entry 0 is GetResolution's fallback.
constexpr Resolution kResolutions[] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};

// The scene system's device; null before it has one, so that asking never
// makes a device of its own.
ZkglRend::Device* SceneDevice()
{
    const Plek::System* scene = Plek::GetSystem();
    return scene ? scene->GetDevice() : nullptr;
}

void RegisterResetNotice()
{
    // Without a device nothing is registered, so later calls try again.
    if (ZkglRend::Device* device = SceneDevice())
        device->SetResetCallback(DeviceResetNotice);
}

} // namespace

GameApplication::GameApplication(bool windowed)
{
    // The base constructor leaves windowed_ false, so the flag is set here, before
    // CreateMainWindow reads it.
    windowed_ = windowed;
    assert(!g_gameApplication);
    g_gameApplication = this;
}

GameApplication::~GameApplication()
{
    // Writes the saved settings only if Init ran; after Shutdown this writes the same values
    // again.
    RestorePowerSettings();
    Plek::System::FreeParams(resolutionConfig_);
    g_gameApplication = nullptr;
}

GameApplication* GetGameApplication()
{
    return g_gameApplication;
}

bool GameApplication::CreateMainWindow()
{
    // The game's own cursor image is not available, so the system arrow
    // stands in whatever the desktop's colour depth.
    SetCursorHandle(platform::LoadArrowCursor());
    // cursorShown_ starts false, so this changes something only when the cursor was shown earlier.
    ShowCursor(false);
    return CreateWindowWithIcons();
}

void GameApplication::Activate(int state, int, int)
{
    // Only a restore re-applies a configuration; a match with none loaded applies nothing.
    if (state == kRestored && !activationBusy_) {
        activationBusy_ = true;
        switch (presentationMode_) {
        case kPresentationMatch:
            if (resolutionConfig_)
                ApplyScene(resolutionConfig_);
            break;
        case kPresentationFrontEnd:
        case kPresentationOnlineFrontEnd:
            ApplyScene(nullptr);
            break;
        default:
            break;
        }
        activationBusy_ = false;
    }
    // Restored and maximised both enable rendering; only kMinimised disables it.
    const bool active = state != kMinimised;
    if (QorSystem* game = QorSystem::Instance())
        game->SetRenderEnabled(active);
}

void GameApplication::OnKillFocus()
{
    if (!keepCursorOnFocusLoss_)
        Application::OnKillFocus();
}

void GameApplication::SetPresentationMode(int mode)
{
    presentationMode_ = mode;
    switch (mode) {
    case kPresentationMatch: {
        // A repeated match at the same index keeps the loaded configuration without reading the
        // file.
        LoadResolutionConfig(g_userSettings.graphicsMode);
        ApplyScene(resolutionConfig_);
        CheckCapabilities();
        int width = 0, height = 0;
        // An unknown graphicsMode falls back to 640 x 480, so the rectangle is always set; e.g.
        // index 3 gives 1280 x 1024.
        GetResolution(g_userSettings.graphicsMode, &width, &height);
        SetDisplayRect(0, 0, width, height);
        OnDisplayChanged(width, height);
        ShowCursor(false);
        RegisterResetNotice();
        break;
    }
    case kPresentationFrontEnd:
    case kPresentationOnlineFrontEnd:
        ApplyScene(nullptr);
        CheckCapabilities();
        // The front ends use the window's width_ x height_, not the user's resolution.
        SetDisplayRect(0, 0, GetWidth(), GetHeight());
        ShowCursor(true);
        // For 800 x 600 this is (400, 450): centred across, three quarters of the way down.
        platform::SetCursorPosition(GetWidth() / 2, GetHeight() / 4 + GetHeight() / 2);
        break;
    default:
        break;
    }
}

void GameApplication::LeavePresentationMode(bool keep)
{
    presentationMode_ = kPresentationNone;
    if (keep)
        return;
    RegisterResetNotice();
    Plek::System::FreeParams(resolutionConfig_);
    resolutionConfig_ = nullptr;
    // -1 matches no index, so the next LoadResolutionConfig reads its file again, even for the
    // same index.
    loadedResolution_ = -1;
    OnDisplayReset();
}

int GameApplication::GetSupportedResolutionCount()
{
    // Cached only once non-zero, so a count of 0 (no device, a failed query or no matching size)
    // is asked again next time.
    if (supportedResolutions_ != 0)
        return supportedResolutions_;
    ZkglRend::Device* device = SceneDevice();
    const ZkglRend::Capabilities* caps = nullptr;
    int result = 0;
    if (device && device->GetCapabilities(result, caps) == ZkglRend::kResultOk)
        supportedResolutions_ = CountSupportedResolutions(*caps);
    return supportedResolutions_;
}

void GameApplication::GetResolution(int index, int* width, int* height)
{
    const bool known = index >= 0 && index < static_cast<int>(std::size(kResolutions));
    // Negative or out-of-range indices use entry 0; e.g. 7 gives 640 x 480.
    const Resolution& r = kResolutions[known ? index : 0];
    *width = r.width;
    *height = r.height;
}

void GameApplication::LoadResolutionConfig(int index)
{
    if (index == loadedResolution_)
        return;
    // Recorded before loading, so a file that fails to load is not retried for the same index.
    loadedResolution_ = index;
    Plek::System::FreeParams(resolutionConfig_);
    char fileName[20];
    // At most 19 characters fit; e.g. windowed index 2 gives "plekw2.cfg".
    std::snprintf(fileName, sizeof fileName, windowed_ ? "plekw%d.cfg" : "plek%d.cfg", index);
    resolutionConfig_ = Plek::System::LoadParamFile(fileName);
}

void GameApplication::ApplyScene(const Plek::ParamText* parameters) const
{
    if (Plek::System* scene = Plek::GetSystem())
        scene->ApplyParams(parameters);
}

void GameApplication::CheckCapabilities()
{
    // Starting from not supported makes a missing device fail the check; any other result passes.
    int result = ZkglRend::kResultNotSupported;
    if (ZkglRend::Device* device = SceneDevice())
        device->CheckCapabilities(result);
    capabilityCheckPassed_ = result != ZkglRend::kResultNotSupported;
}

int CountSupportedResolutions(const ZkglRend::Capabilities& caps)
{
    // One forward pass: each size is looked for from where the last one was
    // found, so the count ends at the first size the display lacks.
    int count = 0;
    int entry = 0;
    for (const Resolution& r : kResolutions) {
        // entry is not reset between sizes; e.g. modes 640 x 480, 1024 x 768, 800 x 600 find 640
        // at 0 and 800 at 2, then 1024 is looked for from entry 2 only and missed, so the count is
        // 2.
        for (; entry < caps.displayModeCount; ++entry) {
            const ZkglRend::DisplayModeEntry& mode = caps.displayModes[entry];
            // Only X8R8G8B8 entries count; other formats of the same size are passed over.
            if (mode.width == r.width && mode.height == r.height && mode.format == ZkglRend::kFormatX8R8G8B8) {
                ++count;
                break;
            }
        }
    }
    return count;
}

void MinimizeIfFullScreen()
{
    Application* application = GetCurrentApplication();
    if (application && !application->IsWindowed()) platform::MinimizeWindow(application->GetWindow());
}

void DeviceResetNotice()
{
    if (!TestOptionBit(kOptionPauseOnReset))
        return;
    // This only sets the request; nothing is paused here.
    if (PauseObject* pause = GetPauseObject())
        pause->pendingPause = 1;
}
