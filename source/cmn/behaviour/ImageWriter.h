// Writes the little-endian images the engine links in place, field by field
// with explicit widths, so a writer never depends on the host's layout.
// Inline, so writers outside the engine library use it without linking it.
#pragma once

#include "cmn/behaviour/ImageAccess.h"

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace YOM {

using ImageBytes = std::vector<std::uint8_t>;

class ImageWriter {
public:
    void U8(std::uint8_t value) { bytes_.push_back(value); }
    void U16(std::uint16_t value)
    {
        bytes_.resize(bytes_.size() + 2);
        StoreLE16(bytes_.data() + bytes_.size() - 2, value);
    }
    void U32(std::uint32_t value)
    {
        bytes_.resize(bytes_.size() + 4);
        StoreLE32(bytes_.data() + bytes_.size() - 4, value);
    }
    void F32(float value) { U32(std::bit_cast<std::uint32_t>(value)); }
    void Raw(const ImageBytes& bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
    void Zeros(std::size_t count) { bytes_.insert(bytes_.end(), count, 0); }
    // A zero-padded text field of `width` bytes that always ends in a zero:
    // a longer text is cut to width - 1 characters.
    void Text(const std::string& text, std::size_t width)
    {
        assert(width > 0);
        for (std::size_t i = 0; i < width; ++i) {
            U8(i + 1 < width && i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
        }
    }
    void Align4()
    {
        while (bytes_.size() % 4) U8(0);
    }

    std::size_t Size() const { return bytes_.size(); }
    // Overwrite fields written before.
    void PatchU16(std::size_t at, std::uint16_t value)
    {
        assert(at + 2 <= bytes_.size());
        StoreLE16(bytes_.data() + at, value);
    }
    void PatchU32(std::size_t at, std::uint32_t value)
    {
        assert(at + 4 <= bytes_.size());
        StoreLE32(bytes_.data() + at, value);
    }

    const ImageBytes& Bytes() const { return bytes_; }
    ImageBytes Take() { return std::move(bytes_); }

private:
    ImageBytes bytes_;
};

} // namespace YOM
