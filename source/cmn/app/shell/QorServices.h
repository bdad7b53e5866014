// The game object's calls into the layers above the application: the input
// stack, the user settings and start-up checks, game rendering, game audio,
// the presentation, statistics and league, the front end and the 2D and
// physics libraries. They are one record of routines, so that those layers
// stay replaceable: the game runs with the real ones, tests with recording
// fakes.
#pragma once

class ForwardingAllocator;
class LoadingScreen;

namespace SYSTEM {
class AudioEventSink;
class System;
} // namespace SYSTEM

struct QorServices {
    // Heaps.
    void (*setShapeAllocator)(ForwardingAllocator* allocator);
    void (*setPhysicsAllocator)(ForwardingAllocator* allocator);
    // Start, in the order the game calls them.
    bool (*startAudioDevice)();
    void (*showBootScreen)();
    void (*createButtonStates)();
    void (*createPadActions)();
    bool (*initBehaviourGraphs)();
    void (*createLeagueManager)();
    void (*createGameTeamDataHolder)();
    void (*initGameClocks)();
    void (*createGameEventManager)(SYSTEM::System& context);
    void (*installKivHostOverrides)();
    LoadingScreen* (*startLoadingScreen)(const char* configName);
    int (*readUserSettings)();
    bool (*finishAudioStart)();
    // Shutdown.
    void (*stopLoadingScreen)();
    void (*shutdownBehaviourGraphs)();
    void (*destroyPadActions)();
    void (*destroyGameEventManager)();
    void (*destroyGameTeamDataHolder)();
    void (*destroyLeagueManager)();
    void (*destroyControllerLayer)();
    // The start and shutdown hooks.
    void (*setSpeakerModeFromSettings)();
    SYSTEM::AudioEventSink* (*createGameAudio)();
    void (*destroyGameAudio)(SYSTEM::AudioEventSink* sink);
    // The session-flow listener.
    void (*freezeCamera)();
    void (*unfreezeCamera)();
};

// The real routines.
const QorServices& GetDefaultQorServices();
