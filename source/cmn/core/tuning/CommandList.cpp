// The command-list reader: parsing with every length and count checked
// against the file, and the record and item cursor.
#include "cmn/core/tuning/CommandList.h"

#include "cmn/core/ByteOrder.h"
#include "cmn/core/MemHelpers.h"
#include "cmn/core/Print.h"
#include "cmn/core/VorMemory.h"
#include "cmn/league/wholefile/LoadWholeFile.h"
#include "file/cmn/FileDevice.h"
#include "file/cmn/FileSync.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

// Items of one record form a doubly linked list in file order; value holds the item's raw
// little-endian bytes or its zero-terminated text, zero-filled beyond what was copied.
struct CommandList::Item {
    Item*             next = nullptr;
    Item*             previous = nullptr;
    std::int32_t      type = 0;
    unsigned char     value[kValueSize] = {};
};

// Records form a singly linked list through next in file order; readerCount is copied from
// itemCount once the record's items are all read, and it is what ItemCount reports.
struct CommandList::Record {
    char              name[kNameSize] = {};
    std::int32_t      itemCount = 0;
    Item*             first = nullptr;
    Item*             last = nullptr;
    std::int32_t      readerCount = 0;
    Record*           next = nullptr;
};

namespace {

// Name of the record Parse appends after the real ones; FindNextRecord stops when it reaches the
// last record, so this one is never returned to a reader.
constexpr const char* kCommandListTail = "COMMAND_LIST_TAIL";
constexpr const char* kCommandListFromMemory = "buffer used";
// Read whole: aligned with the heap's alternate alignment, from the top.
constexpr int kCommandListLoadFlags = 0x500;
constexpr int kCommandListFileFlags = 0x100;
constexpr std::uint8_t kCommandListPriority = 100;
// Keeps the last byte of every name field as its terminator, so a name holds at most 255
// characters.
constexpr int kCommandListNameLength = CommandList::kNameSize - 1;

// Copies text up to its first zero, at most limit characters and no further
// than the bytes given, into a field cleared before.
void CopyBoundedText(char* field, const unsigned char* text, std::size_t available, std::size_t limit)
{
    // Example: available 10, limit 255 and the bytes "ABC" then a zero copy 3 bytes; the
    // terminator comes from the field having been cleared.
    const std::size_t most = std::min(available, limit);
    std::size_t n = 0;
    while (n < most && text[n] != 0) ++n;
    std::memcpy(field, text, n);
}

template <class T>
T* NewCommandListNode(const char* name)
{
    // The node is built in place in named heap memory; it has to be released with
    // DeleteCommandListNode, which runs the destructor and then MemFree.
    void* memory = MemAllocNamed(sizeof(T), name, 0);
    return memory ? new (memory) T() : nullptr;
}

template <class T>
void DeleteCommandListNode(T* node)
{
    node->~T();
    MemFree(node);
}

void CopyCommandListName(char* name, const char* text)
{
    // Clearing the whole field and copying at most 255 characters keeps the name terminated for
    // any text; a null text leaves it empty.
    std::memset(name, 0, CommandList::kNameSize);
    if (text) std::strncpy(name, text, kCommandListNameLength);
}

} // namespace

CommandList::CommandList(const char*, const char* fileName) : CommandList(fileName, true) {}

CommandList::CommandList(const char* fileName, bool throughFileManager)
{
    CopyCommandListName(name_, fileName);
    if (throughFileManager) {
        std::uint32_t size = 0;
        // Parse copies every name and value into its own nodes, so the loaded buffer is freed
        // right after parsing.
        void* data = LoadWholeFile(fileName, kCommandListLoadFlags, &size);
        if (!data) return;
        Parse(static_cast<const unsigned char*>(data), size);
        MemFree(data);
        return;
    }
    FileNode* file = FileOpen(fileName, kFileModeRead, kCommandListPriority);
    if (!file) return;
    const std::uint64_t size = FileGetSize(file, kCommandListPriority);
    // The size must stay below 0x7FFFFFFF to fit the int MemAlloc takes; a larger file or a failed
    // allocation leaves the list empty, and the file is still closed.
    void* data = size < 0x7FFFFFFF ? MemAlloc(static_cast<int>(size), kCommandListFileFlags) : nullptr;
    if (data) {
        const std::uint32_t read =
            FileRead(file, 0, data, static_cast<std::uint32_t>(size), kCommandListPriority);
        // Parsing the count actually read rather than the size asked for keeps a short read within
        // the bytes that arrived.
        Parse(static_cast<const unsigned char*>(data), read);
        MemFree(data);
    }
    FileClose(file, kCommandListPriority);
}

CommandList::CommandList(const void* image, std::size_t size)
{
    CopyCommandListName(name_, kCommandListFromMemory);
    // The caller's bytes are only read during construction, and names and values are copied out of
    // them.
    if (image) Parse(static_cast<const unsigned char*>(image), size);
}

