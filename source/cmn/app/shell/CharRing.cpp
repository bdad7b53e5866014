// The character ring.
#include "cmn/app/shell/CharRing.h"

#include "cmn/core/MemHelpers.h"

namespace {

unsigned char gRing[CHAR_RING_SIZE];
// Both 0 .. CHAR_RING_SIZE - 1; equal means empty.
int gWrite = 0;
int gRead = 0;

} // namespace

void ClearCharRing()
{
    MemZero(gRing, sizeof gRing);
    gWrite = 0;
    gRead = 0;
}

void PutChar(unsigned code)
{
    gRing[gWrite] = static_cast<unsigned char>(code);
    gWrite = (gWrite + 1) % CHAR_RING_SIZE;
}

int GetChar()
{
    if (gRead == gWrite)
        return 0;
    const int code = gRing[gRead];
    gRead = (gRead + 1) % CHAR_RING_SIZE;
    return code;
}
