// GameApplication: the game's own application, with its table of supported
// screen resolutions, and the stop of all rendering while the window is
// minimised.
#pragma once

#include "cmn/app/Application.h"

class GameApplication : public Application {
public:
    explicit          GameApplication(bool windowed);
    // Gives back the screen-saver and power settings once more.
                      ~GameApplication() override;

    // The window's cursor, hidden until the game shows it.
    bool              CreateMainWindow() override;
    // Rendering runs except while the window is minimised.
    void              Activate(int state, int width, int height) override;

    // The size of the "GFX Mode" resolution index; unknown indices give
    // 640 x 480.
    static void       GetResolution(int index, int* width, int* height);
};

// The game application while it exists, else null.
GameApplication* GetGameApplication();
