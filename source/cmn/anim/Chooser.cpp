// The chooser base, its inputs and options, and the expansion of a node
// tree through its choosers.
#include "cmn/anim/Chooser.h"

#include "cmn/anim/AnimManager.h"
#include "cmn/anim/AnimNode.h"
#include "cmn/anim/AnimNodeRecord.h"
#include "cmn/anim/Stream.h"

namespace Dravo {
namespace {

// An "#INS" block takes at least its two markers, an empty variable name,
// the type id, the flag and the mode.
constexpr std::uint32_t kLeastInputBytes = 5 + 1 + 4 + 1 + 4 + 5;
// The tables of a state instance hold 16 leaves; deeper nesting is a graph
// that loops through its conductors.
constexpr int kMaxExpansionDepth = 16;

// Walks from of up through its parents, at most 17 steps (depth 0 to 16), and reports whether node
// is of itself or one of its ancestors.
bool IsSelfOrAncestor(const AnimNodeRecord* node, const AnimNodeRecord* of)
{
    for (int depth = 0; of && depth <= kMaxExpansionDepth; of = of->parent, ++depth)
        if (of == node) return true;
    return false;
}

void ExpandNodesAt(ChooserMemory& memory, AnimNodeRecord* first, int depth);

// Puts the chooser's kept nodes at the head of q's children, in reverse
// order.
void ReuseChoice(const ChooserCacheSlot& slot, const Chooser& chooser, AnimNodeRecord* q)
{
    // Each kept node is pushed onto the front, so slot nodes 0, 1, 2 end up as 2, 1, 0 ahead of
    // q's existing children.
    for (std::int32_t i = 0; i < slot.count; ++i) {
        AnimNodeRecord* g = slot.nodes[i];
        // A node that is q itself or one of q's ancestors is skipped; making it q's child would
        // close a loop in the parent chain.
        if (IsSelfOrAncestor(g, q)) continue;
        g->chooser = &chooser;
        // The combined weight is recomputed from q's current weight, for example 0.5 x 0.4 = 0.2.
        g->combinedWeight = q->weight * g->weight;
        g->parent = q;
        // The kept node's old child links are dropped; the recursion in ExpandNodesAt hangs new
        // ones under it.
        g->firstChild = nullptr;
        g->previous = nullptr;
        g->next = q->firstChild;
        if (q->firstChild) q->firstChild->previous = g;
        q->firstChild = g;
    }
}

// Asks the chooser and puts its list, in order, before q's children.
void ChooseAnew(ChooserMemory& memory, const Chooser& chooser, AnimNodeRecord* q)
{
    // The state's variable block is made current, so the chooser's inputs are evaluated against
    // this state's variables.
    SetCurrentBlock(memory.variables);
    chooser.SetVariables(memory.variables);
    chooser.SetContext(GetAnimManager());
    AnimNodeRecord* list = chooser.Choose();
    // Marks the chooser as asked, so a later expansion in this activation reuses its kept nodes if
    // it keeps its choice.
    memory.evaluated |= chooser.GetMask();
    // Only choosers that keep their choice record their nodes, in the slot of their index.
    ChooserCacheSlot* slot = chooser.KeepsChoice() ? &memory.slots[chooser.GetIndex()] : nullptr;
    AnimNodeRecord* head = nullptr;
    AnimNodeRecord* tail = nullptr;
    for (AnimNodeRecord* g = list; g;) {
        AnimNodeRecord* following = g->next;
        if (slot && slot->count >= kChooserCacheNodes) {
            // A slot holds what three choices give; what does not fit is
            // dropped rather than left unowned.
            GetAnimManager()->FreeNode(g);
            g = following;
            continue;
        }
        g->chooser = &chooser;
        g->combinedWeight = q->weight * g->weight;
        g->parent = q;
        g->firstChild = nullptr;
        // Nodes are linked at the tail, so the chooser's order is kept, unlike ReuseChoice.
        g->previous = tail;
        g->next = nullptr;
        if (slot) slot->nodes[slot->count++] = g;
        if (tail)
            tail->next = g;
        else
            head = g;
        tail = g;
        g = following;
    }
    if (!head) return;
    // The whole chosen chain is spliced in front of q's existing children.
    tail->next = q->firstChild;
    if (q->firstChild) q->firstChild->previous = tail;
    q->firstChild = head;
}

void ExpandNodesAt(ChooserMemory& memory, AnimNodeRecord* first, int depth)
{
    if (depth >= kMaxExpansionDepth) return;
    for (AnimNodeRecord* q = first; q; q = q->next) {
        const AnimNode* played = AnimNode::Of(q->animation);
        // Only nodes that play a Conductor have a chooser; all other nodes are left as they are.
        if (!played || played->GetSubkind() != kNodeConductor) continue;
        const Chooser* chooser = static_cast<const Conductor*>(played)->GetChooser();
        if (!chooser) continue;
        // A keeping chooser whose bit is already set replays its cached nodes; any other chooser
        // is asked again.
        if (chooser->KeepsChoice() && (memory.evaluated & chooser->GetMask()) != 0)
            ReuseChoice(memory.slots[chooser->GetIndex()], *chooser, q);
        else
            ChooseAnew(memory, *chooser, q);
        // Recurses one level deeper into q's children, which now begin with the chosen nodes.
        if (q->firstChild) ExpandNodesAt(memory, q->firstChild, depth + 1);
    }
}

} // namespace

Chooser::Chooser(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database, std::int32_t mode,
                 std::int32_t blend, std::int32_t inputCount)
    : Record(recordName, id, headerHandle, kKindChooser, database), mode_(mode), blend_(blend)
{
    inputs_.Allocate(inputCount);
}

void Chooser::SetVariables(VariableBlock* block) const { SetCurrentBlock(block); }

void Chooser::SetIndex(std::int32_t index)
{
    index_ = index;
    // The bit is index mod 32, so indices 1 and 33 share the bit 1 << 1, and index -1 converts to
    // bit 31.
    mask_ = static_cast<std::int32_t>(1u << (static_cast<std::uint32_t>(index) % 32));
}

bool Chooser::KeepsChoice() const { return mode_ != 0 && index_ >= 0 && index_ < kChooserCacheSlots; }

bool Chooser::ReadChooserBody(DataStream& stream, Database& database)
{
    if (!stream.IsGood()) return false;
    std::int32_t count = 0;
    // Mode, blend, the always flag and the input count are read in that order. The count is
    // refused before any allocation when the stream cannot hold that many inputs at 20 bytes each.
    if (stream.ReadInt32(&mode_) != 4 || stream.ReadInt32(&blend_) != 4 || stream.ReadBool(&always_) != 1 ||
        stream.ReadInt32(&count) != 4 || !stream.Holds(count, kLeastInputBytes) || !inputs_.Allocate(count))
        return false;
    // Stops at the first input that cannot be read.
    for (VariableInput& input : inputs_)
        if (!input.Read(stream, database)) return false;
    return true;
}

float Chooser::InputFloat(std::int32_t i) const
{
    return i < inputs_.Count() && inputs_[i].GetSlot() >= 0 ? EvaluateFloat(inputs_[i]) : 0.0f;
}

std::int32_t Chooser::InputInt(std::int32_t i) const
{
    return i < inputs_.Count() && inputs_[i].GetSlot() >= 0 ? EvaluateInt(inputs_[i]) : 0;
}

void Chooser::StoreInput(std::int32_t i, float value) const
{
    VariableBlock* block = GetCurrentBlock();
    // Without a current block the store is dropped.
    if (block && i < inputs_.Count() && inputs_[i].GetSlot() >= 0) block->SetFloat(inputs_[i].GetSlot(), value);
}

AnimNodeRecord* Chooser::MakeOption(Handle* handle, float weight) const
{
    // Needs the context from SetContext; without one no option is made.
    if (!handle || !context_) return nullptr;
    AnimNodeRecord* node = context_->AllocNode();
    if (!node) return nullptr;
    node->chooser = this;
    node->animation = handle;
    node->mirror = false;
    node->weight = node->combinedWeight = weight;
    node->timeFraction = node->parameterFraction = 0.0f;
    return node;
}

// Each later option goes directly after the head, so options added as A, B, C end in the order A,
// C, B.
void Chooser::AddOption(AnimNodeRecord*& head, AnimNodeRecord* option)
{
    if (!option) return;
    if (!head) {
        head = option;
        return;
    }
    option->previous = head;
    option->next = head->next;
    if (head->next) head->next->previous = option;
    head->next = option;
}

void ChooserMemory::ReleaseSlot(std::int32_t slot)
{
    ChooserCacheSlot& cache = slots[slot];
    // Frees every node the slot holds; resetting the count lets the slot be refilled.
    for (std::int32_t i = 0; i < cache.count; ++i) GetAnimManager()->FreeNode(cache.nodes[i]);
    cache.count = 0;
}

void ChooserMemory::ReleaseAll()
{
    for (std::int32_t slot = 0; slot < kChooserCacheSlots; ++slot) ReleaseSlot(slot);
}

// Expansion starts at depth 0, so at most 16 nested levels are expanded.
void ExpandNodes(ChooserMemory& memory, AnimNodeRecord* first) { ExpandNodesAt(memory, first, 0); }

} // namespace Dravo
