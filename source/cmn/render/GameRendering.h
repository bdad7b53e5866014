// What the game object's sessions ask of the game rendering: the render glue
// of a match with its actors, world and post-process cameras, the arena's
// scene attributes, the player faces, the "Loading..." text, the screen
// clear and the "FramerateMonitor" system. As yet there is nothing to draw
// with: the calls mark their places.
#pragma once

#include "cmn/app/framework/System.h"

namespace Plek::Scene {
class Scene;
}
namespace ZkglRend {
class Camera;
}

// Starts and stops the render glue of a match (actor table, render world,
// arena).
void StartGameRendering();
void StopGameRendering();
// Lets every object of the AI replay recorder's list register its render
// actor.
void RegisterRenderActors();
// Clears the back buffer to black in a frame of its own.
void ClearScreenOnce();
// Resets the wear of the ice.
void ResetIceWear();

// Scene attributes of the arena: numbered kinds of value and of text (texts
// are cut to 32 characters).
void SetActorSceneAttribute(int kind, int value);
void SetActorSceneText(int kind, const char* text);

// The attribute kinds the sessions fill.
enum ActorSceneKind : int {
    kSceneMiniGamePlayer0 = 0,   // the mini-game's four player ids: 0 to 3
    kSceneMiniGamePlayers = 4,
    kSceneParticipation = 4,     // bit n: mini-game player n takes part
    kSceneHomeTeam = 5,
    kSceneAwayTeam = 6,
    kSceneHomeKit = 7,
    kSceneAwayKit = 8,
    kSceneCrowdVariation = 9,
    kSceneBannerVariation = 10,
    kSceneBenchModel = 11,       // texts
    kSceneBenchSkin = 12,
    kSceneArenaName = 13,
    kSceneKindCount = 14,
};
// The id the mini-game gives an absent player.
inline constexpr int kAbsentMiniGamePlayer = 54;

// The player face textures, loaded into a set made (allocation flags 256)
// and freed around the scene's load; freeing keeps the loaded textures.
class FaceTextureSet;
FaceTextureSet* CreateFaceTextureSet();
void LoadFaceTextures(FaceTextureSet* set);
void FreeFaceTextureSet(FaceTextureSet* set);

// The text object drawn over the match's loading: made once, at (100.0,
// 150.0) with scale 3.0, its text replaced later; each change is drawn in a
// frame of its own.
void ShowLoadingText(const char* text);
void DestroyLoadingText();
// How the loading text shows: 1 in play, 4 over an instant replay.
void SetLoadingTextMode(int mode);
int GetLoadingTextMode();

namespace RenderGlue {

void SetMatchStarted(bool started);
void BindScene(Plek::Scene::Scene* scene);
// The two post-process cameras (0 and 1), null before they exist; the
// release drops them with the scene.
ZkglRend::Camera* GetPostProcessCamera(int which);
void ReleasePostProcessCameras();
// Brings the view of a render member up to date before it is drawn.
void UpdateView(SYSTEM::RenderMember& member);
void Step();

} // namespace RenderGlue

namespace RenderWorld {

void StepUpdate();
// 1 while an instant replay is shown, else 0.
void SetReplayMode(int mode);
int GetReplayMode();
// The per-frame render update, followed by the two per-frame updates of the
// players and the arena.
void Update();
void UpdatePlayers();
void UpdateArena();

} // namespace RenderWorld

// The system that measures the frame rate of a match.
class FramerateMonitor : public SYSTEM::System {
public:
    explicit          FramerateMonitor(const SYSTEM::SystemDescription& description);
};
