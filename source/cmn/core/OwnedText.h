// OwnedText: an 8-bit text owned by its holder, allocated exactly with
// MemAlloc. Holds null until a text is assigned.
#pragma once

class OwnedText {
public:
    OwnedText() = default;
    ~OwnedText() { Free(); }
    OwnedText(const OwnedText&) = delete;
    OwnedText& operator=(const OwnedText&) = delete;

    // Replaces the text with a copy of text (length + 1 bytes); null frees it.
    // text may point into the current text.
    void Assign(const char* text);
    void Free();
    // Compares with a-z folded to A-Z, bytes as unsigned; null reads as the
    // empty text. Below, at or above 0 as the text sorts before, equal or after.
    int CompareNoCase(const char* text) const;

    const char* Text() const { return text_; }

private:
    char* text_ = nullptr;
};
