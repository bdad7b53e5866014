// The on-ice skater records.
#include "cmn/ai/tables/OnIceSkater.h"

#include "cmn/ai/executors/ActionExecutor.h"

constinit OnIceSkater* g_onIceSkaterTable[kOnIceSkaterCount] = {};

// The record owns its pending action.
OnIceSkater::~OnIceSkater() { delete pendingAction_; }

void OnIceSkater::Update()
{
    if (!pendingAction_) return;
    pendingAction_->Run();
    // A finished action is deleted right after its last run, so Update then does nothing until a
    // new action is set.
    if (pendingAction_->IsFinished()) ReleasePendingAction(this);
}

OnIceSkater* GetOnIceSkater(std::int32_t index)
{
    return index >= 0 && index < kOnIceSkaterCount ? g_onIceSkaterTable[index] : nullptr;
}

std::int32_t CountOnIceSkaters()
{
    std::int32_t count = 0;
    for (const OnIceSkater* record : g_onIceSkaterTable)
        if (record && record->GetActor()) ++count;
    return count;
}

void DeleteOnIceSkaters()
{
    for (OnIceSkater*& record : g_onIceSkaterTable) {
        delete record;
        // Each entry is set back to null so that later lookups find no deleted record.
        record = nullptr;
    }
}

bool ReplaceIfNotLowerPriority(OnIceSkater* record, ActionExecutor* action)
{
    // Only a strictly higher pending priority keeps the old action; on a tie the new one replaces
    // it. The rejected action is deleted, so ownership passes to the record in both cases.
    if (record->pendingAction_ && record->pendingAction_->GetPriority() > action->GetPriority()) {
        delete action;
        return false;
    }
    delete record->pendingAction_;
    record->pendingAction_ = action;
    return true;
}

void ReleasePendingAction(OnIceSkater* record)
{
    delete record->pendingAction_;
    record->pendingAction_ = nullptr;
}
