// The real routines of the game object's calls into the layers above it.
#include "cmn/app/shell/QorServices.h"

#include "cmn/app/input/ButtonStates.h"
#include "cmn/app/input/PadActions.h"
#include "cmn/app/settings/UserSettings.h"
#include "cmn/app/shell/StartUpChecks.h"
#include "cmn/audio/GameAudio.h"
#include "cmn/fe/KivHostOverrides.h"
#include "cmn/league/GameClocks.h"
#include "cmn/league/GameEventManager.h"
#include "cmn/league/GameTeamDataHolder.h"
#include "cmn/league/LeagueManager.h"
#include "cmn/core/ForwardingAllocator.h"
#include "cmn/physics/Allocator.h"
#include "cmn/present/BehaviourGraphs.h"
#include "cmn/present/CameraSystem.h"
#include "cmn/render/BootScreen.h"
#include "cmn/render/LoadingScreen.h"
#include "shape/cmn/ShapeAllocator.h"

#include <climits>
#include <new>

namespace {

// The physics library takes its memory through an allocator interface of its
// own; the game hands it the "PHYSICS" forwarding allocator through this.
class PhysicsHeap final : public Physics::Allocator {
public:
    // Returns null when no allocator is attached or when the size does not fit the int that the
    // forwarding allocator takes, so a request above INT_MAX fails instead of being truncated. The
    // physics allocation option is ignored.
    void* Alloc(std::size_t size, const Physics::AllocOption&) override
    {
        return target && size <= INT_MAX ? target->Alloc(static_cast<int>(size), nullptr) : nullptr;
    }
    // The flags are passed through unchanged. With no allocator attached the block is not handed
    // anywhere.
    void Free(void* block, std::int32_t flags) override
    {
        if (target) target->Free(block, flags);
    }

    ForwardingAllocator* target = nullptr;
};

PhysicsHeap g_physicsHeap;

// The target is stored before the library receives the adaptor, so physics never calls through it
// with an old target. Passing null clears both, and physics is then left with no allocator.
void SetPhysicsAllocator(ForwardingAllocator* allocator)
{
    g_physicsHeap.target = allocator;
    Physics::SetAllocator(allocator ? &g_physicsHeap : nullptr);
}

// Nothrow new returns null on failure, and that null is passed on to the caller as the sink.
SYSTEM::AudioEventSink* CreateGameAudio()
{
    return new (std::nothrow) Audio::GameAudio();
}

void DestroyGameAudio(SYSTEM::AudioEventSink* sink)
{
    // Casts back to the type that CreateGameAudio made, so only sinks from CreateGameAudio may be
    // passed here. A null sink deletes nothing.
    delete static_cast<Audio::GameAudio*>(sink);
}

// Each entry is a plain function pointer. The two lambdas have no captures, so they convert: one
// turns LeagueManager::Create into a routine with no result, and the other binds the global
// settings record to ReadUserSettings.
const QorServices g_defaultQorServices = {
    .setShapeAllocator = VorShape::SetAllocator,
    .setPhysicsAllocator = SetPhysicsAllocator,
    .startAudioDevice = StartAudioDevice,
    .showBootScreen = ShowBootScreen,
    .createButtonStates = INPUT::CButtonStates::Create,
    .createPadActions = INPUT::CPadActions::Create,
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
    .destroyPadActions = INPUT::CPadActions::Destroy,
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

// The record has static storage, so the reference stays valid for the whole run.
const QorServices& GetDefaultQorServices()
{
    return g_defaultQorServices;
}
