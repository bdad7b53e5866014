// The command-list writer.
#include "support/CommandListWriter.h"

#include "support/BytePoke.h"

#include <cstring>

// The value keeps the text's terminating zero, so "ab" becomes 3 value bytes.
CommandListItem CommandListItem::Text(const std::string& text)
{
    CommandListItem item;
    item.type = 1;
    item.value.assign(text.begin(), text.end());
    item.value.push_back(0);
    return item;
}

CommandListItem CommandListItem::Int64(std::int64_t value)
{
    CommandListItem item;
    item.type = 2;
    // The cast to unsigned keeps the two's-complement bits; -1 becomes eight 0xFF bytes.
    PokeLE(item.value, 0, static_cast<std::uint64_t>(value), 8);
    return item;
}

CommandListItem CommandListItem::Int(std::int32_t value)
{
    CommandListItem item;
    item.type = 3;
    PokeLE(item.value, 0, static_cast<std::uint32_t>(value), 4);
    return item;
}

CommandListItem CommandListItem::Char(char value)
{
    CommandListItem item;
    item.type = 4;
    item.value.push_back(static_cast<unsigned char>(value));
    return item;
}

CommandListItem CommandListItem::Float(float value)
{
    std::uint32_t bits;
    // Copies the float's bits unchanged with memcpy, then stores them little-endian like an
    // integer.
    std::memcpy(&bits, &value, sizeof bits);
    CommandListItem item;
    item.type = 5;
    PokeLE(item.value, 0, bits, 4);
    return item;
}

CommandListImage WriteCommandList(const std::vector<CommandListRecord>& records,
                                  std::optional<std::int32_t> declaredCount)
{
    CommandListImage image;
    std::vector<unsigned char>& b = image.bytes;
    // The first 4 bytes stay zero. The count at byte 4 can be set apart from the real number of
    // records, so tests can write a count that disagrees with it.
    PokeLE(b, 0, 0, 4);
    PokeLE(b, 4, static_cast<std::uint32_t>(declaredCount.value_or(static_cast<std::int32_t>(records.size()))), 4);
    for (const CommandListRecord& record : records) {
        image.recordStarts.push_back(b.size());
        const std::uint32_t field =
            record.nameField ? record.nameField : static_cast<std::uint32_t>(record.name.size() + 1);
        PokeLE(b, b.size(), field, 4);
        const std::size_t nameAt = b.size();
        b.resize(nameAt + field, 0);
        std::memcpy(b.data() + nameAt, record.name.data(), std::min<std::size_t>(record.name.size(), field));
        PokeLE(b, b.size(), static_cast<std::uint32_t>(record.items.size()), 4);
        for (const CommandListItem& item : record.items) {
            b.push_back(item.type);
            b.push_back(static_cast<unsigned char>(item.value.size()));
            b.insert(b.end(), item.value.begin(), item.value.end());
        }
    }
    return image;
}

CommandListImage WriteTuneGenerics(const std::vector<CommandListRecord>& entries, int count)
{
    // The COUNT: record's value is passed in separately from entries.size(), so the two can
    // disagree.
    std::vector<CommandListRecord> records = {{"COUNT:", {CommandListItem::Int(count)}}};
    records.insert(records.end(), entries.begin(), entries.end());
    return WriteCommandList(records);
}
