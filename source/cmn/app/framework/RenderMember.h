// SYSTEM::RenderMember: a member that takes part in its system's render
// passes and names the scene view it draws; the kinds with an update or a
// post-update object take part in those passes too, and the clocked kind
// keeps the system's available time.
#pragma once

#include "cmn/app/framework/NamedNode.h"
#include "cmn/app/framework/TimeValue.h"
#include "cmn/app/framework/UpdateObject.h"

class ViewCamera;

namespace REPLAY {
class ReplayStore;
}

namespace SYSTEM {

class System;

class RenderMember : public NamedNode {
public:
    static constexpr int kViewNameSize = 40;

    // Joins the system's member list (priority 0) and the end of its render
    // chain; starts disabled, with no view name, replay object or camera.
                      RenderMember(System& parent, const char* name);
                      ~RenderMember() override;

    // Restarts the member's clock; the value is for derived members.
    virtual void      Reset(int value);

    System&           GetParent() const { return *parent_; }
    // The scene view the member draws; a longer name is cut to 39 characters.
    const char*       GetViewName() const { return viewName_; }
    void              SetViewName(const char* name);
    bool              IsEnabled() const { return enabled_; }
    void              SetEnabled(bool enabled) { enabled_ = enabled; }
    bool              AdvancesTime() const { return advancesTime_; }
    void              SetAdvancesTime(bool advances) { advancesTime_ = advances; }
    bool              Renders() const { return renders_; }
    void              SetRenders(bool renders) { renders_ = renders; }
    // What plays the recorded frames back to the member; none, or the
    // buffer it shows.
    REPLAY::ReplayStore* GetReplayObject() const { return replayObject_; }
    void              SetReplayObject(REPLAY::ReplayStore* replay) { replayObject_ = replay; }
    const TimeValue&  GetMemberTime() const { return memberTime_; }
    // The camera the member's view is drawn with; none, or the caller's.
    ViewCamera*       GetViewCamera() const { return viewCamera_; }
    void              SetViewCamera(ViewCamera* camera) { viewCamera_ = camera; }
    RenderMember*     GetNextInChain() const { return nextInChain_; }

protected:
    TimeValue         memberTime_;

private:
    friend class System;

    System*           parent_;
    char              viewName_[kViewNameSize] = {};
    bool              enabled_ = false;
    bool              advancesTime_ = true;
    bool              renders_ = true;
    REPLAY::ReplayStore* replayObject_ = nullptr;
    ViewCamera*       viewCamera_ = nullptr;
    RenderMember*     nextInChain_ = nullptr;
};

// A render member whose Update runs in its system's Update pass, from an
// update object of its name at priority 0.
class RenderMemberWithUpdate : public RenderMember {
public:
                      RenderMemberWithUpdate(System& parent, const char* name);

    virtual void      Update(TimeValue frameTime) = 0;

private:
    ForwardingUpdateObject<RenderMemberWithUpdate> updater_;
};

// A render member whose PostUpdate runs in its system's PostUpdate pass,
// from a post-update object of its name at priority 0.
class RenderMemberWithPostUpdate : public RenderMember {
public:
                      RenderMemberWithPostUpdate(System& parent, const char* name);

    virtual void      PostUpdate(TimeValue time) = 0;

private:
    class PostUpdater : public PostUpdateObject {
    public:
        explicit      PostUpdater(RenderMemberWithPostUpdate& owner);
        void          PostUpdate(TimeValue time) override;

    private:
        RenderMemberWithPostUpdate& owner_;
    };

    PostUpdater       postUpdater_;
};

// Every post-update hands it the frame's input frames as ticks; it adds them
// to its time and lets its system step up to it. A system steps only as far
// as such a member allows.
class ClockedRenderMember : public RenderMemberWithPostUpdate {
public:
                      ClockedRenderMember(System& parent, const char* name);

    void              PostUpdate(TimeValue time) final;
};

} // namespace SYSTEM
