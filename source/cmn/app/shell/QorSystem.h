// QorSystem: the game object, the one SYSTEM::Game that the program runs,
// and RunGame, which makes it and runs it until the program quits. As yet it
// starts only the framework's own parts (tick timer, render system, input
// frame source and pad actions, "SystemContext" with its viewport) and runs
// one session that ends when the quit flag is raised.
#pragma once

#include "cmn/app/framework/Game.h"
#include "cmn/app/framework/RenderMember.h"

#include <memory>

class QorSystem : public SYSTEM::Game {
public:
    // While it exists, the framework's message pump is the shell's, its
    // input stack the input system, and the text entry reads the window's
    // character ring.
    explicit          QorSystem(const GameSetUpRecord& setUp);
                      ~QorSystem() override;

    // The game object while it exists, else null.
    static QorSystem* Instance();

    // The scene configuration "plek.cfg" when windowed, "plekFE.cfg" full
    // screen; starts the 60 Hz tick timer.
    void              Init() override;
    void              Start() override;
    void              Shutdown() override;
    void              StartHook() override {}
    void              ShutdownHook() override {}
    void              PreRender() override {}
    void              PreFrame() override {}
    // Ends the session once the quit flag is raised.
    void              PostFrame() override;

private:
    std::unique_ptr<SYSTEM::ClockedRenderMember> viewport_;
};

// Prints every argument, slot 0 included, as "Processing command %s" on the
// debug channel. The legal screens are shown unless an argument is
// "-nolegal" in any letter case.
void ProcessCommandLine(int count, char** arguments);
// False after "-nolegal".
bool LegalScreensRequested();

// Titles the main window "QOR06", makes the game object and runs it; returns
// when its main loop has ended.
void RunGame();
