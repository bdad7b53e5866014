// CommandList: the reader of the binary command-list tuning files. A file is
// a sequence of named records, each a short list of typed items; the list is
// read whole, and a cursor walks the records by name and pulls their items
// one after the other.
//
// File (little-endian, no padding): at 4 the record count (signed; 0 or less
// means none), records from 8. A record: a name field of L bytes (L, 32-bit,
// then the field, whose text ends at its first zero), the item count (32-bit)
// and the items. An item: type (1 text, 2 64-bit integer, 3 integer, 4
// character, 5 float), value length V (one byte each) and V value bytes.
#pragma once

#include <cstddef>
#include <cstdint>

class CommandList {
public:
    static constexpr int kNameSize = 256;
    static constexpr int kValueSize = 256;
    enum ItemType : std::int32_t {
        kItemText = 1,
        kItemInt64 = 2,
        kItemInt = 3,
        kItemChar = 4,
        kItemFloat = 5,
    };

    // The file read whole through the file manager (LoadWholeFile, flags
    // 0x500), so it is found in mounted archives and unpacked when packed;
    // the archive, already mounted, is not otherwise used.
                      CommandList(const char* archiveName, const char* fileName);
    // Through the file manager as above, or with the flag clear straight from
    // the file layer. A file that cannot be read gives an empty list.
                      CommandList(const char* fileName, bool throughFileManager);
    // An image already in memory, named "buffer used".
                      CommandList(const void* image, std::size_t size);
                      ~CommandList();
                      CommandList(const CommandList&) = delete;
    CommandList&      operator=(const CommandList&) = delete;

    // The records the file holds, or 0 when none could be read.
    int               RecordCount() const { return recordCount_; }
    const char*       Name() const { return name_; }
    // True when the file's counts and lengths ran past its end: the records
    // read whole before that point are kept, the rest dropped (reported).
    bool              WasTruncated() const { return truncated_; }

    // No current record or item.
    void              ClearCursor();
    // Moves to the next record, or to the next one named so without regard to
    // case; its first item becomes current. Its name, or null at the end of
    // the list, where the cursor stays.
    const char*       FindNextRecord(const char* name = nullptr);
    // The current record's items; 0 without one.
    int               ItemCount() const;
    // The type of the item the next read takes; 0 without one.
    std::int32_t      CurrentItemType() const;

    // Each of these reads the current item and moves on; past the last item
    // they give null or 0 and stay.
    const void*       NextItem();
    // A 64-bit item's value, else the 16-bit value sign-extended.
    std::int64_t      NextInt();
    std::int16_t      NextShort();
    char              NextChar();
    float             NextFloat();
    // Clears size bytes, then writes the item as text: a text as it is,
    // integers with "%d" (of the low 32 bits for 64-bit items), a character,
    // a float with "%02f"; cut to the buffer.
    void              NextAsText(char* buffer, int size);
    // Clears the cursor and finds the first record so named: its first
    // item's value (the item cursor moves on), or null.
    const void*       FindRecordValue(const char* name);
    // The current item's value and moves on; null without one.
    const void*       NextValue();

    // The cursor as (record index << 16) | item index; -1 without a current
    // record; item index 0xFFFF past the record's last item.
    std::int32_t      Tell() const;
    // The inverse of Tell: -1 clears the cursor. The item now current, or
    // null when cleared or the record index is past the end (the cursor is
    // then cleared).
    const void*       Seek(std::int32_t position);

private:
    struct Item;
    struct Record;

    void              Parse(const unsigned char* bytes, std::size_t size);
    void              Append(Record* record);
    const Item*       TakeItem();

    char              name_[kNameSize] = {};
    std::int32_t      recordCount_ = 0;
    Record*           first_ = nullptr;
    Record*           last_ = nullptr;
    Record*           current_ = nullptr;
    Item*             currentItem_ = nullptr;
    bool              truncated_ = false;
};
