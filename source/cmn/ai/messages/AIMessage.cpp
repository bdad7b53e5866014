// The common header of the AI messages.
#include "cmn/ai/messages/AIMessage.h"

void CAIMessage::Stamp(std::uint16_t stamp, std::int32_t tick, std::uint8_t periodByte, std::int16_t clockSeconds,
                       std::int16_t clockTicks)
{
    stamp_ = stamp;
    // Tick 100 in period 2 gives 0x02000064; tick bits above the low 24 are dropped, and GetTick
    // and GetPeriodByte split the word again.
    timeWord_ = (static_cast<std::uint32_t>(tick) & 0xFFFFFFu) | static_cast<std::uint32_t>(periodByte) << 24;
    clockSeconds_ = clockSeconds;
    clockFraction_ = clockTicks;
}

void CopyMessageHeader(CAIMessage& target, const CAIMessage& source) { target.CAIMessage::operator=(source); }
