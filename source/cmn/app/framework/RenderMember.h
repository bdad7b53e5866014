// SYSTEM::RenderMember: a member that takes part in its system's render
// passes; the clocked kind also keeps the system's available time.
#pragma once

#include "cmn/app/framework/NamedNode.h"
#include "cmn/app/framework/TimeValue.h"
#include "cmn/app/framework/UpdateObject.h"

namespace SYSTEM {

class System;

class RenderMember : public NamedNode {
public:
    // Joins the system's member list (priority 0) and the end of its render
    // chain; starts disabled.
                      RenderMember(System& parent, const char* name);
                      ~RenderMember() override;

    // Restarts the member's clock; the value is for derived members.
    virtual void      Reset(int value);

    System&           GetParent() const { return *parent_; }
    bool              IsEnabled() const { return enabled_; }
    void              SetEnabled(bool enabled) { enabled_ = enabled; }
    bool              AdvancesTime() const { return advancesTime_; }
    void              SetAdvancesTime(bool advances) { advancesTime_ = advances; }
    bool              Renders() const { return renders_; }
    void              SetRenders(bool renders) { renders_ = renders; }
    const TimeValue&  GetMemberTime() const { return memberTime_; }
    RenderMember*     GetNextInChain() const { return nextInChain_; }

protected:
    TimeValue         memberTime_;

private:
    friend class System;

    System*           parent_;
    bool              enabled_ = false;
    bool              advancesTime_ = true;
    bool              renders_ = true;
    RenderMember*     nextInChain_ = nullptr;
};

// Every post-update hands it the frame's input frames as ticks; it adds them
// to its time and lets its system step up to it. A system steps only as far
// as such a member allows.
class ClockedRenderMember : public RenderMember {
public:
                      ClockedRenderMember(System& parent, const char* name);

private:
    class Clock : public PostUpdateObject {
    public:
                      Clock(ClockedRenderMember& owner);
        void          PostUpdate(TimeValue time) override;

    private:
        ClockedRenderMember& owner_;
    };

    Clock             clock_;
};

} // namespace SYSTEM
