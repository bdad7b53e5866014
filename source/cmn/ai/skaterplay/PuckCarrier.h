// What the puck's possession asks of the puck-carrier code of skater play:
// releasing the puck from its carrier and the receiver's stick-handling check
// when the puck is played against him. As yet the carrier code is not built:
// the release drops the carrier and the check never succeeds.
#pragma once

#include <cstdint>

class CAIObject;
class tCanSkate;

// The puck is loose again: its carrier is none (tPuck::SetCarrier (-1)). The
// actor is the one who loses it; clearLooseRecord asks for the loose-puck
// record to be cleared too.
void ReleasePuckFromCarrier(CAIObject* actor, bool clearLooseRecord);
// Non-zero when the receiver keeps the puck by his stick handling.
std::int32_t TryStickHandlingCheck(tCanSkate* receiver);
