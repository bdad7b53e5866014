// GameEventManager: the program's one channel of short notifications, a
// message queue of 64 events that is also an update object of the game's
// main system, so that queued events are delivered once per update of it.
#pragma once

#include "cmn/app/framework/UpdateObject.h"
#include "cmn/core/MessageQueue.h"

namespace SYSTEM {
class System;
}

class GameEventManager : public SYSTEM::UpdateObject, public MessageQueue {
public:
    static constexpr int kQueueSize = 64;

    // Makes the one manager, an update object "GameEventManager" at priority
    // 0 in the system; it stays null when memory cannot be had.
    static void       Create(SYSTEM::System& system);
    static void       Destroy();
    // Null before Create.
    static GameEventManager* GetInstance();

    // Delivers the queued events; the time is not used.
    void              Update(TimeValue frameTime) override;
    // Immediate: every listener is called at once with the id and no data,
    // and the result is null. Else the event is queued and its record
    // returned, for the sender to attach data to (null when the queue is
    // full).
    virtual SmallBuffer* PostEvent(std::int32_t id, bool immediate);

private:
    explicit          GameEventManager(SYSTEM::System& system);
};
