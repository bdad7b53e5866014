// The cut-scene manager's player views and their actor records.
#include "cmn/present/ScriptsManager.h"

#include "cmn/render/actortable/ActorRecord.h"

#include <new>

namespace {

// The one manager. It is null before Create, after Destroy, or when allocation failed.
ScriptsManager* g_scriptsManager = nullptr;

} // namespace

void ScriptsManager::Create()
{
    // The earlier manager is deleted first, so its views are lost and pointers to it are left
    // dangling.
    Destroy();
    // On allocation failure this is null, and Instance then returns null.
    g_scriptsManager = new (std::nothrow) ScriptsManager;
}

void ScriptsManager::Destroy()
{
    delete g_scriptsManager;
    g_scriptsManager = nullptr;
}

ScriptsManager* ScriptsManager::Instance() { return g_scriptsManager; }

void ScriptsManager::AddPlayerView(const YOM::Listener* layersListener, int slot)
{
    // Once 47 views are held, further views are dropped without notice. Duplicates are not
    // checked, so FindRecord uses the first usable view of a listener.
    if (viewCount_ < kMostPlayerViews) views_[viewCount_++] = {layersListener, slot};
}

void ScriptsManager::ClearPlayerViews() { viewCount_ = 0; }

ActorRecord* ScriptsManager::FindRecord(const YOM::Listener* layersListener) const
{
    for (int i = 0; i < viewCount_; ++i) {
        const PlayerView& view = views_[i];
        // A view whose slot is out of range is skipped and the search goes on, so a later view of
        // the same listener can still match. GetActor gives null while the actor table does not
        // exist.
        if (view.listener == layersListener && view.slot >= 0 && view.slot < ActorTable::kRecordCount)
            return ActorTable::GetActor(view.slot);
    }
    return nullptr;
}

void ScriptsManager::HidePlayerStick(const YOM::Listener* layersListener)
{
    // A listener with no view, or whose view has no record, changes nothing.
    if (ActorRecord* record = FindRecord(layersListener)) record->ClearSimulationFlagBits(kActorStickShown);
}

void ScriptsManager::EnablePlayerRecord(const YOM::Listener* layersListener)
{
    ActorRecord* record = FindRecord(layersListener);
    if (!record) return;
    // The record is enabled before its flag bytes and its shown bit are cleared.
    record->SetEnableFlag();
    record->ClearFlagBytes();
    record->ClearSimulationFlagBits(kActorShown);
}
