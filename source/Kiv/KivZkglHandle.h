// The UI runtime's release of a graphics-library name that an object holds:
// instantiated graphics objects give their names back through it when they
// are destroyed.
#pragma once

namespace ZkglCore {
class String;
}

// Releases the String's reference and leaves it null; a null String is left
// as it is.
void DestroyAndFreeZkglHandle(ZkglCore::String* handle);
