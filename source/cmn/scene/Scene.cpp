// The scene's description test and its view table.
#include "cmn/scene/Scene.h"

#include <cstring>

namespace Plek::Scene {

namespace {

constexpr char kCompiledSceneTag[] = "Plek";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

bool Scene::LoadDescription(const char* text, std::size_t size, int)
{
    // The tag's length without its terminating null, 4 for "Plek". The compiled form must start at
    // the very first byte, while XML may follow leading blanks.
    const std::size_t tag = sizeof kCompiledSceneTag - 1;
    std::size_t first = 0;
    while (text && first < size && IsBlank(text[first])) ++first;
    // A null text or a size of 0 leaves the scene without a description. For example, "
    // \n<scene>" with size 10 passes on the '<' at index 3, and the size check keeps memcmp within
    // the text.
    described_ = text && ((size >= tag && std::memcmp(text, kCompiledSceneTag, tag) == 0) ||
                          (first < size && text[first] == '<'));
    return described_;
}

bool Scene::SetViewCamera(const char* viewName, ZkglRend::Camera* camera)
{
    for (int i = 0; i < viewCount_; ++i) {
        // Names are compared over at most 39 characters, the length a stored name keeps. A longer
        // name therefore matches the view made from its first 39 characters.
        if (std::strncmp(views_[i].name, viewName, kViewNameSize - 1) == 0) {
            views_[i].camera = camera;
            return true;
        }
    }
    // A name already present was re-pointed above, so a full table refuses only new names.
    if (viewCount_ == kMaxViews) return false;
    View& view = views_[viewCount_++];
    std::strncpy(view.name, viewName, kViewNameSize - 1);
    // strncpy writes no terminator when the name fills all 39 characters, so one is stored
    // explicitly.
    view.name[kViewNameSize - 1] = '\0';
    view.camera = camera;
    return true;
}

ZkglRend::Camera* Scene::GetViewCamera(const char* viewName) const
{
    for (int i = 0; i < viewCount_; ++i) {
        if (std::strncmp(views_[i].name, viewName, kViewNameSize - 1) == 0) return views_[i].camera;
    }
    return nullptr;
}

void Scene::ReleaseAll()
{
    *this = Scene();
}

} // namespace Plek::Scene
