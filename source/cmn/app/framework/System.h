// SYSTEM::System: a named container of update objects, post-update objects,
// tasks, replay recorders, listeners and render members, stepped in whole
// simulation ticks up to the time its clocked members make available.
#pragma once

#include "cmn/app/framework/NamedNode.h"
#include "cmn/app/framework/PriorityList.h"
#include "cmn/app/framework/Recorder.h"
#include "cmn/app/framework/RenderMember.h"
#include "cmn/app/framework/ReplayStore.h"
#include "cmn/app/framework/Task.h"
#include "cmn/app/framework/TimeValue.h"
#include "cmn/app/framework/UpdateObject.h"

#include <cstdint>
#include <span>

namespace SYSTEM {

// Priority levels pre-created as buckets 0 .. n-1 of each list.
struct SystemDescription {
    std::int32_t      taskLevels = 1;
    std::int32_t      updateLevels = 1;
    std::int32_t      postUpdateLevels = 1;
    std::int32_t      replayRecordLevels = 1;
    std::int32_t      listenerLevels = 1;
    std::int32_t      memberLevels = 1;
    std::int32_t      reserved = 50;    // not read by the system
};

class System : public NamedNode {
public:
                      System(const char* name, const SystemDescription& description);
                      ~System() override;

    // One simulation tick: the stepped time advances, every due task ticks,
    // and when a replay frame is due the replay buffer records it (or plays
    // it back while a recorded range is viewed).
    virtual void      Step();
    virtual void      PreRenderMember(SYSTEM::RenderMember& member);
    virtual void      RenderMember(SYSTEM::RenderMember& member);

    void              Update(TimeValue frameTime);
    void              PostUpdate(TimeValue time);
    void              PreRender();
    void              Render();

    // Raises the available time; never lowers it.
    void              SetAvailable(TimeValue time);
    // Both times to 0 and every render member reset with the value.
    void              ResetTimes(int value);

    // Walks of each list start with these buckets, in this order, and stop
    // after the last of them.
    void              SetUpdateOrder(std::span<const int> priorities) { updateList_.SetOrder(priorities); }
    void              SetPostUpdateOrder(std::span<const int> priorities) { postUpdateList_.SetOrder(priorities); }
    void              SetTaskOrder(std::span<const int> priorities) { taskList_.SetOrder(priorities); }
    void              SetReplayRecordOrder(std::span<const int> priorities) { replayRecordList_.SetOrder(priorities); }
    void              SetListenerOrder(std::span<const int> priorities) { listenerList_.SetOrder(priorities); }
    void              SetMemberOrder(std::span<const int> priorities) { memberList_.SetOrder(priorities); }

    bool              IsEnabled() const { return enabled_; }
    void              SetEnabled(bool enabled) { enabled_ = enabled; }
    bool              Renders() const { return renders_; }
    void              SetRenders(bool renders) { renders_ = renders; }
    bool              IsReplayEnabled() const { return replayEnabled_; }
    void              SetReplayEnabled(bool enabled) { replayEnabled_ = enabled; }
    // Attaching a buffer is setting the holder's recorder.
    ReplayHolder&     GetReplayHolder() { return replayHolder_; }
    const REPLAY::RecorderList& GetReplayRecordList() const { return replayRecordList_; }
    const PriorityListOf<ListenerObject>& GetListenerList() const { return listenerList_; }
    const TimeValue&  GetSteppedTime() const { return steppedTime_; }
    const TimeValue&  GetAvailableTime() const { return availableTime_; }
    SYSTEM::RenderMember* GetFirstInChain() const { return chainHead_; }

protected:
    // The parts of Step, for systems whose Step is their own.
    void              AdvanceSteppedTime() { steppedTime_.Increment(); }
    void              RunTasks();
    // Records or plays back one replay frame at the stepped time, when
    // replay is enabled and a buffer is attached; no due test.
    void              StepReplayFrame();

private:
    friend class UpdateObject;
    friend class PostUpdateObject;
    friend class ListenerObject;
    friend class Task;
    friend class SYSTEM::RenderMember;
    friend class REPLAY::Recorder;

    void              AppendToChain(SYSTEM::RenderMember& member);
    void              UnlinkFromChain(SYSTEM::RenderMember& member);

    bool              enabled_ = true;
    bool              renders_ = true;
    bool              replayEnabled_ = true;
    TimeValue         steppedTime_;
    TimeValue         availableTime_;
    ReplayHolder      replayHolder_;
    PriorityListOf<UpdateObject>     updateList_;
    PriorityListOf<PostUpdateObject> postUpdateList_;
    PriorityListOf<Task>             taskList_;
    REPLAY::RecorderList             replayRecordList_;
    PriorityListOf<ListenerObject>   listenerList_;
    PriorityListOf<SYSTEM::RenderMember> memberList_;
    SYSTEM::RenderMember* chainHead_ = nullptr;
    SYSTEM::RenderMember* chainTail_ = nullptr;
};

// Process-wide routines called before and after every member that the
// corresponding walk visits; either may be null.
using UpdateHook = void (*)(UpdateObject& member);
using PostUpdateHook = void (*)(PostUpdateObject& member);
using TaskHook = void (*)(Task& task);
using ListenerHook = void (*)(ListenerObject& listener);
using RenderHook = void (*)(SYSTEM::RenderMember& member);

void SetUpdateHooks(UpdateHook before, UpdateHook after);
void SetPostUpdateHooks(PostUpdateHook before, PostUpdateHook after);
void SetTaskHooks(TaskHook before, TaskHook after);
void SetListenerHooks(ListenerHook before, ListenerHook after);
void SetPreRenderHooks(RenderHook before, RenderHook after);
void SetRenderHooks(RenderHook before, RenderHook after);

} // namespace SYSTEM
