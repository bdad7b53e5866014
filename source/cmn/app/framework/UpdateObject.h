// The three simplest system members: update objects, post-update objects and
// listener objects. Each registers itself in its parent system's list at
// construction and leaves it at destruction.
#pragma once

#include "cmn/app/framework/NamedNode.h"
#include "cmn/app/framework/TimeValue.h"

namespace SYSTEM {

class System;
class RenderMember;

// Called once per frame by its system's Update pass with the frame time.
class UpdateObject : public NamedNode {
public:
                      UpdateObject(System& parent, const char* name, int priority);
                      ~UpdateObject() override;

    virtual void      Update(TimeValue frameTime) = 0;

    System*           GetParent() const { return parent_; }

private:
    System*           parent_;
};

// An update object that hands its system's Update pass to its owner, under
// the owner's name at priority 0.
template <class Owner>
class ForwardingUpdateObject : public UpdateObject {
public:
                      ForwardingUpdateObject(System& parent, Owner& owner)
                          : UpdateObject(parent, owner.GetName(), 0), owner_(owner)
                      {
                      }
    void              Update(TimeValue frameTime) override { owner_.Update(frameTime); }

private:
    Owner&            owner_;
};

// Called once per frame by its system's PostUpdate pass.
class PostUpdateObject : public NamedNode {
public:
                      PostUpdateObject(System& parent, const char* name, int priority);
                      ~PostUpdateObject() override;

    virtual void      PostUpdate(TimeValue time) = 0;

    System*           GetParent() const { return parent_; }

private:
    System*           parent_;
};

// Told of every time-advancing render member brought up to date before it
// pre-renders.
class ListenerObject : public NamedNode {
public:
                      ListenerObject(System& parent, const char* name, int priority);
                      ~ListenerObject() override;

    virtual void      Notify(RenderMember& member) = 0;

    System*           GetParent() const { return parent_; }

private:
    System*           parent_;
};

} // namespace SYSTEM
