// Dravo::GroupChooser ("GroupChooser"): chooses nothing itself. Its members
// are sub-trees that a state instance plays side by side, each switched on
// by its binding and placed by its order.
#pragma once

#include "cmn/anim/Array.h"
#include "cmn/anim/Chooser.h"

namespace Dravo {

class GroupChooser final : public Chooser {
public:
    struct Member {
        VariableInput binding;
        Handle* member;
        std::int32_t order;
    };

    GroupChooser(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database)
        : Chooser(recordName, id, headerHandle, database, 0, 0, 1)
    {
    }
    const char* GetClassName() const override { return "GroupChooser"; }
    // The base body, the target and the members (handle, order, binding).
    bool Read(DataStream& stream, Database& database) override;

    bool IsGroup() const override { return true; }
    // Evaluates every member's binding, in member order, and chooses
    // nothing.
    AnimNodeRecord* Choose() const override;

    // One node (member i, 1.0) when its binding's value is at least 0.01;
    // null otherwise, and for an index outside the members.
    AnimNodeRecord* ChooseMember(std::int32_t i) const;
    // Sets the order of the first member with that handle.
    void SetMemberOrder(const Handle* member, std::int32_t order);
    // Ascending order, unless already sorted since the last change; members
    // of equal order may change places.
    void SortMembers();

    Handle* GetTarget() const { return target_; }
    const Array<Member>& GetMembers() const { return members_; }

private:
    Handle* target_ = nullptr;  // read, not used
    Array<Member> members_;
    bool sortedByOrder_ = false;
};

} // namespace Dravo
