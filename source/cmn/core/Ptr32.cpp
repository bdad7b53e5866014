// The loud failure of a 4-byte pointer slot.
#include "cmn/core/Ptr32.h"

#include "cmn/core/Print.h"

void Ptr32Overflow(const void* address)
{
    FatalError("address %p does not fit a 4-byte pointer slot\n", address);
}
