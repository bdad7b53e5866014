// PositionWord: the 32-bit byte position an AI record keeps while it walks a
// byte image of its own (its replay record, a table it reads), with the two
// moves of such a position: on by a byte count, and up to the next 4-byte
// boundary where the next item must start.
#pragma once

#include "cmn/core/Alignment.h"

#include <cstdint>

struct PositionWord {
    std::int32_t position = 0;

    // Unchanged when already a multiple of 4.
    void AlignToFour() { position = AlignUp<std::int32_t>(position, 4); }
    void AdvancePosition(std::int32_t bytes) { position += bytes; }
};
