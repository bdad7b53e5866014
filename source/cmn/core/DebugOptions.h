// The debug option mask: bits that switch on development behaviour. The
// program never creates the object that holds the mask, so no option is on.
#pragma once

#include <cstdint>

// True when the option object exists and its mask shares a bit with the
// argument; always false in this program.
bool TestOptionBit(std::uint32_t mask);
