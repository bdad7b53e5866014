// QfmBlockWriter: writes binary object blocks for tests, laid out in order:
// the 96-byte header, the sections with their sub-entry tables and instances,
// the type-name table, the imports and their slots, the entries and the
// string table. Offsets of instances are known as soon as they are placed,
// so a test writes its stored values (offsets, references) straight in.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QfmBlockWriter {
public:
    // otherByteOrder: instance values are written byte-swapped and the block
    // says so (byte order 1, swap pending 1).
    explicit QfmBlockWriter(bool otherByteOrder = false) : swapped_(otherByteOrder) {}

    // A reference into the block's own string table (equal texts share one).
    std::uint32_t Ref(const std::string& text);
    // The block's strings live in the loaded string table with this key;
    // references are then offsets into that table.
    void UseStringTable(std::int32_t key) { tableKey_ = key; useTable_ = true; }

    int Type(std::uint32_t reference);
    int Type(const std::string& name) { return Type(Ref(name)); }

    void BeginSection(int subEntryCount, std::uint32_t user1 = 0, std::uint32_t user2 = 0, bool plain = false);
    // Places count instances; answers the block offset of the first.
    std::uint32_t Instances(int typeIndex, std::uint32_t count, std::uint32_t stride, std::uint32_t alignment = 4,
                            bool plain = false);
    void EndSection();

    void Import(std::uint32_t typeReference, std::uint32_t asset, const std::vector<std::uint32_t>& slotOffsets);
    void Entry(std::uint32_t typeReference, std::uint32_t asset, std::uint32_t dataOffset);

    // Instance values, in the block's byte order.
    void Put8(std::uint32_t at, std::uint8_t value) { bytes_.at(at) = value; }
    void Put16(std::uint32_t at, std::uint16_t value);
    void Put32(std::uint32_t at, std::uint32_t value);
    void PutFloat(std::uint32_t at, float value);

    std::vector<std::uint8_t> Finish();

private:
    struct ImportRecord { std::uint32_t type, asset; std::vector<std::uint32_t> slots; };
    struct EntryRecord { std::uint32_t type, asset, data; };

    void Grow(std::uint32_t size) { if (bytes_.size() < size) bytes_.resize(size, 0); }

    bool swapped_;
    bool useTable_ = false;
    std::int32_t tableKey_ = 0;
    std::vector<std::uint8_t> bytes_ = std::vector<std::uint8_t>(96, 0);
    std::vector<std::string> texts_;
    std::map<std::string, std::uint32_t> references_;
    std::uint32_t nextReference_ = 4;
    std::vector<std::uint32_t> typeNames_;
    std::vector<ImportRecord> imports_;
    std::vector<EntryRecord> entries_;
    int sections_ = 0;
    std::uint32_t section_ = 0;
    std::uint32_t nextSubEntry_ = 0;
};
