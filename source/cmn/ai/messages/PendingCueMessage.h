// Kind 23: a team's line-change cue, posted when a goalie is pulled and when
// play resumes with a cue pending.
#pragma once

#include "cmn/ai/messages/AIMessage.h"

class CAIMessage23 : public CAIMessageOf<CAIMessage23, 23, 2, 32> {
public:
    explicit CAIMessage23(std::int16_t value) : value_(value) {}

    std::int16_t GetValue() const { return value_; }

private:
    std::int16_t value_;
};
