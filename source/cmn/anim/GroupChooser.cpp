// The group chooser's members.
#include "cmn/anim/GroupChooser.h"

#include "cmn/anim/CountedArray.h"
#include "cmn/anim/Handle.h"

#include <algorithm>

namespace Dravo {
namespace {

// A member takes a handle, its order and an "#INS" block of at least 20
// bytes.
constexpr std::uint32_t kLeastGroupMemberBytes = 5 + 4 + 20;
// Bindings below this value switch their member off in ChooseMember.
constexpr float kLeastMemberValue = 0.01f;

} // namespace

bool GroupChooser::Read(DataStream& stream, Database& database)
{
    // The stream holds the base body, then the target handle, then the counted members, in that
    // order.
    if (!ReadChooserBody(stream, database)) return false;
    target_ = ReadHandle(stream, database);
    // Freshly read members keep their stream order until SortMembers runs.
    sortedByOrder_ = false;
    // A member fails when its order is not 4 whole bytes or its binding fails to read. The minimum
    // byte count lets ReadCountedArray reject a count the stream cannot hold.
    return ReadCountedArray(stream, members_, kLeastGroupMemberBytes, [&](Member& entry) {
        entry.member = ReadHandle(stream, database);
        return stream.ReadInt32(&entry.order) == 4 && entry.binding.Read(stream, database);
    });
}

AnimNodeRecord* GroupChooser::Choose() const
{
    // Bindings with a negative slot are not evaluated. The values are discarded, and the result is
    // null in every case.
    for (const Member& entry : members_)
        if (entry.binding.GetSlot() >= 0) EvaluateFloat(entry.binding);
    return nullptr;
}

AnimNodeRecord* GroupChooser::ChooseMember(std::int32_t i) const
{
    if (i < 0 || i >= members_.Count()) return nullptr;
    const Member& entry = *members_.At(i);
    // A binding without a slot counts as 0, so its member is off.
    const float value = entry.binding.GetSlot() >= 0 ? EvaluateFloat(entry.binding) : 0.0f;
    // The weight is always 1.0 whatever the value. For example, 0.005 gives null, while 0.01 or
    // 0.7 gives the member at 1.0.
    return value >= kLeastMemberValue ? MakeOption(entry.member, 1.0f) : nullptr;
}

void GroupChooser::SetMemberOrder(const Handle* member, std::int32_t order)
{
    // Matching is by handle pointer, so only the first member with that handle changes; later
    // duplicates keep their order.
    for (Member& entry : members_)
        if (entry.member == member) {
            entry.order = order;
            // Marks the list unsorted even when the new order equals the old one.
            sortedByOrder_ = false;
            return;
        }
}

void GroupChooser::SortMembers()
{
    if (sortedByOrder_) return;
    // std::sort is not stable, which is why members of equal order may change places.
    std::sort(members_.begin(), members_.end(), [](const Member& a, const Member& b) { return a.order < b.order; });
    sortedByOrder_ = true;
}

} // namespace Dravo
