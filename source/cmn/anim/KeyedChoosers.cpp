// The index, id and branch choosers.
#include "cmn/anim/KeyedChoosers.h"

#include "cmn/anim/AnimManager.h"
#include "cmn/anim/AnimNode.h"
#include "cmn/anim/CountedArray.h"
#include "cmn/anim/Handle.h"
#include "cmn/anim/Stream.h"

namespace Dravo {
namespace {

// Three (index, weight) pairs occupy inputs 0 to 5.
constexpr std::int32_t kIndexChooserPairs = 3;
// An entry takes its id and a handle.
constexpr std::uint32_t kLeastIdEntryBytes = 4 + 5;

} // namespace

AnimNodeRecord* IndexChooserRecord::Choose() const
{
    // Only a header handle whose record is a conductor node yields children; otherwise nothing is
    // chosen.
    const AnimNode* node = target_ ? static_cast<AnimNode*>(target_->GetNode(kNodeConductor)) : nullptr;
    if (!node) return nullptr;
    const HandleList& children = static_cast<const Conductor*>(node)->GetChildren();
    AnimNodeRecord* head = nullptr;
    for (std::int32_t pair = 0; pair < kIndexChooserPairs; ++pair) {
        // A negative index skips its pair. For example, inputs (2, 0.5, -1, x, 0, 1.0) play child
        // 2 at 0.5 and child 0 at 1.0.
        const std::int32_t k = InputInt(2 * pair);
        if (k < 0) continue;
        // HandleList::Get returns the first child for an index past the end. Each option is
        // chained onto the head in pair order.
        AddOption(head, MakeOption(children.Get(k), InputFloat(2 * pair + 1)));
    }
    return head;
}

bool IDChooserRecord::Read(DataStream& stream, Database& database)
{
    if (!ReadChooserBody(stream, database)) return false;
    // The default handle precedes the entries in the stream.
    default_ = ReadHandle(stream, database);
    return ReadCountedArray(stream, entries_, kLeastIdEntryBytes, [&](Entry& entry) {
        if (stream.ReadInt32(&entry.id) != 4) return false;
        entry.handle = ReadHandle(stream, database);
        // A handle read is never itself a failure; only the stream going bad ends the entries.
        return stream.IsGood();
    });
}

std::int32_t IDChooserRecord::GetKey() const { return InputInt(0); }

AnimNodeRecord* IDChooserRecord::Choose() const
{
    // GetKey is virtual, so BranchChooserRecord matches on the branch id instead of input 0.
    const std::int32_t key = GetKey();
    Handle* handle = default_;
    // A linear search where the first match wins, so later entries with a duplicate id are never
    // chosen.
    for (const Entry& entry : entries_)
        if (entry.id == key) {
            handle = entry.handle;
            break;
        }
    return MakeOption(handle, 1.0f);
}

// With no context the key is -1. That matches only an entry whose id is -1, and otherwise falls to
// the default.
std::int32_t BranchChooserRecord::GetKey() const { return GetContext() ? GetContext()->GetBranchId() : -1; }

} // namespace Dravo
