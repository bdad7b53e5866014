// The real routines of the game object's calls into the layers above it.
#include "cmn/app/shell/QorServices.h"

#include "cmn/app/input/ButtonStates.h"
#include "cmn/app/settings/UserSettings.h"
#include "cmn/app/shell/StartUpChecks.h"
#include "cmn/audio/GameAudio.h"
#include "cmn/fe/KivHostOverrides.h"
#include "cmn/league/GameClocks.h"
#include "cmn/league/GameEventManager.h"
#include "cmn/league/GameTeamDataHolder.h"
#include "cmn/league/LeagueManager.h"
#include "cmn/physics/Physics.h"
#include "cmn/present/BehaviourGraphs.h"
#include "cmn/present/CameraSystem.h"
#include "cmn/render/BootScreen.h"
#include "cmn/render/LoadingScreen.h"
#include "shape/cmn/ShapeAllocator.h"

#include <new>

namespace {

SYSTEM::AudioEventSink* CreateGameAudio()
{
    return new (std::nothrow) Audio::GameAudio();
}

void DestroyGameAudio(SYSTEM::AudioEventSink* sink)
{
    delete static_cast<Audio::GameAudio*>(sink);
}

const QorServices g_defaultQorServices = {
    .setShapeAllocator = VorShape::SetAllocator,
    .setPhysicsAllocator = Physics::SetAllocator,
    .startAudioDevice = StartAudioDevice,
    .showBootScreen = ShowBootScreen,
    .createButtonStates = INPUT::CButtonStates::Create,
    .initBehaviourGraphs = InitBehaviourGraphs,
    .createLeagueManager = [] { LeagueManager::Create(); },
    .createGameTeamDataHolder = GameTeamDataHolder::Create,
    .initGameClocks = GameClocks::Init,
    .createGameEventManager = GameEventManager::Create,
    .installKivHostOverrides = FE::InstallKivHostOverrides,
    .startLoadingScreen = StartLoadingScreen,
    .readUserSettings = [] { return ReadUserSettings(&g_userSettings); },
    .finishAudioStart = FinishAudioStart,
    .stopLoadingScreen = StopLoadingScreen,
    .shutdownBehaviourGraphs = ShutdownBehaviourGraphs,
    .destroyGameEventManager = GameEventManager::Destroy,
    .destroyGameTeamDataHolder = GameTeamDataHolder::Destroy,
    .destroyLeagueManager = LeagueManager::Destroy,
    .destroyControllerLayer = INPUT::DestroyControllerLayer,
    .setSpeakerModeFromSettings = SetSpeakerModeFromSettings,
    .createGameAudio = CreateGameAudio,
    .destroyGameAudio = DestroyGameAudio,
    .freezeCamera = CameraSystem::Freeze,
    .unfreezeCamera = CameraSystem::Unfreeze,
};

} // namespace

const QorServices& GetDefaultQorServices()
{
    return g_defaultQorServices;
}
