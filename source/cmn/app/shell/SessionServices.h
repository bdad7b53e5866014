// The sessions' calls into the layers above the application: the archives,
// tuning and front-end data of a front end, the front end's systems, and
// the game rendering, presentation, audio, animation, physics and AI of a
// match, in its set-up, simulation steps and teardown. Like the game
// object's own services (QorServices.h) they are one record of routines, so
// that the game runs with the real ones and tests with recording fakes.
#pragma once

#include <cstdint>
#include <span>

class CameraManager;
class FaceTextureSet;
class ForwardingAllocator;
class GameFlowScripter;
class PlayerAnimation;
class Presentation;
class PresentationCamera;
class VorAllocator;
namespace FE {
class UISystem;
}
namespace Fsm {
class MemoryFile;
}
namespace Plek::Scene {
class Scene;
}
namespace SYSTEM {
class RenderMember;
class System;
struct SystemDescription;
} // namespace SYSTEM
namespace ZkglRend {
class Camera;
}

struct SessionServices {
    // Archives, tuning and the kind of match.
    Fsm::MemoryFile* (*mountBigFile)(const char* archive, bool registerHandler);
    void (*unmountBigFile)(Fsm::MemoryFile* archive, bool unregisterHandler);
    void (*loadTuneGenerics)();
    void (*freeTuneGenerics)();
    bool (*isSkillsMiniGame)();
    // League, database and front-end data.
    void (*setLeagueAllocator)(VorAllocator* allocator);
    void (*openFrontEndDatabase)();
    void (*closeFrontEndDatabase)();
    void (*createFrontEndDataHolder)();
    void (*freeFrontEndDataHolder)();
    void (*refreshFrontEndData)();
    // The front end's systems.
    FE::UISystem* (*createFrontEndSystem)(const SYSTEM::SystemDescription& description, bool legalScreens);
    FE::UISystem* (*createInGameSystem)(const SYSTEM::SystemDescription& description);
    FE::UISystem* (*createBrowserSystem)(const SYSTEM::SystemDescription& description, std::int32_t memorySize,
                                         std::int32_t scratchSize);
    void (*destroyUISystem)(FE::UISystem* system);
    void (*startKivFrontEnd)(FE::UISystem& system, const char* package);
    void (*stopKivFrontEnd)(FE::UISystem& system);
    void (*stopBrowserTasks)(FE::UISystem& browser);
    void (*startExhibitionGame)(FE::UISystem& browser);
    void (*setMovieScreenScale)();
    void (*startPauseResumeTimer)();
    // Game rendering.
    void (*advanceLoadingScreen)();
    void (*showLoadingText)(const char* text);
    void (*destroyLoadingText)();
    SYSTEM::System* (*createFramerateMonitor)(const SYSTEM::SystemDescription& description);
    void (*destroyFramerateMonitor)(SYSTEM::System* monitor);
    void (*clearScreenOnce)();
    void (*startGameRendering)();
    void (*stopGameRendering)();
    void (*registerRenderActors)();
    void (*setRenderGlueMatchStarted)(bool started);
    void (*bindRenderGlue)(Plek::Scene::Scene* scene);
    void (*resetIceWear)();
    ZkglRend::Camera* (*getPostProcessCamera)(int which);
    void (*releasePostProcessCameras)();
    FaceTextureSet* (*createFaceTextureSet)();
    void (*loadFaceTextures)(FaceTextureSet* set);
    void (*freeFaceTextureSet)(FaceTextureSet* set);
    void (*setActorSceneAttribute)(int kind, int value);
    void (*setActorSceneText)(int kind, const char* text);
    void (*updateMemberView)(SYSTEM::RenderMember& member);
    void (*renderWorldStepUpdate)();
    void (*renderGlueStep)();
    void (*renderWorldUpdate)();
    void (*renderPlayersUpdate)();
    void (*renderArenaUpdate)();
    // Presentation.
    Presentation* (*createPresentation)(SYSTEM::System& system);
    void (*destroyPresentation)(Presentation* presentation);
    void (*startOpeningPresentation)(Presentation& presentation);
    void (*checkPresentationScripts)(Presentation& presentation);
    void (*stopPresentation)(Presentation& presentation);
    void (*continuePresentation)(Presentation& presentation);
    GameFlowScripter* (*createGameFlowScripter)(SYSTEM::System& system);
    void (*destroyGameFlowScripter)(GameFlowScripter* scripter);
    PresentationCamera* (*createPresentationCamera)(SYSTEM::System& system);
    void (*destroyPresentationCamera)(PresentationCamera* camera);
    CameraManager* (*createCameraManager)(SYSTEM::System& system);
    void (*destroyCameraManager)(CameraManager* manager);
    void (*loadCameraData)();
    void (*resetCamera)();
    void (*requestCamera)(int preset);
    void (*setOverlayVisibilityMask)(int mask);
    void (*unloadBehaviourPackages)();
    int (*getBroadcastCameraState)();
    // Game audio.
    void (*resetCrowdAndCommentary)();
    void (*startMiniGameAudio)();
    void (*resetArenaAudio)();
    void (*commentaryStep)();
    // Animation.
    void (*setUpBoneTables)();
    void (*evaluateBoneTables)();
    void (*releaseBoneTables)();
    // Physics and collision.
    void (*initCollisionManager)(ForwardingAllocator* allocator, int contacts);
    void (*updateCollisionManager)();
    void (*releaseCollisionContacts)();
    void (*loadCollisionShapeLibrary)();
    void (*releaseCollisionShapeLibrary)();
    void (*shutdownPhysics)();
    void (*releaseStepRecords)(int kind);
    // AI foundation.
    void (*updatePeriodProgress)(int ending);
    bool (*isPlayLive)();
    bool (*isPlayStopped)();
    bool (*isShootout)();
    void (*restoreAllPlayersEnergy)();
    void (*blowWhistle)();
    void (*resetActorFrameData)();
    void (*resetAIRecord)();
    void (*actorsStep)();
    void (*teamCountdownA)(int side);
    void (*teamCountdownB)(int side);
    void (*releaseMatchAI)();
    void (*releaseMatchAIRecords)();
    void (*resetAIGlobals)();
    // Skater play.
    void (*createSkaterPlayObject)();
    void (*setUpRinkGeometry)(int rinkKind);
    void (*createActors)();
    // The characters of the match's players, by actor slot.
    void (*attachActorsToReplay)(std::span<PlayerAnimation* const> characters);
    void (*setActorAppearances)();
    void (*createAIEventDispatcher)();
    void (*resetMatchAIState)();
    void (*createMatchPositionRecords)();
    void (*createTeamObjects)();
    void (*initCheckReactions)();
    // Read with the match's players.
    void (*setUpAITuning)();
    void (*readWrapAroundsBlock)();
    float (*benchDistance)();
    void (*predictPuckPath)(float timeLimit);
    void (*postTeamPositionMessages)();
    void (*updateMomentum)();
    bool (*isStoppageOverridden)();
    void (*callStoppage)(int stoppageCode);
    void (*aiRulesStep)();
    void (*puckUpdate)();
    // Goalie and special plays.
    // The match's physics world, over the "PHYSICS" allocator that start-up
    // installed in the physics library.
    void (*createPhysicsWorld)();
    void (*physicsWorldUpdate)();
    void (*createGoaliePlayRecord)();
    void (*goaliePlayFirstStep)();
    void (*goaliePlayStep)();
    void (*loadFeetMatchTable)();
    void (*resetPlayStateRecords)();
    void (*createContextualShots)();
    void (*playStateStep)();
    void (*actorFrame)();
    void (*padKeyBindingStep)();
    // Team tactics.
    void (*restartMatchFlow)();
    bool (*isReplayRestart)();
    void (*setGameFlowState)(int state);
    void (*clearPlayerSlots)();
    void (*setUpMultiPlayerAI)();
    void (*updateFormationSpots)();
    void (*resetPlayerSlotsForPlay)();
    void (*tacticsStep)();
    void (*situationStep)();
    void (*refereeStep)();
    void (*tacticalPositionStep)();
    void (*contextualShotsStep)();
    void (*userControlScan)();
    // Game statistics.
    void (*resetGameTables)();
    void (*advanceGameClock)();
    // The controller layer.
    void (*resetInputQueue)();
    void (*resetControllers)();
};

// The real routines.
const SessionServices& GetDefaultSessionServices();
