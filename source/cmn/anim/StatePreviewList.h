// StatePreviewStateList: the list of states a tool-side preview shows, each
// with a value and a list of related records; part of a
// "StatePreviewRecord". The game loads and keeps it.
#pragma once

#include "cmn/anim/Handle.h"
#include "cmn/anim/ObjectArray.h"

#include <cstdint>

namespace Dravo {

class StatePreviewState {
public:
    StatePreviewState() = default;
    StatePreviewState(const StatePreviewState&) = delete;
    StatePreviewState& operator=(const StatePreviewState&) = delete;

    // The state handle, the value and the record list; false when the
    // stream has no data or the entry cannot be read whole.
    bool Read(DataStream& stream, Database& database);
    const char* GetClassName() const { return "StatePreviewState"; }
    Handle* GetState() const { return state_; }
    float GetValue() const { return value_; }
    const HandleList& GetRecords() const { return records_; }
    std::int32_t GetRecordCount() const { return recordCount_; }

private:
    Handle* state_ = nullptr;
    HandleList records_;
    float value_ = 0.0f;
    std::int32_t recordCount_ = 0;  // the list's count after reading
};

class StatePreviewStateList {
public:
    StatePreviewStateList() = default;
    StatePreviewStateList(const StatePreviewStateList&) = delete;
    StatePreviewStateList& operator=(const StatePreviewStateList&) = delete;

    // The count and the entries, replacing earlier ones; false when the
    // stream has no data or the list cannot be read whole.
    bool Read(DataStream& stream, Database& database);
    const char* GetClassName() const { return "StatePreviewStateList"; }
    const ObjectArray<StatePreviewState>& GetEntries() const { return entries_; }
    std::int32_t GetCount() const { return entries_.Count(); }

private:
    ObjectArray<StatePreviewState> entries_;
};

} // namespace Dravo