CommandList::~CommandList()
{
    // Frees every record, the appended one included, with all its items; each next pointer is
    // saved before its node is freed.
    for (Record* record = first_; record;) {
        Record* nextRecord = record->next;
        for (Item* item = record->first; item;) {
            Item* nextItem = item->next;
            DeleteCommandListNode(item);
            item = nextItem;
        }
        DeleteCommandListNode(record);
        record = nextRecord;
    }
}

void CommandList::Append(Record* record)
{
    if (last_) last_->next = record;
    else first_ = record;
    last_ = record;
}

void CommandList::Parse(const unsigned char* bytes, std::size_t size)
{
    // The record count sits at offset 4 and records start at 8; fewer than 8 bytes give no
    // records, and 1 to 7 bytes also mark the list truncated while empty input does not.
    const std::int32_t declared = size >= 8 ? static_cast<std::int32_t>(LoadLE32(bytes + 4)) : 0;
    truncated_ = size > 0 && size < 8;
    std::size_t at = 8;
    for (std::int32_t r = 0; r < declared && !truncated_; ++r) {
        // Each check first makes sure size - at covers the field, then compares the length with
        // what is left, so no subtraction wraps. Example: size 20 and at 8 leave 12; a name length
        // of 10 exceeds 12 - 4 = 8, so the list is truncated.
        if (size - at < 4 || LoadLE32(bytes + at) > size - at - 4) {
            truncated_ = true;
            break;
        }
        const std::uint32_t nameLength = LoadLE32(bytes + at);
        const unsigned char* nameField = bytes + at + 4;
        at += 4 + nameLength;
        if (size - at < 4) {
            truncated_ = true;
            break;
        }
        const std::uint32_t itemCount = LoadLE32(bytes + at);
        at += 4;
        Record* record = NewCommandListNode<Record>("CommandList::Record");
        if (!record) {
            truncated_ = true;
            break;
        }
        CopyBoundedText(record->name, nameField, nameLength, kCommandListNameLength);
        for (std::uint32_t i = 0; i < itemCount; ++i) {
            // The same pattern for an item: two header bytes must remain, then the length byte
            // must not exceed the bytes that follow them.
            if (size - at < 2 || bytes[at + 1] > size - at - 2) {
                truncated_ = true;
                break;
            }
            const unsigned type = bytes[at];
            const unsigned length = bytes[at + 1];
            const unsigned char* value = bytes + at + 2;
            // What lies from the value to the end of the file: texts and
            // floats are taken as the writer meant them, within the file.
            const std::size_t available = size - at - 2;
            // The position moves past the item before its type is checked, so an item of unknown
            // type is skipped whole and later items still line up.
            at += 2 + length;
            if (type < kItemText || type > kItemFloat) continue;
            Item* item = NewCommandListNode<Item>("CommandList::Item");
            if (!item) {
                truncated_ = true;
                break;
            }
            item->type = static_cast<std::int32_t>(type);
            switch (type) {
            case kItemText: CopyBoundedText(reinterpret_cast<char*>(item->value), value, available, kValueSize - 1); break;
            case kItemInt64: std::memcpy(item->value, value, std::min(length, 8u)); break;
            case kItemInt: std::memcpy(item->value, value, std::min(length, 4u)); break;
            case kItemChar: std::memcpy(item->value, value, std::min<std::size_t>(available, 1)); break;
            case kItemFloat: std::memcpy(item->value, value, std::min<std::size_t>(available, 4)); break;
            }
            item->previous = record->last;
            if (record->last) record->last->next = item;
            else record->first = item;
            record->last = item;
            ++record->itemCount;
        }
        record->readerCount = record->itemCount;
        // A record cut short is dropped with the items read so far, so only whole records are kept
        // and recordCount_ equals the index of the failing record, as the message prints.
        if (truncated_) {
            for (Item* item = record->first; item;) {
                Item* nextItem = item->next;
                DeleteCommandListNode(item);
                item = nextItem;
            }
            DeleteCommandListNode(record);
            break;
        }
        Append(record);
        ++recordCount_;
    }
    if (truncated_)
        PrintToChannel(kPrintChFile, "CommandList: %s ends inside record %d of %d; the rest is ignored\n", name_,
                       recordCount_, declared);
    // Appended after every parse, empty or truncated input included, whenever the allocation
    // succeeds; recordCount_ does not count it.
    if (Record* tail = NewCommandListNode<Record>("CommandList::Record")) {
        CopyCommandListName(tail->name, kCommandListTail);
        Append(tail);
    }
    ClearCursor();
}

void CommandList::ClearCursor()
{
    current_ = nullptr;
    currentItem_ = nullptr;
}

const char* CommandList::FindNextRecord(const char* name)
{
    // With no records, or with the cursor already on the last one, nothing follows and the cursor
    // stays where it is.
    if (!last_ || current_ == last_) return nullptr;
    do {
        // A cleared cursor starts at the first record. A null name matches any record; otherwise
        // the names compare without regard to case, so "b" finds "B". Reaching the last record
        // ends the search with no current item.
        current_ = current_ ? current_->next : first_;
        if (current_ == last_) {
            currentItem_ = nullptr;
            return nullptr;
        }
    } while (name && strcasecmp(current_->name, name) != 0);
    currentItem_ = current_->first;
    return current_->name;
}

