// Render members: membership in the member list and the render chain, the
// kinds with an update or post-update object, and the clocked member's time
// keeping.
#include "cmn/app/framework/RenderMember.h"

#include "cmn/app/framework/System.h"

#include <cstring>

namespace SYSTEM {

RenderMember::RenderMember(System& parent, const char* name) : NamedNode(name), parent_(&parent)
{
    // Insert creates the priority 0 bucket if the system's memberLevels left none. The render
    // chain keeps construction order whatever the member list's bucket order is.
    parent.memberList_.Insert(*this, this, 0);
    parent.AppendToChain(*this);
}

RenderMember::~RenderMember()
{
    // Both unlinks go through parent_, so the system must outlive each of its render members.
    parent_->memberList_.Remove(*this);
    parent_->UnlinkFromChain(*this);
}

// The value goes unused here; ResetTimes passes it to every member, so overriding members can use
// it.
void RenderMember::Reset(int)
{
    memberTime_.Clear();
}

void RenderMember::SetViewName(const char* name)
{
    const std::size_t length = name ? std::strlen(name) : 0;
    // A null name clears the view name. Example: a 50-character name in the 40-byte buffer keeps
    // 39 characters, and the terminator goes at index 39.
    const std::size_t kept = length < sizeof viewName_ ? length : sizeof viewName_ - 1;
    std::memcpy(viewName_, name, kept);
    viewName_[kept] = '\0';
}

RenderMemberWithUpdate::RenderMemberWithUpdate(System& parent, const char* name)
    : RenderMember(parent, name), updater_(parent, *this)
{
}

RenderMemberWithPostUpdate::RenderMemberWithPostUpdate(System& parent, const char* name)
    : RenderMember(parent, name), postUpdater_(*this)
{
}

// The owner's RenderMember base is already built at this point, so GetParent and GetName are valid
// when the post-update object registers at priority 0.
RenderMemberWithPostUpdate::PostUpdater::PostUpdater(RenderMemberWithPostUpdate& owner)
    : PostUpdateObject(owner.GetParent(), owner.GetName(), 0), owner_(owner)
{
}

void RenderMemberWithPostUpdate::PostUpdater::PostUpdate(TimeValue time)
{
    owner_.PostUpdate(time);
}

ClockedRenderMember::ClockedRenderMember(System& parent, const char* name) : RenderMemberWithPostUpdate(parent, name) {}

// SetAvailable only raises the system's available time, so when there are several clocked members,
// the one furthest ahead sets the limit.
void ClockedRenderMember::PostUpdate(TimeValue time)
{
    memberTime_ += time;
    GetParent().SetAvailable(memberTime_);
}

} // namespace SYSTEM
