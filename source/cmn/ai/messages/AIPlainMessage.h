// CAIPlainMessage: the message without payload whose kind the poster sets,
// dispatched but never recorded (the announcements of team tactics and the
// match flow: kinds 5, 12, 33, 39 to 42, 54, 55, 68 and others).
#pragma once

#include "cmn/ai/messages/AIMessage.h"

class CAIPlainMessage : public CAIMessage {
public:
    explicit CAIPlainMessage(std::uint16_t kind) : CAIMessage(kind) {}
    std::int32_t GetCategory() const override { return 0; }
    std::int32_t GetSize() const override { return kHeaderSize; }
    CAIMessage* Clone() const override { return CloneAs<CAIPlainMessage>(*this); }
};

// Builds the plain message of the kind and posts it.
void PostPlainMessage(std::uint16_t kind);
