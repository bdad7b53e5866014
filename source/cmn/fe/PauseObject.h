// PauseObject: the in-game pause menu's script object. So far it carries the
// pending-pause flag, which asks the menu to open on its next update,
// whether its resume timer runs, which a match starts as it begins, the
// controller of the user who paused, whether the menu is open and the
// callback of the intermission's end.
#pragma once

#include <cstdint>

namespace INPUT {
class CController;
}

class PauseObject {
public:
    // Makes the pause object when there is none; it stays null when memory
    // cannot be had.
    static void       Create();
    static void       Destroy();

    void              StartResumeTimer() { resumeTimerRunning = 1; }
    // The callback (with its data) that fires when the intermission
    // presentation ends; null removes it.
    using Callback = void (*)(void* data);
    void              SetCallback(Callback routine, void* data)
    {
        callback = routine;
        callbackData = data;
    }

    Callback          callback = nullptr;
    void*             callbackData = nullptr;

    std::uint8_t      pendingPause = 0;
    std::uint8_t      resumeTimerRunning = 0;
    // Not owned; none until the menu has a user.
    INPUT::CController* controller = nullptr;
    std::uint8_t      menuOpen = 0;
};

// The pause object, or null when none exists.
PauseObject* GetPauseObject();
