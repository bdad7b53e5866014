// Plek::Scene::Scene: one loaded scene with its named views, each drawn with
// the camera given to it. As yet a scene keeps only whether it has a
// description, whether its load is complete and its views' cameras; nothing
// is built from the description and nothing is drawn.
#pragma once

#include <cstddef>

namespace ZkglRend {
class Camera;
}

namespace Plek::Scene {

class Scene {
public:
    static constexpr int kMaxViews = 8;
    static constexpr int kViewNameSize = 40;

    // XML text (its first non-blank character '<') or the compiled form (the
    // tag "Plek"); anything else leaves the scene without a description. The
    // flag is the caller's load option.
    bool              LoadDescription(const char* text, std::size_t size, int flag);
    bool              HasDescription() const { return described_; }
    void              CompleteLoad() { loadComplete_ = described_; }
    bool              IsLoadComplete() const { return loadComplete_; }

    // The view of that name renders with the camera from now on; false when
    // all view slots are taken by other names.
    bool              SetViewCamera(const char* viewName, ZkglRend::Camera* camera);
    // Null for a view that was given no camera.
    ZkglRend::Camera* GetViewCamera(const char* viewName) const;

    // The scene's command 9, which the match posts once its scene is built.
    void              PostCommand9() { command9Posted_ = true; }
    bool              IsCommand9Posted() const { return command9Posted_; }
    void              Render() {}
    void              NotifyViews() {}
    // Forgets the description and every view.
    void              ReleaseAll();

private:
    struct View {
        char              name[kViewNameSize];
        ZkglRend::Camera* camera;
    };

    View              views_[kMaxViews] = {};
    int               viewCount_ = 0;
    bool              described_ = false;
    bool              loadComplete_ = false;
    bool              command9Posted_ = false;
};

} // namespace Plek::Scene
