// StringTable: a localised string table loaded from a file and read in place.
// Every field is read with its own width and byte order, and only inside the
// length the caller gives: an offset or count that points outside the table
// makes the look-up fail instead of reading past it.
//
// Layout (little-endian): at 4 the id map's offset, at 8 flags (bit 0: an id
// map exists), at 12 the language count (16 bits), at 14 the current language
// (16 bits), from 16 one 32-bit offset per language block. A language block
// holds its string count at 12 and from 16 one offset per string, counted
// from the block's start; strings end with a NUL. The id map holds its entry
// count at 8 and from 16 entries {id: u16, string index: u16} sorted by id.
#pragma once

#include <cstddef>
#include <cstdint>

class StringTable {
public:
    enum Info {
        kCurrentLanguage = 0,
        kLanguageCount = 1,
        kStringCount = 2, // of the current language
        kHasIdMap = 3,
    };

    // The table over length bytes of data, used in place; the data must
    // outlive the table.
    static StringTable Attach(void* data, std::size_t length);

    // One of Info; 0 for other values and for fields outside the table.
    std::uint32_t GetInfo(int what) const;
    // Mode 0 sets the current language; other modes do nothing.
    void SelectLanguage(int mode, int language);
    // The string of the current language for an id (mapped through the id map
    // when there is one), or null when unknown or out of range.
    const char* GetString(int id) const;

private:
    StringTable(unsigned char* data, std::size_t length) : data_(data), length_(length) {}

    bool Read(std::size_t offset, int width, std::uint32_t& value) const;
    bool FitsEntries(std::size_t start, std::uint32_t count) const;
    bool CurrentLanguage(std::size_t& block, std::uint32_t& count) const;
    bool HasIdMap() const;
    long MapId(int id) const;

    unsigned char* data_;
    std::size_t length_;
};
