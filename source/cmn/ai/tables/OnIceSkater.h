// The on-ice skater table: 15 records, one for each player on the ice, each
// running the player's pending action executor. An actor stores the index of
// its record (-1 none). So far the actor, the pending action and the
// finished-move mark of a record.
#pragma once

#include <cstdint>

class ActionExecutor;
class CAIObject;

class OnIceSkater {
public:
    OnIceSkater() = default;
    ~OnIceSkater();
    OnIceSkater(const OnIceSkater&) = delete;
    OnIceSkater& operator=(const OnIceSkater&) = delete;

    CAIObject* GetActor() const { return actor_; }
    void SetActor(CAIObject* actor)
    {
        actor_ = actor;
        moveFinished_ = false;
    }
    ActionExecutor* GetPendingAction() const { return pendingAction_; }
    // Set when the actor's scripted move has finished; a new actor clears it.
    void MarkMoveFinished() { moveFinished_ = true; }
    bool IsMoveFinished() const { return moveFinished_; }

    // Steps the pending action and deletes it once it reports finished.
    void Update();

private:
    friend bool ReplaceIfNotLowerPriority(OnIceSkater* record, ActionExecutor* action);
    friend void ReleasePendingAction(OnIceSkater* record);

    CAIObject* actor_ = nullptr;  // null when the record is free
    ActionExecutor* pendingAction_ = nullptr;  // owned
    bool moveFinished_ = false;
};

inline constexpr std::int32_t kOnIceSkaterCount = 15;

// Filled by the match AI set-up; owned.
extern OnIceSkater* g_onIceSkaterTable[kOnIceSkaterCount];

// The record of the index, null for -1 or any index outside the table.
OnIceSkater* GetOnIceSkater(std::int32_t index);
// The records whose actor is set.
std::int32_t CountOnIceSkaters();
// Destroys all records and clears the table.
void DeleteOnIceSkaters();

// Installs the new action unless the record's pending one has a higher
// priority (then the new one is deleted and the answer is false); equal
// priorities replace. Takes ownership of the new action.
bool ReplaceIfNotLowerPriority(OnIceSkater* record, ActionExecutor* action);
void ReleasePendingAction(OnIceSkater* record);
