// Update lists and their children.
#include "cmn/behaviour/UpdateList.h"

#include <cassert>

namespace YOM {

// A node still in a list unlinks itself first, so its parent never keeps a pointer to a destroyed
// child.
UpdateNode::~UpdateNode()
{
    if (parent_) parent_->RemoveChild(this);
}

// RemoveChild clears each child's parent, so a child destroyed after its list goes does not touch
// the list again.
UpdateList::~UpdateList()
{
    while (oldest_) RemoveChild(oldest_);
}

void UpdateList::AddChild(UpdateNode* child)
{
    assert(!child->parent_);
    child->parent_ = this;
    child->prev_ = newest_;
    child->next_ = nullptr;
    if (newest_) newest_->next_ = child;
    else oldest_ = child;
    newest_ = child;
}

void UpdateList::RemoveChild(UpdateNode* child)
{
    assert(child->parent_ == this);
    if (child->prev_) child->prev_->next_ = child->next_;
    else oldest_ = child->next_;
    if (child->next_) child->next_->prev_ = child->prev_;
    else newest_ = child->prev_;
    child->parent_ = nullptr;
    child->prev_ = child->next_ = nullptr;
}

void UpdateList::UpdateChildren(float step)
{
    for (UpdateNode* child = oldest_; child;) {
        // Read before Update, so a child that unlinks or destroys itself during its update does
        // not end the walk.
        UpdateNode* next = child->next_;
        child->Update(step);
        child = next;
    }
}

} // namespace YOM
