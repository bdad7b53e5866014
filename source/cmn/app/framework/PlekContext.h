// PlekContext: the scene context system, which owns one scene and draws it
// through its render members: each member's pre-render posts the scene's
// render, its render tells the scene's views.
#pragma once

#include "cmn/app/framework/System.h"

namespace Plek::Scene {
class Scene;
}

class PlekContext : public SYSTEM::System {
public:
    explicit          PlekContext(const SYSTEM::SystemDescription& description);
    // Releases the scene.
                      ~PlekContext() override;

    // Replaces the scene by a new one that parses the whole file, read
    // through the file manager; a file that is missing or cannot be read
    // leaves the new scene without a description (false). The flag is the
    // scene's load option.
    bool              LoadScene(const char* fileName, int flag);
    // Completes the scene's load; a named view then renders with the
    // context's camera.
    void              SelectView(const char* viewName);
    void              UnloadScene();
    Plek::Scene::Scene* GetScene() const { return scene_; }

    void              PreRenderMember(SYSTEM::RenderMember& member) override;
    void              RenderMember(SYSTEM::RenderMember& member) override;

private:
    Plek::Scene::Scene* scene_ = nullptr;
};
