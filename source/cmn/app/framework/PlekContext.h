// PlekContext: the scene context system, which owns one scene and draws it
// through its render members: each member's pre-render sets the context's
// camera from the member's view camera and posts the scene's render, its
// render tells the scene's views.
#pragma once

#include "cmn/app/framework/System.h"

namespace Plek {
class System;
namespace Scene {
class Scene;
}
} // namespace Plek
namespace YOM {
class RegistryFolder;
}
namespace ZkglRend {
class Camera;
}

class PlekContext : public SYSTEM::System {
public:
    // Takes the registry and the scene system's graphics context as they are
    // now, and makes the context camera on the graphics context's main frame
    // buffer (none without one).
    explicit          PlekContext(const SYSTEM::SystemDescription& description);
    // Destroys the context camera and releases the scene.
                      ~PlekContext() override;

    // Replaces the scene by a new one that parses the whole file, read
    // through the file manager; a file that is missing or cannot be read
    // leaves the new scene without a description (false). The flag is the
    // scene's load option.
    bool              LoadScene(const char* fileName, int flag);
    // Completes the scene's load; a named view then renders with the
    // context camera.
    void              SelectView(const char* viewName);
    void              UnloadScene();
    // With a scene: a member with a view camera sets the context camera and
    // the graphics context's default camera (view, projection and the
    // display rectangle as viewport); either way the member's view renders
    // with the context camera.
    void              SetViewFromMember(const SYSTEM::RenderMember& member);

    Plek::Scene::Scene* GetScene() const { return scene_; }
    YOM::RegistryFolder* GetRegistry() const { return registry_; }
    ZkglRend::Camera* GetContextCamera() const { return contextCamera_; }

    void              PreRenderMember(SYSTEM::RenderMember& member) override;
    void              RenderMember(SYSTEM::RenderMember& member) override;

private:
    Plek::Scene::Scene* scene_ = nullptr;
    YOM::RegistryFolder* registry_;
    Plek::System*     graphicsContext_;
    ZkglRend::Camera* contextCamera_ = nullptr;
};
