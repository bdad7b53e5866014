// Dravo::StatePreviewRecord ("StatePreviewRecord", kind 23): a tool-side
// preview set-up, three (int, float) pairs, a flag and the list of preview
// states; the game reads it and keeps it.
#pragma once

#include "cmn/anim/Record.h"
#include "cmn/anim/StatePreviewList.h"

namespace Dravo {

class StatePreviewRecord final : public Record {
public:
    struct Pair {
        std::int32_t number;
        float value;
    };

    StatePreviewRecord(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database);

    const char* GetClassName() const override { return "StatePreviewRecord"; }
    // False when the body cannot be read whole.
    bool Read(DataStream& stream, Database& database) override;

    const Pair& GetPair(int i) const { return pairs_[i]; }
    bool GetFlag() const { return flag_; }
    const StatePreviewStateList& GetStates() const { return states_; }

private:
    Pair pairs_[3] = {};
    bool flag_ = false;
    StatePreviewStateList states_;
};

} // namespace Dravo
