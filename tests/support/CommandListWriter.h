// Writer of command-list tuning files, the format the program only reads:
// named records of typed items, little-endian. Also used by the fuzz seed
// writer, so it depends on nothing but the standard library and the
// program's inline byte-order helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CommandListItem {
    std::uint8_t type = 0;               // 1 text, 2 64-bit, 3 integer, 4 character, 5 float, or any other
    std::vector<unsigned char> value;    // written with its own length byte

    static CommandListItem Text(const std::string& text);   // with its zero
    static CommandListItem Int64(std::int64_t value);
    static CommandListItem Int(std::int32_t value);        // 4 bytes
    static CommandListItem Char(char value);
    static CommandListItem Float(float value);
};

struct CommandListRecord {
    std::string name;
    std::vector<CommandListItem> items;
    // The name field's length; 0 means the name and its zero.
    std::uint32_t nameField = 0;
};

struct CommandListImage {
    std::vector<unsigned char> bytes;
    // Where the writer put each record, so tests can damage them.
    std::vector<std::size_t> recordStarts;
};

// The record count field says how many records there are, unless a count is
// given.
CommandListImage WriteCommandList(const std::vector<CommandListRecord>& records,
                                  std::optional<std::int32_t> declaredCount = std::nullopt);

// "tuneGenerics.bin": a first record holding the entry count, then one
// record of one item per name.
CommandListImage WriteTuneGenerics(const std::vector<CommandListRecord>& entries, int count);
