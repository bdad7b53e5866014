// The play-state machine's routines of the layers above the AI.
#include "cmn/app/shell/PlayFlowInstall.h"

#include "cmn/ai/match/PlayFlowServices.h"
#include "cmn/app/shell/QorSystem.h"
#include "cmn/fe/PauseObject.h"
#include "cmn/present/CameraSystem.h"

void InstallPlayFlowServices()
{
    PlayFlowServices services;
    services.freezeCamera = CameraSystem::Freeze;
    services.unfreezeCamera = CameraSystem::Unfreeze;
    // Each routine looks up its object when it is called, so a call while no game or pause object
    // exists does nothing.
    services.setRenderSkipTicks = [](std::int32_t ticks) {
        if (QorSystem* game = QorSystem::Instance()) game->SetRenderSkipTicks(ticks);
    };
    services.setPauseCallback = [](void (*callback)(void*), void* data) {
        if (PauseObject* pause = GetPauseObject()) pause->SetCallback(callback, data);
    };
    SetPlayFlowServices(services);
}

// An empty service set takes the place of the game's routines.
void RemovePlayFlowServices() { SetPlayFlowServices({}); }
