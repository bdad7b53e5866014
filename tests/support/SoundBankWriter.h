// SoundBankWriter: the bank images (".abk") the sound engine loads: the
// 88-byte header, the resident bytes after it, the bytes that only the load
// reads, then the patch and stream sections. Only what the engine reads of a
// bank is written: the alignment, the resident size and the two sections; no
// class, fix-up or binding.
#pragma once

#include <cstdint>
#include <vector>

struct SoundBankSections {
    std::uint32_t alignment = 16;
    std::vector<std::uint8_t> resident;   // after the header, inside the resident size
    std::vector<std::uint8_t> loadOnly;   // after the resident part, not kept
    std::vector<std::uint8_t> patch;      // none when empty
    std::vector<std::uint8_t> stream;
};

constexpr int kSoundBankHeaderSize = 88;

std::vector<std::uint8_t> WriteSoundBank(const SoundBankSections& sections);
