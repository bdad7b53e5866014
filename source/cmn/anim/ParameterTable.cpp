// Reading the parameter sets of a database and numbering their slots.
#include "cmn/anim/ParameterTable.h"

#include "cmn/anim/Stream.h"
#include "cmn/anim/VariableContext.h"

#include "cmn/behaviour/Registry.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace Dravo {
namespace {

// A set or a parameter takes at least a string length byte and an int32.
constexpr std::uint32_t kLeastEntryBytes = 5;

} // namespace

void ParameterTable::Clear()
{
    // Each set was made with new in FindOrAddSet, so the table owns them and deletes them here.
    for (ParameterSet* set : sets_) delete set;
    sets_.Reserve(0, 1);
    total_ = bound_ = numbered_ = 0;
}

ParameterSet* ParameterTable::GetSet(std::int32_t index) const
{
    // Indices outside 0 to Count - 1 answer null.
    return index >= 0 && index < sets_.Count() ? *sets_.At(index) : nullptr;
}

ParameterSet* ParameterTable::FindOrAddSet(const char* name, std::int32_t room)
{
    // A set already present under the same name, regardless of case, is reused instead of a second
    // one being added.
    const std::int32_t found = FindParameterSet(name);
    ParameterSet* set = found >= 0 ? *sets_.At(found) : nullptr;
    if (!set) {
        set = new ParameterSet;
        if (!set) return nullptr;
        std::snprintf(set->name, sizeof(set->name), "%s", name);
        set->hash = YOM::HashSegment(name, std::strlen(name));
        if (!sets_.Append(set)) {
            delete set;
            return nullptr;
        }
    }
    // A set named twice keeps the parameters of both.
    return set->parameters.Reserve(set->parameters.Count() + room, 1) ? set : nullptr;
}

bool ParameterTable::ReadParameterSets(DataStream& stream)
{
    std::int32_t setCount = 0;
    // The count is checked against the stream, using the fewest bytes a set can take, before
    // anything is reserved for it.
    if (stream.ReadInt32(&setCount) != 4 || !stream.Holds(setCount, kLeastEntryBytes)) return false;
    if (setCount == 0) return true;
    // Clearing also resets total_, so the count below starts from zero for this block.
    Clear();
    if (!sets_.Reserve(setCount, 1)) return false;
    for (std::int32_t s = 0; s < setCount; ++s) {
        char setName[kStringBufferSize];
        std::int32_t parameterCount = 0;
        // An empty set name counts as a failed read, as does a short count; a failure leaves the
        // sets read so far in the table.
        if (stream.ReadString(setName, sizeof(setName)) == 0 || stream.ReadInt32(&parameterCount) != 4 ||
            !stream.Holds(parameterCount, kLeastEntryBytes))
            return false;
        // Room for all of this set's parameters is reserved up front, added to whatever a
        // same-named set already has.
        ParameterSet* set = FindOrAddSet(setName, parameterCount);
        if (!set) return false;
        for (std::int32_t p = 0; p < parameterCount; ++p) {
            Parameter parameter{};
            std::int32_t typeId = 0;
            if (stream.ReadString(parameter.name, kStringBufferSize) == 0 || stream.ReadInt32(&typeId) != 4)
                return false;
            parameter.typeId = static_cast<std::uint32_t>(typeId);
            parameter.slot = -1;
            set->parameters.Append(parameter);
            ++total_;
        }
    }
    return true;
}

bool ParameterTable::AssignParameterSlots(const VariableContext* context, std::int32_t* unbound)
{
    // Every slot is assigned afresh, so a second load numbers the same way.
    bound_ = numbered_ = 0;
    for (ParameterSet* set : sets_)
        for (Parameter& parameter : set->parameters) parameter.slot = -1;
    if (context) {
        for (ParameterSet* set : sets_) {
            for (Parameter& parameter : set->parameters) {
                char text[256];
                // The lookup name is "set:parameter", cut to 255 characters by snprintf, the same
                // form LookupParameter splits.
                std::snprintf(text, sizeof(text), "%s:%s", set->name, parameter.name);
                std::int32_t index = -1;
                if (context->FindVariable(text, &index)) {
                    parameter.slot = index;
                    ++bound_;
                }
            }
        }
    }
    *unbound = total_ - bound_;
    // When the context matched every parameter, no fresh numbers are handed out and numbered_
    // stays 0.
    if (*unbound == 0) return true;
    // Fresh slots start past the context's user and built-in declarations, or at 0 without a
    // context; with no context, three parameters get 0, 1 and 2 in file order.
    std::int32_t next = context ? VariableContext::UserCount() + VariableContext::kBuiltinCount : 0;
    for (ParameterSet* set : sets_) {
        for (Parameter& parameter : set->parameters) {
            if (parameter.slot != -1) continue;
            parameter.slot = next++;
            ++numbered_;
        }
    }
    return numbered_ == *unbound;
}

std::int32_t ParameterTable::FindParameterSet(const char* name) const
{
    for (std::int32_t i = 0; i < sets_.Count(); ++i)
        if (strncasecmp((*sets_.At(i))->name, name, kParameterNameSize) == 0) return i;
    return -1;
}

std::int32_t ParameterTable::FindParameterSetByHash(std::uint32_t hash) const
{
    for (std::int32_t i = 0; i < sets_.Count(); ++i)
        if ((*sets_.At(i))->hash == hash) return i;
    return -1;
}

std::int32_t ParameterTable::LookupParameter(const char* text) const
{
    const char* colon = std::strchr(text, ':');
    if (!colon) return -1;
    // setLength counts the characters before the first colon; the parameter name is everything
    // after it.
    const auto setLength = static_cast<std::size_t>(colon - text);
    for (const ParameterSet* set : sets_) {
        // The first set that compares equal over that many characters decides; a parameter missing
        // from it answers -1 without trying later sets.
        if (strncasecmp(set->name, text, setLength) != 0) continue;
        for (const Parameter& parameter : set->parameters)
            if (strncasecmp(parameter.name, colon + 1, kParameterNameSize) == 0) return parameter.slot;
        return -1;
    }
    return -1;
}

} // namespace Dravo
