// The game application.
#include "cmn/app/GameApplication.h"

#include "cmn/app/QorSystem.h"

#include <cassert>
#include <iterator>

namespace {

// The one live application; the constructor asserts none exists yet.
GameApplication* gGameApplication = nullptr;

// The Activate state that stops rendering.
constexpr int kMinimised = 1;

struct Resolution {
    int width, height;
};

// Index order of GetResolution: 0 is 640 × 480 and 4 is 1600 × 1200.
constexpr Resolution kResolutions[] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};

} // namespace

GameApplication::GameApplication(bool windowed)
{
    windowed_ = windowed;
    assert(!gGameApplication);
    gGameApplication = this;
}

GameApplication::~GameApplication()
{
    RestorePowerSettings();
    // Cleared so GetGameApplication gives null once the application is gone.
    gGameApplication = nullptr;
}

GameApplication* GetGameApplication()
{
    return gGameApplication;
}

bool GameApplication::CreateMainWindow()
{
    // The game's own cursor image is not available, so the system arrow
    // stands in whatever the desktop's colour depth.
    SetCursorHandle(platform::LoadArrowCursor());
    ShowCursor(false);
    return CreateWindowWithIcons();
}

void GameApplication::Activate(int state, int, int)
{
    // Every state except kMinimised enables rendering.
    const bool active = state != kMinimised;
    if (QorSystem* game = QorSystem::Instance())
        game->SetRenderEnabled(active);
}

void GameApplication::GetResolution(int index, int* width, int* height)
{
    // An index outside the table, such as -1 or 7, falls back to entry 0.
    const bool known = index >= 0 && index < static_cast<int>(std::size(kResolutions));
    const Resolution& r = kResolutions[known ? index : 0];
    *width = r.width;
    *height = r.height;
}
