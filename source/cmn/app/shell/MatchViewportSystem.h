// MatchViewportSystem: the viewport system of a match, which holds the
// match's replay recording, its scene, its "ScripterViewport", the instant
// replay viewer "QorRevealReplayMonitor" and the camera manager
// "QorCameraManager". Each of its steps first lets the game object apply a
// requested simulation mode, then runs its tasks, the two simulation loops,
// and records (or plays back) a replay frame after each "SimLoop1" tick.
#pragma once

#include "cmn/app/framework/ViewportSystem.h"
#include "cmn/app/shell/QorRevealReplayMonitor.h"

class CameraManager;
class MatchPlayerSet;
class QorSystem;
namespace REPLAY {
class ReplayBuffer;
}

class MatchViewportSystem : public SYSTEM::ViewportSystem {
public:
    // The match's system levels: 5, 4, 1, 3, 5, 2, 15.
    static SYSTEM::SystemDescription Description();

    explicit          MatchViewportSystem(QorSystem& game);
    ~MatchViewportSystem() override;

    void              Step() override;
    // The base's reset, then the recording's, which is attached again.
    void              ResetViewports() override;

    // Loads the match's scene from the file and builds what the match shows
    // over it: the players, the arena's attributes, the player faces, the
    // render glue and the cameras of its views.
    void              LoadScene(const char* sceneFile);
    // Takes the players and the scene down again with the render glue's
    // cameras and the loading text.
    void              TearDownScene();

    SYSTEM::RenderMember& GetScripterViewport() { return scripter_; }
    CameraManager*    GetCameraManager() const { return cameraManager_; }
    // Null when its heap could not be had.
    REPLAY::ReplayBuffer* GetReplayBuffer() const { return replay_; }
    // The match's players while its scene is loaded, else null.
    MatchPlayerSet*   GetMatchPlayers() const { return players_; }

private:
    // The view of the presentation's scripts; its camera is the
    // presentation's.
    class ScripterViewport : public SYSTEM::RenderMemberWithUpdate {
    public:
        explicit      ScripterViewport(System& parent) : RenderMemberWithUpdate(parent, "ScripterViewport") {}
        void          Update(TimeValue) override {}
    };

    // The recording feeds the system's steps and both viewports; the
    // scripter's view shows none.
    void              AttachReplay();

    QorSystem&        game_;
    REPLAY::ReplayBuffer* replay_ = nullptr;
    MatchPlayerSet*   players_ = nullptr;
    ScripterViewport  scripter_;
    QorRevealReplayMonitor replayMonitor_;
    CameraManager*    cameraManager_ = nullptr;
};
