// A message class for the AI tests, with the kind, category and size given.
#pragma once

#include "cmn/ai/messages/AIMessage.h"

namespace AITest {

class Message : public CAIMessage {
public:
    Message(std::uint16_t kind, std::int32_t category, std::int32_t size = kHeaderSize, std::int32_t payload = 0)
        : CAIMessage(kind), category_(category), size_(size), payload_(payload)
    {
    }
    std::int32_t GetCategory() const override { return category_; }
    std::int32_t GetSize() const override { return size_; }
    CAIMessage* Clone() const override { return CloneAs(*this); }
    std::int32_t Payload() const { return payload_; }

private:
    std::int32_t category_;
    std::int32_t size_;
    std::int32_t payload_;
};

}  // namespace AITest
