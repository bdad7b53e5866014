// The writer of sound bank images.
#include "support/SoundBankWriter.h"

namespace {

// Stores the value little-endian, byte i taking bits 8i to 8i+7; it indexes the image without
// growing it, so the offset must fall inside bytes already there (the header).
void PutWord(std::vector<std::uint8_t>& image, int offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) image[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Appends the section and writes its offset and size, or -1 as its slot
// when there is none.
void PutSection(std::vector<std::uint8_t>& image, const std::vector<std::uint8_t>& section, int offsetField,
                int slotField)
{
    // With no section, only the slot word gets all ones; its offset and size words keep the zeros
    // the header was made with.
    if (section.empty()) {
        PutWord(image, slotField, 0xFFFFFFFFu);
        return;
    }
    // The section's offset is the image size before it is appended, so it starts exactly there.
    PutWord(image, offsetField, static_cast<std::uint32_t>(image.size()));
    PutWord(image, offsetField + 4, static_cast<std::uint32_t>(section.size()));
    image.insert(image.end(), section.begin(), section.end());
}

} // namespace

std::vector<std::uint8_t> WriteSoundBank(const SoundBankSections& sections)
{
    // Header fields that are never written stay zero.
    std::vector<std::uint8_t> image(kSoundBankHeaderSize, 0);
    image.insert(image.end(), sections.resident.begin(), sections.resident.end());
    PutWord(image, 20, sections.alignment);
    // This is the end of the resident bytes counted from the image start, header included: 40
    // resident bytes give 88 + 40 = 128.
    PutWord(image, 24, static_cast<std::uint32_t>(image.size()));
    image.insert(image.end(), sections.loadOnly.begin(), sections.loadOnly.end());
    // Patch goes in before stream, so the stream's offset also counts the patch bytes.
    PutSection(image, sections.patch, 32, 64);
    PutSection(image, sections.stream, 40, 68);
    return image;
}
