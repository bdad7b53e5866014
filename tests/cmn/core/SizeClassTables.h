// The game's size-class tables of its fixed-page buffer, for tests of the
// system allocator and its buffers.
#pragma once

#include <vector>

inline const int kFrontEndClasses[] = {4,   8,   12,  16,  20,   32,   48,   64,   80,   112,  128,
                                       208, 256, 400, 512, 800, 1024, 1360, 1632, 2048, 2720, 4096};
inline const int kMatchClasses[] = {4,   8,   12,  16,  20,  32,  48,  64,  80,  96,  112, 128, 144,
                                    160, 176, 192, 208, 224, 256, 272, 304, 320, 352, 368, 400};

// Every multiple of 4 from 4 to 4096.
inline std::vector<int> AllClasses()
{
    std::vector<int> sizes;
    for (int s = 4; s <= 4096; s += 4) sizes.push_back(s);
    return sizes;
}
