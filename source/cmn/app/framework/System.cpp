// Systems: their member lists, the walks over them with the process-wide hook
// pairs, stepping and the render passes.
#include "cmn/app/framework/System.h"

namespace SYSTEM {

namespace {

// Each walked type has its own pair of hooks, and Hooked skips a null entry.
template <class T>
struct HookPair {
    void (*before)(T&) = nullptr;
    void (*after)(T&) = nullptr;
};

HookPair<UpdateObject> g_updateHooks;
HookPair<PostUpdateObject> g_postUpdateHooks;
HookPair<Task> g_taskHooks;
HookPair<ListenerObject> g_listenerHooks;
HookPair<SYSTEM::RenderMember> g_preRenderHooks;
HookPair<SYSTEM::RenderMember> g_renderHooks;

// Runs before, the visit and after on the same member, in that order.
template <class T, class Visit>
void Hooked(const HookPair<T>& hooks, T& member, Visit visit)
{
    if (hooks.before)
        hooks.before(member);
    visit(member);
    if (hooks.after)
        hooks.after(member);
}

template <class T, class Visit>
void Walk(const PriorityListOf<T>& list, const HookPair<T>& hooks, Visit visit)
{
    for (T* member = list.First(); member; member = list.Next(*member))
        Hooked(hooks, *member, visit);
}

// Zero or negative levels add no buckets. Otherwise bucket 0 is added first and becomes the list's
// default bucket.
void CreateLevels(auto& list, int levels)
{
    for (int priority = 0; priority < levels; ++priority)
        list.AddBucket(priority);
}

} // namespace

System::System(const char* name, const SystemDescription& description) : NamedNode(name)
{
    CreateLevels(taskList_, description.taskLevels);
    CreateLevels(updateList_, description.updateLevels);
    CreateLevels(postUpdateList_, description.postUpdateLevels);
    CreateLevels(replayRecordList_, description.replayRecordLevels);
    CreateLevels(listenerList_, description.listenerLevels);
    CreateLevels(memberList_, description.memberLevels);
}

System::~System() = default;

void System::Step()
{
    // The stepped time advances before the tasks run and before the due test, so both see the new
    // tick.
    steppedTime_.Increment();
    RunTasks();
    if (replayHolder_.recorder && replayHolder_.recorder->IsFrameDue(steppedTime_))
        StepReplayFrame();
}

void System::RunTasks()
{
    for (Task* task = taskList_.First(); task; task = taskList_.Next(*task)) {
        // A countdown of 0 means the task is due: it ticks and reloads its period, and the
        // decrement below counts this step. Example: with period 3 and a countdown of 0, the task
        // ticks on steps 1, 4, 7.
        if (task->countdown_ == 0) {
            Hooked(g_taskHooks, *task, [](Task& t) { t.Tick(); });
            task->countdown_ = task->period_;
        }
        --task->countdown_;
    }
}

void System::StepReplayFrame()
{
    // The due test is left to the caller. Step makes it; derived Steps may not.
    if (replayEnabled_ && replayHolder_.recorder)
        replayHolder_.recorder->StepFrame(replayRecordList_, steppedTime_);
}

// Both are empty here; derived systems override them to prepare and draw a member.
void System::PreRenderMember(SYSTEM::RenderMember&) {}

void System::RenderMember(SYSTEM::RenderMember&) {}

void System::Update(TimeValue frameTime)
{
    Walk(updateList_, g_updateHooks, [frameTime](UpdateObject& u) { u.Update(frameTime); });
}

void System::PostUpdate(TimeValue time)
{
    Walk(postUpdateList_, g_postUpdateHooks, [time](PostUpdateObject& p) { p.PostUpdate(time); });
}

void System::PreRender()
{
    // Walks the render chain in construction order. Disabled members are skipped before any hook
    // runs, whereas Render runs its hooks on every member.
    for (SYSTEM::RenderMember* member = chainHead_; member; member = member->nextInChain_) {
        if (!member->enabled_)
            continue;
        // Bringing the member up to date: its replay object shows the
        // recorded state one tick before the member's time, then the
        // listeners take it from the recorders.
        if (member->advancesTime_) {
            if (member->replayObject_)
                member->replayObject_->PlaybackFrame(replayRecordList_, member->memberTime_ - TimeValue(1, 0.0f));
            // Listeners are notified once per member, so with two time-advancing members every
            // listener runs twice per PreRender.
            Walk(listenerList_, g_listenerHooks, [member](ListenerObject& l) { l.Notify(*member); });
        }
        // The pre-render hooks run even for members that do not render; only the PreRenderMember
        // call checks renders_.
        Hooked(g_preRenderHooks, *member, [this](SYSTEM::RenderMember& m) {
            if (m.renders_)
                PreRenderMember(m);
        });
    }
}

void System::Render()
{
    for (SYSTEM::RenderMember* member = chainHead_; member; member = member->nextInChain_) {
        // Hooks run for every chained member, disabled ones included; only the RenderMember call
        // checks enabled_ and renders_.
        Hooked(g_renderHooks, *member, [this](SYSTEM::RenderMember& m) {
            if (m.enabled_ && m.renders_)
                RenderMember(m);
        });
    }
}

void System::SetAvailable(TimeValue time)
{
    // An equal or earlier time leaves it unchanged, so several clocked members leave the latest of
    // their times.
    if (time.GreaterThan(availableTime_))
        availableTime_ = time;
}

void System::ResetTimes(int value)
{
    steppedTime_.Clear();
    availableTime_.Clear();
    // Members are reached through the member list, not the render chain, so reset order follows
    // the member list's buckets.
    for (SYSTEM::RenderMember* member = memberList_.First(); member; member = memberList_.Next(*member))
        member->Reset(value);
}

void System::AppendToChain(SYSTEM::RenderMember& member)
{
    // The link is cleared first, so the new tail always ends the chain.
    member.nextInChain_ = nullptr;
    if (chainTail_)
        chainTail_->nextInChain_ = &member;
    else
        chainHead_ = &member;
    chainTail_ = &member;
}

void System::UnlinkFromChain(SYSTEM::RenderMember& member)
{
    SYSTEM::RenderMember* previous = nullptr;
    // A linear search from the head; a member that is not in the chain is left as it is.
    for (SYSTEM::RenderMember* m = chainHead_; m; previous = m, m = m->nextInChain_) {
        if (m != &member)
            continue;
        (previous ? previous->nextInChain_ : chainHead_) = m->nextInChain_;
        // Moving the tail back keeps AppendToChain linking after the real last member.
        if (chainTail_ == m)
            chainTail_ = previous;
        m->nextInChain_ = nullptr;
        return;
    }
}

// Each setter replaces both hooks at once, and a null for either one turns that hook off.
void SetUpdateHooks(UpdateHook before, UpdateHook after) { g_updateHooks = {before, after}; }
void SetPostUpdateHooks(PostUpdateHook before, PostUpdateHook after) { g_postUpdateHooks = {before, after}; }
void SetTaskHooks(TaskHook before, TaskHook after) { g_taskHooks = {before, after}; }
void SetListenerHooks(ListenerHook before, ListenerHook after) { g_listenerHooks = {before, after}; }
void SetPreRenderHooks(RenderHook before, RenderHook after) { g_preRenderHooks = {before, after}; }
void SetRenderHooks(RenderHook before, RenderHook after) { g_renderHooks = {before, after}; }

} // namespace SYSTEM
