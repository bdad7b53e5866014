// The real routines of the instant replay viewer's calls.
#include "cmn/app/shell/ReplayViewerServices.h"

#include "Kiv/KivAux.h"
#include "cmn/app/input/KeyboardTextEntry.h"
#include "cmn/app/input/WindowPointer.h"
#include "cmn/app/shell/QorSystem.h"
#include "cmn/fe/PauseObject.h"
#include "cmn/gfx/rend/Camera.h"
#include "cmn/present/CameraSystem.h"
#include "cmn/present/Presentation.h"
#include "cmn/render/GameRendering.h"
#include "cmn/scene/SceneSystem.h"

#include <cstring>

namespace {

// The movie variable read by isReplayMenuVisible. The menu counts as visible only when the
// variable's text is exactly "1".
constexpr const char* kReplayMenuVisibility = "_global.gSM._screenLayer.replayMenu.visibility";

// Gives the match's presentation, or null when there is no game object or the game holds no
// presentation.
Presentation* MatchPresentation()
{
    QorSystem* game = QorSystem::Instance();
    return game ? game->GetPresentation() : nullptr;
}

// Turns a no-argument Presentation member into a plain routine that fits the record's
// function-pointer fields. The call is skipped when MatchPresentation gives null, so halt, resume
// and the replay timers may be called when there is no presentation.
template <void (Presentation::*call)()>
void OnPresentation()
{
    if (Presentation* presentation = MatchPresentation()) (presentation->*call)();
}

const ReplayViewerServices g_defaultReplayViewerServices = {
    .isCharKeyDown = [](int character) -> std::uint16_t {
        const KeyboardTextEntry* entry = GetKeyboardTextEntry();
        return entry ? entry->IsCharKeyDown(character) : 0;
    },
    .getPauseController = [](bool* menuOpen) -> INPUT::CController* {
        // menuOpen is written on every path and is false when there is no pause object, so a
        // caller can read it without checking the returned controller.
        const PauseObject* pause = GetPauseObject();
        *menuOpen = pause && pause->menuOpen != 0;
        return pause ? pause->controller : nullptr;
    },
    .getPointer = [](std::int32_t* x, std::int32_t* y, std::uint16_t* buttons) {
        // Starts at 0,0, so without a window pointer the position reported is the origin and the
        // buttons are 0.
        INPUT::PointerPoint point{0, 0};
        const INPUT::WindowPointer* pointer = INPUT::WindowPointer::Instance();
        if (pointer) pointer->GetPosition(&point);
        *x = point.x;
        *y = point.y;
        *buttons = pointer ? pointer->GetButtons() : 0;
    },
    .setPointer = [](std::int32_t x, std::int32_t y) {
        if (INPUT::WindowPointer* pointer = INPUT::WindowPointer::Instance()) pointer->SetPosition({x, y});
    },
    .getViewportWidth = []() -> std::int32_t {
        const Plek::System* graphics = Plek::GetSystem();
        // Each step may come up empty: with no graphics system or no perspective camera the width
        // is 0.
        const ZkglRend::Camera* camera = graphics ? graphics->GetPerspectiveCamera() : nullptr;
        return camera ? camera->GetViewport().width : 0;
    },
    .isReplayMenuVisible = [] {
        // Eight bytes hold the variable's text. The strcmp runs only when KivGetVariable reports
        // success, so a failed read counts as hidden.
        char text[8];
        return KivGetVariable(kReplayMenuVisibility, text, sizeof text) && std::strcmp(text, "1") == 0;
    },
    .callMovieFunction = [](const char* path) { KivCallFunction(path); },
    .queueButtonEvent = [](int code, int state, int data) { KivQueueButtonEvent(code, state, data); },
    .haltPresentation = OnPresentation<&Presentation::Halt>,
    .resumePresentation = OnPresentation<&Presentation::Resume>,
    .startReplayTimer = OnPresentation<&Presentation::StartReplayTimer>,
    .stopReplayTimer = OnPresentation<&Presentation::StopReplayTimer>,
    .updateCamerasOnce = [] { CameraSystem::UpdateOnce(0, 1); },
    .pickObject = [](float x, float y) -> void* {
        const Presentation* presentation = MatchPresentation();
        return presentation ? presentation->PickObject(x, y) : nullptr;
    },
    .setRenderWorldReplayMode = RenderWorld::SetReplayMode,
    .setLoadingTextMode = SetLoadingTextMode,
};

} // namespace

// Returns the same statically built record on every call.
const ReplayViewerServices& GetDefaultReplayViewerServices()
{
    return g_defaultReplayViewerServices;
}
