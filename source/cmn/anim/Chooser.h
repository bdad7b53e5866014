// Dravo::Chooser, the base of the chooser records (kind 9) that decide which
// children of a Conductor node play and with what weights, from the
// character's animation variables; and ExpandNodes, which asks the choosers
// of a node tree and hangs their choices under it, keeping the choices of
// the choosers whose mode says they stay for the activation.
#pragma once

#include "cmn/anim/ObjectArray.h"
#include "cmn/anim/Record.h"
#include "cmn/anim/Variables.h"

#include <cstdint>

class AnimManager;
struct AnimNodeRecord;

namespace Dravo {

class Chooser : public Record {
public:
    // The virtual operations after the record's four, in their slot order.
    virtual bool IsGroup() const { return false; }                    // 4
    // Makes the block the current variable block (the one shared with the
    // warpers) through which the inputs are evaluated.
    virtual void SetVariables(VariableBlock* block) const;             // 5
    // The first of a sibling list of node records from the context's pool,
    // each with the record to play and its weight; null for no choice.
    virtual AnimNodeRecord* Choose() const = 0;                         // 6

    // 0: asked again at every expansion; otherwise the first choice stays
    // for the activation (2: until the state loops).
    std::int32_t GetMode() const { return mode_; }
    std::int32_t GetBlend() const { return blend_; }
    bool Always() const { return always_; }
    std::int32_t GetInputCount() const { return inputs_.Count(); }
    // The number within the state and its bit, 1 << (index mod 32).
    std::int32_t GetIndex() const { return index_; }
    std::int32_t GetMask() const { return mask_; }
    void SetIndex(std::int32_t index);
    // Where options come from; set before each Choose.
    void SetContext(AnimManager* context) const { context_ = context; }
    AnimManager* GetContext() const { return context_; }
    // True when the choice is kept for the activation: a nonzero mode and a
    // cache slot for the index. A chooser numbered beyond the slots is asked
    // at every expansion.
    bool KeepsChoice() const;

protected:
    Chooser(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database, std::int32_t mode,
            std::int32_t blend, std::int32_t inputCount);
    // The mode, blend, always flag, input count and the inputs; false when
    // the stream has no data or the body cannot be read whole.
    bool ReadChooserBody(DataStream& stream, Database& database);

    // An input that the record lacks or that binds no variable reads 0 and
    // takes no store.
    float InputFloat(std::int32_t i) const;
    std::int32_t InputInt(std::int32_t i) const;
    void StoreInput(std::int32_t i, float value) const;
    // A node record (handle, weight), or null for a null handle or an empty
    // pool.
    AnimNodeRecord* MakeOption(Handle* handle, float weight) const;
    // The first option becomes the head; a later one is linked directly
    // after the head. Null options are ignored.
    static void AddOption(AnimNodeRecord*& head, AnimNodeRecord* option);

private:
    std::int32_t mode_;
    std::int32_t blend_;
    bool always_ = true;
    std::int32_t mask_ = 1;
    ObjectArray<VariableInput> inputs_;
    std::int32_t index_ = 0;
    // Per-call state of a shared record: set right before each Choose.
    mutable AnimManager* context_ = nullptr;
};

// What a state instance keeps of its choosers for one activation: the bits
// of the choosers asked so far and, per chooser index, the nodes chosen.
constexpr std::int32_t kChooserCacheSlots = 16;
constexpr std::int32_t kChooserCacheNodes = 8;

struct ChooserCacheSlot {
    std::int32_t count;
    AnimNodeRecord* nodes[kChooserCacheNodes];
};

struct ChooserMemory {
    std::int32_t evaluated;
    ChooserCacheSlot slots[kChooserCacheSlots];
    VariableBlock* variables;

    // Gives the slot's nodes back to the manager and empties it.
    void ReleaseSlot(std::int32_t slot);
    void ReleaseAll();
};

// For each node of the sibling list from first: when it plays a Conductor,
// its chooser's nodes (kept or newly chosen) go before its children, each
// with combined weight = its weight x the node's weight, and they are
// expanded in turn. Nesting stops at 16 levels, and a kept node never goes
// under itself or under one of its own children.
void ExpandNodes(ChooserMemory& memory, AnimNodeRecord* first);

} // namespace Dravo
