// DebugArchive: a flat buffer into which objects write the fields their field
// tables name and from which they read them back, so the match can restore an
// earlier state exactly; and the field tables compiled from the objects'
// descriptor arrays.
#pragma once

#include <cstdint>

// One field of an archived object. Converted kinds go through the converter
// routines registered with XmlDump for that kind.
struct ArchiveField {
    std::uint16_t size;    // bytes
    std::uint16_t offset;  // in the object
    std::uint8_t kind;
};

constexpr std::uint8_t kArchivePlain = 10;
constexpr std::uint8_t kArchiveConvertedFirst = 11;
constexpr std::uint8_t kArchiveConvertedLast = 15;

constexpr bool IsConvertedKind(std::uint8_t kind)
{
    return kind >= kArchiveConvertedFirst && kind <= kArchiveConvertedLast;
}

// A descriptor array sorted by offset, with neighbouring plain fields merged
// into runs when any merge: then compiled points at an array of its own.
struct ArchiveFieldTable {
    std::int32_t savedOffset[2];  // of the last write in archives of slot 0 and 1; -1 before
    std::int32_t givenCount;
    std::int32_t compiledCount;
    ArchiveField* given;          // the caller's array, sorted in place
    ArchiveField* compiled;
};

class DebugArchive {
public:
    static constexpr int kModeWrite = 0;
    static constexpr int kModeRead = 1;
    static constexpr int kModeCompare = 2;
    static constexpr int kMaxTagDepth = 32;

    // A buffer of capacity bytes; slot (0 or 1) picks the saved-offset word of
    // the field tables this archive uses.
                      DebugArchive(int capacity, int slot);
    // The same settings and a copy of the whole buffer, rewound.
                      DebugArchive(const DebugArchive& other);
                      ~DebugArchive();
    DebugArchive&     operator=(const DebugArchive&) = delete;

    // Sorts the descriptors by offset and compiles them; null for a count of
    // 0 or less. The descriptors stay the caller's.
    static ArchiveFieldTable* Open(ArchiveField* descriptors, int count);
    static void       Close(ArchiveFieldTable* table);

    // Sets the mode and the partner archive and rewinds.
    void              SetMode(int mode, DebugArchive* partner);
    // Write mode writes the current object's fields (what was written ends
    // there), read mode reads them back into it, compare mode moves nothing;
    // a null table does nothing.
    // A write past the capacity, or a read past what was written, stops the
    // program: the objects' layouts no longer match the archive.
    void              Transfer(ArchiveFieldTable* table);
    // Transfer with block as the current object, such as a record's member
    // block inside a larger object; the object current before is current
    // again afterwards.
    void              TransferWith(ArchiveFieldTable* table, void* block);
    // Writes the object's fields again where this table's object was last
    // written; the position stays.
    void              Rewrite(ArchiveFieldTable* table, const void* object);
    // Overwrites one field, given by its offset in the object, in the image
    // last written with the value at the address (converted as its kind
    // asks). False when the table has no such field or was never written.
    bool              PatchField(ArchiveFieldTable* table, int fieldOffset, const void* value);
    // Copies n bytes from the position and advances; stops the program past
    // what was written.
    void              ReadBytes(void* out, int n);
    // The used bytes summed as little-endian 32-bit words, the bytes of a
    // last partial word added on their own, modulo 2^32.
    std::uint32_t     Checksum() const;

    int               Mode() const { return mode_; }
    int               Slot() const { return slot_; }
    int               Used() const { return used_; }
    int               Capacity() const { return capacity_; }
    int               Position() const { return static_cast<int>(position_ - start_); }
    const std::uint8_t* Bytes() const { return start_; }
    DebugArchive*     Partner() const { return partner_; }
    void*             CurrentObject() const { return current_; }
    void              SetCurrentObject(void* object) { current_ = object; }

    // The tag stack of XmlDump::OpenTag and CloseTag: false when it is full
    // (the tag is then counted, not kept).
    bool              PushTag(const char* name, void* object);
    // The name of the popped tag, or null when none was open or it was not
    // kept; the object of the tag below becomes current.
    const char*       PopTag();
    int               TagDepth() const { return depth_; }

private:
    struct Tag {
        const char*   name;
        void*         object;
    };

    // Writes the object's fields from at on; returns where they end.
    std::uint8_t*     WriteFields(const ArchiveFieldTable& table, const std::uint8_t* object, std::uint8_t* at);
    // Room for n more bytes at the position; stops the program otherwise.
    void              NeedRoom(std::uint8_t* at, int n, int limit) const;

    std::uint8_t*     start_ = nullptr;
    std::uint8_t*     position_ = nullptr;
    int               capacity_ = 0;
    int               used_ = 0;
    int               slot_ = 0;
    int               mode_ = kModeWrite;
    void*             current_ = nullptr;
    DebugArchive*     partner_ = nullptr;
    Tag               tags_[kMaxTagDepth] = {};
    int               depth_ = 0;
};
