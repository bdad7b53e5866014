// Dravo::ParameterTable: the parameter sets a database declares ("#PSS"), in
// file order, and the slot numbers their parameters get at load: the slot of
// the context's declaration of the same "set:name", or a fresh number after
// the context's declarations.
#pragma once

#include "cmn/anim/AnimAlloc.h"
#include "cmn/anim/Array.h"

#include <cstdint>

namespace Dravo {

class DataStream;
class VariableContext;

constexpr int kParameterNameSize = 128;

struct Parameter {
    char name[kParameterNameSize];
    std::uint32_t typeId;  // a behaviour-engine type id
    std::int32_t slot;     // -1 until assigned
};

class ParameterSet : public AnimAllocated {
public:
    char name[kParameterNameSize];
    std::uint32_t hash;  // the behaviour engine's name hash
    Array<Parameter> parameters;
};

class ParameterTable {
public:
    ParameterTable() = default;
    ParameterTable(const ParameterTable&) = delete;
    ParameterTable& operator=(const ParameterTable&) = delete;
    ~ParameterTable() { Clear(); }

    // Frees the sets and forgets the counts.
    void Clear();
    // The body of "#PSS" after its marker, replacing what the table held
    // when it declares at least one set. False when it cannot be read whole
    // or memory runs out.
    bool ReadParameterSets(DataStream& stream);
    // Gives every parameter its slot; see Database::Load. The number of
    // parameters that no declaration of the context matched goes to
    // *unbound. False when not all of them could be numbered.
    bool AssignParameterSlots(const VariableContext* context, std::int32_t* unbound);

    // Index of the set with that name regardless of case, -1 when none.
    std::int32_t FindParameterSet(const char* name) const;
    std::int32_t FindParameterSetByHash(std::uint32_t hash) const;
    // The slot of "set:parameter" (names regardless of case), -1 when the
    // text has no ':' or the set or the parameter is missing.
    std::int32_t LookupParameter(const char* text) const;

    std::int32_t SetCount() const { return sets_.Count(); }
    ParameterSet* GetSet(std::int32_t index) const;
    std::int32_t TotalCount() const { return total_; }
    std::int32_t BoundCount() const { return bound_; }
    std::int32_t NumberedCount() const { return numbered_; }

private:
    ParameterSet* FindOrAddSet(const char* name, std::int32_t room);

    Array<ParameterSet*> sets_;
    std::int32_t total_ = 0;
    std::int32_t bound_ = 0;     // matched a declaration of the context
    std::int32_t numbered_ = 0;  // given a fresh slot
};

} // namespace Dravo
