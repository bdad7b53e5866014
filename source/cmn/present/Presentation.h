// What the match's sessions ask of the in-game presentation: the
// presentation object with its scripts and its opening, the game flow
// scripter, the presentation camera object whose view camera the match's
// viewports draw with, the camera manager "QorCameraManager", the camera
// data, the overlay's visibility and the match's behaviour packages. As yet
// there are no scripts, cut-scenes or overlays: the objects exist and keep
// what the sessions give them.
#pragma once

#include "cmn/app/framework/ViewCamera.h"

class Presentation {
public:
    // The per-step check of the presentation's scripts.
    void              CheckScripts() {}
    // Called when the simulation halts, and when it runs again.
    void              Stop() { stopped_ = true; }
    void              Continue() { stopped_ = false; }
    bool              IsStopped() const { return stopped_; }
    // Called while an instant replay is shown instead of the match, and
    // after it.
    void              Halt() { halted_ = true; }
    void              Resume() { halted_ = false; }
    bool              IsHalted() const { return halted_; }
    // The timer of an instant replay's presentation.
    void              StartReplayTimer() { replayTimerRunning_ = true; }
    void              StopReplayTimer() { replayTimerRunning_ = false; }
    bool              IsReplayTimerRunning() const { return replayTimerRunning_; }
    // The object under a point of the screen, in the replay menu's
    // coordinates; as yet there are no objects to pick.
    void*             PickObject(float, float) const { return nullptr; }

private:
    bool              stopped_ = false;
    bool              halted_ = false;
    bool              replayTimerRunning_ = false;
};

// Chooses the match's opening camera and cut-scene and requests them on the
// presentation object. As yet there are no cut-scenes to choose from.
void StartOpeningPresentation(Presentation& presentation);

class GameFlowScripter {};

// The camera object of the match's broadcast: the view camera that the
// game-core and scripter viewports draw with.
class PresentationCamera {
public:
    ViewCamera&       GetCamera() { return camera_; }

private:
    ViewCamera        camera_;
};

// The camera manager "QorCameraManager": the camera object it follows.
class CameraManager {
public:
    void              SetCameraObject(PresentationCamera* camera) { camera_ = camera; }
    PresentationCamera* GetCameraObject() const { return camera_; }

private:
    PresentationCamera* camera_ = nullptr;
};

// Loads the broadcast camera data "tavlib.mgd".
void LoadCameraData();
// Unloads the match's behaviour packages.
void UnloadBehaviourPackages();

// The overlay manager's visibility mask: 1 in full simulation, 8 in reduced
// simulation, 2 while halted.
void SetOverlayVisibilityMask(int mask);

// The broadcast camera's state: 1, 2 and 3 are the off-play shots, for
// which the match draws the arena instead of the players on the ice. 0 while
// no camera is active.
int GetBroadcastCameraState();
