// The messages of the referee's calls: kind 28, a whistle or call against an
// actor (its slot, the call code and a value), and kind 73, the penalty shot
// awarded to an actor of a team.
#pragma once

#include "cmn/ai/messages/AIMessage.h"

class CAIMessage28 : public CAIMessageOf<CAIMessage28, 28, 3, 32> {
public:
    CAIMessage28(std::uint8_t slot, std::uint8_t callCode, std::int16_t value)
        : slot_(slot), callCode_(callCode), value_(value)
    {
    }

    std::uint8_t GetSlot() const { return slot_; }
    std::uint8_t GetCallCode() const { return callCode_; }
    std::int16_t GetValue() const { return value_; }

private:
    std::uint8_t slot_;
    std::uint8_t callCode_;
    std::int16_t value_;
};

class CAIMessage73 : public CAIMessageOf<CAIMessage73, 73, 3, 32> {
public:
    CAIMessage73(std::uint8_t team, std::uint8_t slot) : team_(team), slot_(slot) {}

    std::uint8_t GetTeam() const { return team_; }
    std::uint8_t GetSlot() const { return slot_; }

private:
    std::uint8_t team_;
    std::uint8_t slot_;
};
