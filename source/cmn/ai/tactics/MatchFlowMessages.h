// The match flow's own AI messages: kind 6, a stoppage and its reason, and
// kind 69, the start of a period with the overtime rule.
#pragma once

#include "cmn/ai/messages/AIMessage.h"

class CAIMessage6 : public CAIMessageOf<CAIMessage6, 6, 3, 32> {
public:
    explicit CAIMessage6(std::uint16_t reason) : reason_(reason) {}

    std::uint16_t GetReason() const { return reason_; }

private:
    std::uint16_t reason_;
};

// Recorded form without payload, never recorded.
class CAIMessage69 : public CAIMessageOf<CAIMessage69, 69, 0, CAIMessage::kHeaderSize> {
public:
    CAIMessage69() = default;
};

class CAIMessage69Posting : public CAIMessage69 {
public:
    CAIMessage69Posting(std::uint32_t period, std::uint32_t overtimeRule) : period_(period), overtimeRule_(overtimeRule) {}
    std::uint32_t GetPeriod() const { return period_; }
    std::uint32_t GetOvertimeRule() const { return overtimeRule_; }

private:
    std::uint32_t period_;
    std::uint32_t overtimeRule_;
};
