// The character ring.
#include "cmn/app/shell/CharRing.h"

#include "cmn/core/MemHelpers.h"

namespace {

unsigned char g_ring[kCharRingSize];
// Both 0 .. kCharRingSize - 1; equal means empty.
int g_write = 0;
int g_read = 0;

} // namespace

void ClearCharRing()
{
    MemZero(g_ring, sizeof g_ring);
    g_write = 0;
    g_read = 0;
}

void PutChar(unsigned code)
{
    g_ring[g_write] = static_cast<unsigned char>(code);
    // Wraps modulo 64 without looking at g_read, so 63 becomes 0 and unread characters can be
    // overwritten.
    g_write = (g_write + 1) % kCharRingSize;
}

int GetChar()
{
    if (g_read == g_write)
        return 0;
    const int code = g_ring[g_read];
    // Wraps the same way as PutChar; a stored 0 byte comes back as 0, just like an empty ring.
    g_read = (g_read + 1) % kCharRingSize;
    return code;
}