int CommandList::ItemCount() const
{
    return current_ ? current_->readerCount : 0;
}

std::int32_t CommandList::CurrentItemType() const
{
    return currentItem_ ? currentItem_->type : 0;
}

const CommandList::Item* CommandList::TakeItem()
{
    // Every reader below goes through this, so each read consumes exactly one item, and at the end
    // the cursor stays null.
    const Item* item = currentItem_;
    if (item) currentItem_ = currentItem_->next;
    return item;
}

const void* CommandList::NextItem()
{
    const Item* item = TakeItem();
    return item ? item->value : nullptr;
}

const void* CommandList::NextValue()
{
    return current_ ? NextItem() : nullptr;
}

std::int64_t CommandList::NextInt()
{
    const Item* item = TakeItem();
    if (!item) return 0;
    // Any other type is read from its first two bytes, sign-extended: the bytes 0xFE 0xFF give -2.
    if (item->type == kItemInt64) return static_cast<std::int64_t>(LoadLE64(item->value));
    return static_cast<std::int16_t>(LoadLE16(item->value));
}

std::int16_t CommandList::NextShort()
{
    const Item* item = TakeItem();
    return item ? static_cast<std::int16_t>(LoadLE16(item->value)) : 0;
}

char CommandList::NextChar()
{
    const Item* item = TakeItem();
    return item ? static_cast<char>(item->value[0]) : 0;
}

float CommandList::NextFloat()
{
    const Item* item = TakeItem();
    if (!item) return 0.0f;
    // The four bytes are taken as the float's bit pattern and copied, not converted.
    const std::uint32_t bits = LoadLE32(item->value);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void CommandList::NextAsText(char* buffer, int size)
{
    // An unusable buffer still consumes the item, so the reads after it stay in step.
    if (!buffer || size <= 0) {
        TakeItem();
        return;
    }
    std::memset(buffer, 0, static_cast<std::size_t>(size));
    const Item* item = TakeItem();
    if (!item) return;
    const std::size_t room = static_cast<std::size_t>(size);
    switch (item->type) {
    // The buffer was cleared, so copying at most size - 1 characters leaves it terminated; a size
    // of 1 gives an empty text.
    case kItemText: std::strncpy(buffer, reinterpret_cast<const char*>(item->value), room - 1); break;
    case kItemInt64:
        std::snprintf(buffer, room, "%d", static_cast<int>(static_cast<std::int32_t>(LoadLE32(item->value))));
        break;
    case kItemInt:
        std::snprintf(buffer, room, "%d", static_cast<int>(static_cast<std::int16_t>(LoadLE16(item->value))));
        break;
    case kItemChar:
        // Requiring room for two bytes keeps the terminator.
        if (room > 1) buffer[0] = static_cast<char>(item->value[0]);
        break;
    case kItemFloat: {
        const std::uint32_t bits = LoadLE32(item->value);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        std::snprintf(buffer, room, "%02f", static_cast<double>(value));
        break;
    }
    }
}

const void* CommandList::FindRecordValue(const char* name)
{
    ClearCursor();
    return FindNextRecord(name) ? NextValue() : nullptr;
}

std::int32_t CommandList::Tell() const
{
    if (!current_) return -1;
    // Indices come from walking the lists from their heads, so both Tell and Seek take time in
    // proportion to the position. Example: the third record's fourth item gives (2 << 16) | 3 =
    // 0x20003.
    std::uint32_t recordIndex = 0;
    for (const Record* record = first_; record != current_; record = record->next) ++recordIndex;
    std::uint32_t itemIndex = 0;
    const Item* item = current_->first;
    while (item && item != currentItem_) {
        item = item->next;
        ++itemIndex;
    }
    // A null current item, past the last item or in an empty record, lets the walk run off the
    // end.
    if (!item) itemIndex = 0xFFFF;
    return static_cast<std::int32_t>((recordIndex << 16) | itemIndex);
}

const void* CommandList::Seek(std::int32_t position)
{
    ClearCursor();
    if (position == -1) return nullptr;
    const std::uint32_t recordIndex = static_cast<std::uint32_t>(position) >> 16;
    const std::uint32_t itemIndex = static_cast<std::uint32_t>(position) & 0xFFFF;
    Record* record = first_;
    for (std::uint32_t r = 0; record && r < recordIndex; ++r) record = record->next;
    if (!record) return nullptr;
    current_ = record;
    currentItem_ = record->first;
    // An item index past the record's items, such as 0xFFFF from Tell, leaves the record current
    // with no current item, so Seek(Tell()) returns to the same place.
    for (std::uint32_t i = 0; currentItem_ && i < itemIndex; ++i) currentItem_ = currentItem_->next;
    return currentItem_ ? currentItem_->value : nullptr;
}
