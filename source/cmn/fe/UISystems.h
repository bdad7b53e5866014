// The front end's systems: the front-end UI system of the menus, the
// in-game UI system of a match and the online browser system
// "BrowserContext", each of which tells its flow listeners of the front
// end's flow messages; the start and stop of the UI runtime on them and the
// front end's calls into the running movies. As yet there is no UI runtime:
// a started system keeps its package's name, and nothing is shown.
#pragma once

#include "cmn/app/framework/System.h"
#include "cmn/behaviour/ListenerList.h"

#include <cstdint>

namespace FE {

class UISystem : public SYSTEM::System {
public:
    static constexpr int kPackageNameSize = 64;

                      UISystem(const char* name, const SYSTEM::SystemDescription& description);

    // The listeners hear every flow message of the system's front end.
    void              AddFlowListener(YOM::Listener* listener) { flowListeners_.AddListener(listener, 0); }
    void              RemoveFlowListener(YOM::Listener* listener) { flowListeners_.RemoveListener(listener); }
    int               NotifyFlow(void* message) { return flowListeners_.Notify(message); }
    int               FlowListenerCount() const { return flowListeners_.Count(); }

    // The UI package started on the system; empty while none runs.
    const char*       GetPackage() const { return package_; }

private:
    friend void       StartKivFrontEnd(UISystem&, const char*, int, int);
    friend void       StopKivFrontEnd(UISystem&);

    YOM::ListenerList flowListeners_;
    char              package_[kPackageNameSize] = {};
};

// The front-end UI system shows the legal screens first when asked.
UISystem* CreateFrontEndSystem(const SYSTEM::SystemDescription& description, bool legalScreens);
UISystem* CreateInGameSystem(const SYSTEM::SystemDescription& description);
// The online browser system "BrowserContext" with its two memory sizes.
UISystem* CreateBrowserSystem(const SYSTEM::SystemDescription& description, std::int32_t memorySize,
                              std::int32_t scratchSize);
// Stops the browser system's task scheduler.
void StopBrowserTasks(UISystem& browser);

// Starts the UI runtime on the system with the package (flag and last
// argument as the caller's UI runtime expects them), and stops it.
void StartKivFrontEnd(UISystem& system, const char* package, int flag, int unused);
void StopKivFrontEnd(UISystem& system);
// Sets the movies' screen scale from the display size (the game passes 1
// and 0).
void SetMovieScreenScale(int scale, int unused);
// Calls the movie function "gKivExhibition.StartGame" on the browser.
void StartExhibitionGame(UISystem& browser);

} // namespace FE
