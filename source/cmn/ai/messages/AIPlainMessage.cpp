// The plain AI message.
#include "cmn/ai/messages/AIPlainMessage.h"

#include "cmn/ai/messages/AIEventDispatcher.h"

void PostPlainMessage(std::uint16_t kind)
{
    // Stack storage is enough: category 0 keeps the history from cloning it.
    CAIPlainMessage message(kind);
    PostAIMessage(&message);
}
