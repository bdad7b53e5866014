// The instant replay viewer's calls into the layers above the application:
// the keys, the pause menu's controller, the pointer and the default
// camera's width, the replay menu's movie, and the presentation and game
// rendering around a replay. Like the sessions' services they are one
// record of routines: the game runs with the real ones, tests with fakes.
#pragma once

#include <cstdint>

namespace INPUT {
class CController;
}

struct ReplayViewerServices {
    // Input.
    std::uint16_t (*isCharKeyDown)(int character);
    // The pause menu's controller, none while there is no pause object;
    // whether its menu is open.
    INPUT::CController* (*getPauseController)(bool* menuOpen);
    void (*getPointer)(std::int32_t* x, std::int32_t* y, std::uint16_t* buttons);
    void (*setPointer)(std::int32_t x, std::int32_t y);
    // The viewport width of the graphics context's default camera.
    std::int32_t (*getViewportWidth)();
    // The replay menu's movie.
    bool (*isReplayMenuVisible)();
    void (*callMovieFunction)(const char* path);
    void (*queueButtonEvent)(int code, int state, int data);
    // Presentation.
    void (*haltPresentation)();
    void (*resumePresentation)();
    void (*startReplayTimer)();
    void (*stopReplayTimer)();
    void (*updateCamerasOnce)();
    void* (*pickObject)(float x, float y);
    // Game rendering.
    void (*setRenderWorldReplayMode)(int mode);
    void (*setLoadingTextMode)(int mode);
};

// The real routines.
const ReplayViewerServices& GetDefaultReplayViewerServices();
