// Registration of update, post-update and listener objects in their lists.
#include "cmn/app/framework/UpdateObject.h"

#include "cmn/app/framework/System.h"

namespace SYSTEM {

// The object inserts itself into the parent's update list at the given priority; the destructor
// leaves it through parent_, so the system must outlive the object.
UpdateObject::UpdateObject(System& parent, const char* name, int priority) : NamedNode(name), parent_(&parent)
{
    parent.updateList_.Insert(*this, this, priority);
}

UpdateObject::~UpdateObject()
{
    parent_->updateList_.Remove(*this);
    parent_ = nullptr;
}

PostUpdateObject::PostUpdateObject(System& parent, const char* name, int priority) : NamedNode(name), parent_(&parent)
{
    // Post-update objects follow the same pattern, in the post-update list.
    parent.postUpdateList_.Insert(*this, this, priority);
}

PostUpdateObject::~PostUpdateObject()
{
    parent_->postUpdateList_.Remove(*this);
    parent_ = nullptr;
}

ListenerObject::ListenerObject(System& parent, const char* name, int priority) : NamedNode(name), parent_(&parent)
{
    // Listener objects follow the same pattern, in the listener list.
    parent.listenerList_.Insert(*this, this, priority);
}

ListenerObject::~ListenerObject()
{
    parent_->listenerList_.Remove(*this);
    parent_ = nullptr;
}

} // namespace SYSTEM
