// The global event emitter: one listener list through which game code sends
// events, such as device commands, to whoever listens. The front end and
// every viewport system make it for their lifetime.
#pragma once

namespace YOM {
class ListenerList;
}

namespace SYSTEM {

// Nothing when the emitter exists; it stays null when memory cannot be had.
// The input stack's listener, when there is one, hears it.
void CreateEventEmitter();
void DestroyEventEmitter();
// The emitter, or null.
YOM::ListenerList* GetEventEmitter();

} // namespace SYSTEM
