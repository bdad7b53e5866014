// The writer of compiled behaviour modules.
#include "cmn/behaviour/ModuleWriter.h"

#include "cmn/behaviour/ModuleFormat.h"
#include "cmn/behaviour/ModuleRecords.h"

#include <cassert>

namespace YOM {
namespace {

// Each word is written as a 32-bit value.
ImageBytes Words(std::initializer_list<std::uint32_t> words)
{
    ImageWriter w;
    for (std::uint32_t word : words) w.U32(word);
    return w.Take();
}

// A section of records at offsets counted from its count word.
ImageBytes OffsetSection(const std::vector<ImageBytes>& records)
{
    // Records of 12 and 20 bytes give a count of 2, then offsets 12 and 24, then the records back
    // to back.
    ImageWriter w;
    w.U32(static_cast<std::uint32_t>(records.size()));
    std::size_t offset = 4 + 4 * records.size();
    for (const ImageBytes& record : records) {
        w.U32(static_cast<std::uint32_t>(offset));
        offset += record.size();
    }
    for (const ImageBytes& record : records) w.Raw(record);
    return w.Take();
}

} // namespace

ModuleWriter& ModuleWriter::Dependency(std::uint8_t extraLength)
{
    // Build writes each dependency as a word with extraLength in its top byte, followed by 16 +
    // extraLength zero bytes. That totals 20 + extraLength, the size SkipAttributeRecords steps
    // over.
    dependencyLengths_.push_back(extraLength);
    return *this;
}

ModuleWriter& ModuleWriter::AddType(Type type)
{
    // A default value is either empty, in which case zeros are written, or exactly the value size
    // held in the type word's top byte.
    assert(type.defaultValue.empty() || type.defaultValue.size() == static_cast<std::size_t>(ValueSizeOf(type.word)));
    types_.push_back(std::move(type));
    return *this;
}

ModuleWriter& ModuleWriter::Primitive(const std::string& name, std::uint32_t word, std::uint32_t code,
                                      ImageBytes defaultValue)
{
    return AddType({name, word, kTypePrimitive, std::move(defaultValue), Words({code})});
}

ModuleWriter& ModuleWriter::Alias(const std::string& name, std::uint32_t word, std::uint32_t target)
{
    return AddType({name, word, kTypeAlias, {}, Words({target})});
}

ModuleWriter& ModuleWriter::IntegerCompatible(const std::string& name, std::uint32_t word)
{
    return AddType({name, word, kTypeIntegerCompatible, {}, {}});
}

ModuleWriter& ModuleWriter::Array(const std::string& name, std::uint32_t word, std::uint32_t element,
                                  std::uint32_t count, ImageBytes defaultValue)
{
    return AddType({name, word, kTypeArray, std::move(defaultValue), Words({element, count})});
}

ModuleWriter& ModuleWriter::Struct(const std::string& name, std::uint32_t word, std::uint32_t base,
                                   const std::vector<ModuleMember>& members, ImageBytes defaultValue)
{
    // Struct kind data holds the member count and base type word, then each member's type word and
    // 16-byte name. These are the 20-byte entries that OwnMemberType and MemberName read.
    ImageWriter w;
    w.U32(static_cast<std::uint32_t>(members.size()));
    w.U32(base);
    for (const ModuleMember& member : members) {
        w.U32(member.type);
        w.Text(member.name, kRecordNameSize);
    }
    return AddType({name, word, kTypeStruct, std::move(defaultValue), w.Take()});
}

ModuleWriter& ModuleWriter::Behaviour(std::uint32_t id, const std::string& name, std::uint16_t activationInputs,
                                      std::uint16_t activationOutputs, const std::vector<std::uint32_t>& inputTypes,
                                      const std::vector<std::uint32_t>& outputTypes)
{
    // The layout matches BehaviourRecord: id at 4, name at 8, counts at 24 to 30, attribute count
    // at 32. Type pointers at 36 and 40 stay zero for LinkTypes, and type words start at 44.
    ImageWriter w;
    w.U32(0); // implementation
    w.U32(id);
    w.Text(name, kRecordNameSize);
    w.U16(activationInputs);
    w.U16(activationOutputs);
    w.U16(static_cast<std::uint16_t>(inputTypes.size()));
    w.U16(static_cast<std::uint16_t>(outputTypes.size()));
    w.U32(0); // attribute records
    w.Zeros(8); // input and output type pointers
    for (std::uint32_t type : inputTypes) w.U32(type);
    for (std::uint32_t type : outputTypes) w.U32(type);
    return AddRecord(kSectionBehaviours, w.Take());
}

ModuleWriter& ModuleWriter::Function(std::uint32_t id, const std::string& name,
                                     const std::vector<std::uint32_t>& parameterTypes, std::uint32_t resultType)
{
    // The layout matches FunctionRecord: parameter count at 24 followed by 2 zero bytes, result at
    // 28, attribute count at 32, and the parameter pointer at 36. The type words start at 40.
    ImageWriter w;
    w.U32(0); // implementation
    w.U32(id);
    w.Text(name, kRecordNameSize);
    w.U16(static_cast<std::uint16_t>(parameterTypes.size()));
    w.U16(0);
    w.U32(resultType);
    w.U32(0); // attribute records
    w.U32(0); // parameter type pointer
    for (std::uint32_t type : parameterTypes) w.U32(type);
    return AddRecord(kSectionFunctions, w.Take());
}

ModuleWriter& ModuleWriter::AddRecord(std::uint32_t tag, ImageBytes record)
{
    // The types section and the end marker are produced only by Build, so neither tag may receive
    // records here.
    assert(tag != kSectionTypes && tag != kSectionEnd);
    records_[tag].push_back(std::move(record));
    return *this;
}

ImageBytes ModuleWriter::Build() const
{
    ImageWriter types;
    // The type section holds the count, then one zeroed 4-byte slot per type, then the records.
    types.U32(static_cast<std::uint32_t>(types_.size()));
    types.Zeros(4 * types_.size()); // descriptor slots
    for (const Type& t : types_) {
        const std::size_t start = types.Size();
        const int valueSize = ValueSizeOf(t.word);
        // The header is laid out as length at 0, value size at 2, word at 4, kind at 12, name at
        // 16 and room at 32. The 28 room bytes lead to the attribute count at 60, and the default
        // value starts at 64, as Construct expects.
        types.U16(0); // record length, patched
        types.U16(static_cast<std::uint16_t>(valueSize));
        types.U32(t.word);
        types.U32(0);
        types.U16(t.kind);
        types.U16(0);
        types.Text(t.name, kRecordNameSize);
        types.Zeros(TypeDescriptor::kRecordHeader - TypeDescriptor::kRoomOffset - 4); // descriptor room
        types.U32(0); // attribute records
        if (t.defaultValue.empty()) types.Zeros(valueSize);
        else types.Raw(t.defaultValue);
        // Aligning after the default value matches Construct's RoundUp of the value size to 4.
        types.Align4();
        types.Raw(t.kindData);
        // The patched length covers the whole record, kind data included, so a record must stay
        // within 65535 bytes.
        types.PatchU16(start, static_cast<std::uint16_t>(types.Size() - start));
    }

    struct Section {
        std::uint32_t tag;
        ImageBytes bytes;
    };
    std::vector<Section> sections;
    // An empty type list writes no types section; record sections follow in records_' iteration
    // order.
    if (!types_.empty()) sections.push_back({kSectionTypes, types.Take()});
    for (const auto& [tag, records] : records_) sections.push_back({tag, OffsetSection(records)});

    ImageWriter w;
    // The header is the 8 magic bytes, version at 8, id at 12, name at 16, data-area offset at 32
    // and dependency count at 36. It is zero-filled up to 88 bytes.
    for (char c : kModuleMagic) w.U8(static_cast<std::uint8_t>(c));
    w.U32(kModuleVersion);
    w.U32(id_);
    w.Text(name_, kModuleNameSize);
    w.U32(0); // data area offset, patched
    w.U32(static_cast<std::uint32_t>(dependencyLengths_.size()));
    w.Zeros(kModuleHeaderSize - static_cast<int>(w.Size())); // the type library's room
    for (std::uint8_t extra : dependencyLengths_) {
        w.U32(std::uint32_t{extra} << 24);
        w.Zeros(16 + extra);
    }
    // The table has one 8-byte tag and offset pair per section, then the end marker pair.
    const std::size_t table = w.Size();
    w.Zeros(8 * sections.size());
    w.U32(kSectionEnd);
    w.U32(kSectionEndOffset);
    const std::size_t data = w.Size();
    // The data area starts right after the end marker, and header byte 32 records where.
    w.PatchU32(32, static_cast<std::uint32_t>(data));
    for (std::size_t i = 0; i < sections.size(); ++i) {
        // Each section starts on a 4-byte boundary, and its offset counts from the data area
        // including any padding. Dependency records of odd length can make even the first offset
        // non-zero.
        w.Align4();
        w.PatchU32(table + 8 * i, sections[i].tag);
        w.PatchU32(table + 8 * i + 4, static_cast<std::uint32_t>(w.Size() - data));
        w.Raw(sections[i].bytes);
    }
    return w.Take();
}

} // namespace YOM
