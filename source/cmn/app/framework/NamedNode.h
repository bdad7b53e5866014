// SYSTEM::NamedNode: the base of systems, tasks and every system member; a
// priority, a name, the links of the priority bucket it sits in and the user
// object its list hands out.
#pragma once

namespace SYSTEM {

class PriorityList;

class NamedNode {
public:
    // Priority -1: a node made without one; a list gives it its bucket's.
    explicit          NamedNode(const char* name) : name_(name) {}
                      NamedNode(int priority, const char* name) : priority_(priority), name_(name) {}
    virtual           ~NamedNode() = default;

                      NamedNode(const NamedNode&) = delete;
    NamedNode&        operator=(const NamedNode&) = delete;

    int               GetPriority() const { return priority_; }
    // The text is not copied: it must outlive the node.
    const char*       GetName() const { return name_; }
    // What the list the node sits in hands out for it, given when it was
    // inserted (normally the node's own object); null before.
    void*             GetUserData() const { return userData_; }

private:
    friend class PriorityList;

    int               priority_ = -1;
    const char*       name_;
    NamedNode*        next_ = nullptr;
    NamedNode*        previous_ = nullptr;
    void*             userData_ = nullptr;
};

} // namespace SYSTEM
