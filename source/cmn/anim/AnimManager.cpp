// The animation manager's project.
#include "cmn/anim/AnimManager.h"

#include "cmn/anim/Database.h"
#include "cmn/anim/Project.h"

namespace {

AnimManager* g_animManager = nullptr;

} // namespace

AnimManager* GetAnimManager()
{
    if (!g_animManager) g_animManager = new AnimManager;
    return g_animManager;
}

void AnimManager::RegisterDatabase(const Dravo::Database& database)
{
    Dravo::HandleList projects(1, 1);
    if (database.CollectByKind(projects, Dravo::kKindProject, nullptr) > 0)
        project_ = projects.Get(0) ? static_cast<const Dravo::Project*>(projects.Get(0)->GetOfKind(Dravo::kKindProject))
                                   : nullptr;
}

void AnimManager::Shutdown()
{
    if (g_animManager == this) g_animManager = nullptr;
    delete this;
}

void AnimManager::RecordDestroyed(const Dravo::Record* record)
{
    if (g_animManager && g_animManager->project_ == record) g_animManager->project_ = nullptr;
}
