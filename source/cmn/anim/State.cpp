// Reading the state graph's records, numbering their choosers and finding
// connections.
#include "cmn/anim/State.h"

#include "cmn/anim/AnimNode.h"
#include "cmn/anim/Chooser.h"
#include "cmn/anim/Stream.h"

namespace Dravo {
namespace {

// Deeper nesting is a graph that loops through its conductors.
constexpr int kMaxChooserNumberingDepth = 16;

// Gives the conductor the number bit, then numbers its conductor children depth first, each taking
// the next number, and returns the first number left unused. Example: a root with two childless
// conductor children, numbered from 0, takes 0, its children take 1 and 2, and 3 is returned.
std::int32_t NumberChoosers(State& state, const Conductor& conductor, std::int32_t bit, int depth)
{
    // Past the depth cap nothing is numbered and the count comes back unchanged, which ends a loop
    // through other conductors.
    if (depth >= kMaxChooserNumberingDepth) return bit;
    if (Chooser* chooser = conductor.GetChooser()) {
        chooser->SetIndex(bit);
        if (chooser->GetMode() == 2) state.AddToChooserMask(chooser->GetMask());
    }
    // A conductor without a chooser still uses up a number, so numbers follow conductor positions
    // in the tree.
    ++bit;
    for (const Handle* child : conductor.GetChildren()) {
        const AnimNode* node = AnimNode::Of(child);
        // Skipping the conductor itself stops a direct self-loop at once; longer loops are ended
        // by the depth cap.
        if (node && node->GetSubkind() == kNodeConductor && node != &conductor)
            bit = NumberChoosers(state, *static_cast<const Conductor*>(node), bit, depth + 1);
    }
    return bit;
}

} // namespace

State::State(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database)
    : Record(recordName, id, headerHandle, kKindState, database)
{
}

State* State::Of(const Handle* handle)
{
    return handle ? static_cast<State*>(handle->GetOfKind(kKindState)) : nullptr;
}

bool State::Read(DataStream& stream, Database& database)
{
    if (!stream.IsGood()) return false;
    // Each bool must report one byte read, and the two flags come before the handles in the
    // stream.
    if (stream.ReadBool(&first_) != 1 || stream.ReadBool(&loop_) != 1) return false;
    rootNode_ = ReadHandle(stream, database);
    const bool whole = ReadHandleList(connections_, stream, database);
    // The weight curve is not read; every read sets it flat at 1 from phase 0 to phase 1.
    weightCurve_.SetPoint(0, 0.0f, 1.0f);
    weightCurve_.SetPoint(1, 1.0f, 1.0f);
    return whole;
}

void State::PostLoad()
{
    // Clearing first keeps a repeated PostLoad from piling up bits from an earlier numbering.
    chooserMask_ = 0;
    const AnimNode* root = AnimNode::Of(rootNode_);
    if (root && root->GetSubkind() == kNodeConductor) AssignChooserBits(*this, *static_cast<const Conductor*>(root), 0);
}

const Connection* State::FindConnectionTo(const State* state) const
{
    const Connection* found = nullptr;
    for (const Handle* entry : connections_) {
        const Connection* connection = Connection::Of(entry);
        // There is no early exit, so when several connections lead to the state the last one wins;
        // a null state matches nothing.
        if (connection && state && State::Of(connection->GetTarget()) == state) found = connection;
    }
    return found;
}

std::int32_t AssignChooserBits(State& state, const Conductor& conductor, std::int32_t firstBit)
{
    return NumberChoosers(state, conductor, firstBit, 0);
}

Connection::Connection(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database)
    : Record(recordName, id, headerHandle, kKindConnection, database)
{
}

const Connection* Connection::Of(const Handle* handle)
{
    return handle ? static_cast<const Connection*>(handle->GetOfKind(kKindConnection)) : nullptr;
}

bool Connection::Read(DataStream& stream, Database& database)
{
    if (!stream.IsGood()) return false;
    first_ = ReadHandle(stream, database);
    target_ = ReadHandle(stream, database);
    // The && stops at a failed transition list and leaves the intermediate states unread.
    return ReadHandleList(transitions_, stream, database) && ReadHandleList(intermediates_, stream, database);
}

Transition::Transition(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database)
    : Record(recordName, id, headerHandle, kKindTransition, database)
{
}

const Transition* Transition::Of(const Handle* handle)
{
    return handle ? static_cast<const Transition*>(handle->GetOfKind(kKindTransition)) : nullptr;
}

bool Transition::Read(DataStream& stream, Database&)
{
    if (!stream.IsGood()) return false;
    // Every field must report four bytes; after the first short read the rest are skipped and keep
    // their earlier values.
    return stream.ReadFloat(&blendTime_) == 4 && stream.ReadFloat(&phaseOffset_) == 4 &&
           stream.ReadInt32(&triggerMode_) == 4 && stream.ReadInt32(&furtherValue_) == 4 &&
           stream.ReadUInt32(&triggerEventId_) == 4 && stream.ReadUInt32(&anchor_) == 4;
}

} // namespace Dravo
