// Render members: membership in the member list and the render chain, and
// the clocked member's time keeping.
#include "cmn/app/framework/RenderMember.h"

#include "cmn/app/framework/System.h"

namespace SYSTEM {

RenderMember::RenderMember(System& parent, const char* name) : NamedNode(name), parent_(&parent)
{
    parent.memberList_.Insert(*this, 0);
    parent.AppendToChain(*this);
}

RenderMember::~RenderMember()
{
    parent_->memberList_.Remove(*this);
    parent_->UnlinkFromChain(*this);
}

void RenderMember::Reset(int)
{
    memberTime_.Clear();
}

ClockedRenderMember::ClockedRenderMember(System& parent, const char* name) : RenderMember(parent, name), clock_(*this) {}

ClockedRenderMember::Clock::Clock(ClockedRenderMember& owner)
    : PostUpdateObject(owner.GetParent(), owner.GetName(), 0), owner_(owner)
{
}

void ClockedRenderMember::Clock::PostUpdate(TimeValue time)
{
    owner_.memberTime_ += time;
    owner_.GetParent().SetAvailable(owner_.memberTime_);
}

} // namespace SYSTEM
