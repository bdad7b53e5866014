// The animation database writer.
#include "support/AnimDatabaseWriter.h"

#include "cmn/core/ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace animdb {

// Grows the buffer by four bytes and has StoreLE32 fill them in place, so every fixed-width writer
// below ends up here or in Int16.
Body& Body::UInt32(std::uint32_t value)
{
    const std::size_t at = bytes_.size();
    bytes_.resize(at + 4);
    StoreLE32(bytes_.data() + at, value);
    return *this;
}

// The cast keeps the two's-complement bits, so -1 is written as the same four bytes as 0xFFFFFFFF.
Body& Body::Int32(std::int32_t value) { return UInt32(static_cast<std::uint32_t>(value)); }

Body& Body::Int16(std::int16_t value)
{
    const std::size_t at = bytes_.size();
    bytes_.resize(at + 2);
    StoreLE16(bytes_.data() + at, static_cast<std::uint16_t>(value));
    return *this;
}

Body& Body::Float(float value)
{
    // memcpy copies the float's bit pattern unchanged; on IEEE-754 platforms 1.0f goes out as
    // 0x3F800000.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return UInt32(bits);
}

// A bool takes exactly one byte, 1 or 0.
Body& Body::Bool(bool value) { return Byte(value ? 1 : 0); }

Body& Body::Byte(std::uint8_t value)
{
    bytes_.push_back(value);
    return *this;
}

Body& Body::String(const std::string& text)
{
    // The check runs before anything is appended, so a rejected string leaves the body unchanged;
    // a length of exactly 255 still fits the byte.
    if (text.size() > 255) throw std::invalid_argument("a string's length is one byte");
    Byte(static_cast<std::uint8_t>(text.size()));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
}

// Uid and Handle differ only in their tag; Uid(7) is 9 bytes: the length byte 4, "#UID", then the
// 4-byte id.
Body& Body::Uid(std::uint32_t id) { return String("#UID").UInt32(id); }

Body& Body::Handle(std::uint32_t id) { return String("#HND").UInt32(id); }

Body& Body::HandleList(const std::vector<std::uint32_t>& ids)
{
    // The count is followed by that many fully tagged handles; an empty list is just the tag and a
    // zero count.
    String("#HNDLST").Int32(static_cast<std::int32_t>(ids.size()));
    for (std::uint32_t id : ids) Handle(id);
    return *this;
}

// Raw copies bytes verbatim with no length or tag, so the reader must know the size some other
// way.
Body& Body::Raw(const Bytes& bytes)
{
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

Body& Body::FloatInput(const std::string& variable, float a, float b, float d, float e, std::int32_t mode)
{
    // The flag is always written false, and the four values sit between the type id and that flag.
    return String("#INS").String(variable).UInt32(kFloatType).Float(a).Float(b).Float(d).Float(e).Bool(false)
        .Int32(mode).String("#INE");
}

Body& Body::IntInput(const std::string& variable, std::int32_t a, std::int32_t b, std::int32_t d, std::int32_t e,
                     std::int32_t mode)
{
    // Same layout as FloatInput; only the type id and the width of the four values differ (four
    // 4-byte ints).
    return String("#INS").String(variable).UInt32(kIntType).Int32(a).Int32(b).Int32(d).Int32(e).Bool(false)
        .Int32(mode).String("#INE");
}

Body& Body::UntypedInput(const std::string& variable, std::uint32_t typeId, std::int32_t mode)
{
    // For any other type id no values are written, only the type id, the false flag and the mode.
    return String("#INS").String(variable).UInt32(typeId).Bool(false).Int32(mode).String("#INE");
}

Body& Body::EulerTrajectory(float start, float end, float interval, const std::vector<std::array<float, 6>>& samples)
{
    // The count is of samples, not floats: each sample adds six floats (24 bytes).
    String("#TJS").Int32(0).Float(start).Float(end).Float(interval).Int32(static_cast<std::int32_t>(samples.size()));
    for (const auto& sample : samples)
        for (float value : sample) Float(value);
    return String("#TJE");
}

Body& Body::Quantised2DTrajectory(float start, float end, float interval, float xRange, float zRange,
                                  const std::vector<std::array<float, 3>>& samples)
{
    // Kind 1 puts the two ranges between the interval and the sample count, which the other timed
    // kinds do not have.
    String("#TJS").Int32(1).Float(start).Float(end).Float(interval).Float(xRange).Float(zRange);
    Int32(static_cast<std::int32_t>(samples.size()));
    for (const auto& sample : samples)
        for (float value : sample) Float(value);
    return String("#TJE");
}

Body& Body::QuaternionTrajectory(float start, float end, float interval,
                                 const std::vector<std::array<float, 7>>& samples)
{
    String("#TJS").Int32(2).Float(start).Float(end).Float(interval).Int32(static_cast<std::int32_t>(samples.size()));
    for (const auto& sample : samples)
        for (float value : sample) Float(value);
    return String("#TJE");
}

Body& Body::Keyed2DTrajectory(float xScale, float zScale, std::int32_t frameCount,
                              const std::vector<std::array<std::int16_t, 4>>& samples)
{
    // Kind 3 has no start, end or interval, and each sample is four 16-bit values (8 bytes).
    String("#TJS").Int32(3).Float(xScale).Float(zScale).Int32(frameCount);
    Int32(static_cast<std::int32_t>(samples.size()));
    for (const auto& sample : samples)
        for (std::int16_t value : sample) Int16(value);
    return String("#TJE");
}

DatabaseWriter& DatabaseWriter::Magic(const std::string& magic)
{
    magic_ = magic;
    return *this;
}

DatabaseWriter& DatabaseWriter::Version(std::int32_t version, std::int32_t second)
{
    version_ = version;
    second_ = second;
    return *this;
}

DatabaseWriter& DatabaseWriter::ParameterSets(const std::vector<ParameterSet>& sets)
{
    // Each section setter raises its flag, so that section is written even for an empty list; a
    // second call replaces the earlier values.
    hasParameters_ = true;
    parameters_ = sets;
    return *this;
}

DatabaseWriter& DatabaseWriter::Modules(const std::vector<Bytes>& images)
{
    hasModules_ = true;
    modules_ = images;
    return *this;
}

DatabaseWriter& DatabaseWriter::Deletions(const std::vector<std::uint32_t>& ids)
{
    hasDeletions_ = true;
    deletions_ = ids;
    return *this;
}

DatabaseWriter& DatabaseWriter::Dictionary(const std::vector<DictionaryName>& names)
{
    hasDictionary_ = true;
    dictionary_ = names;
    return *this;
}

DatabaseWriter& DatabaseWriter::Add(Record record)
{
    records_.push_back(std::move(record));
    return *this;
}

DatabaseWriter& DatabaseWriter::Counts(std::int32_t records, std::uint32_t highestId)
{
    countsGiven_ = true;
    recordCount_ = records;
    highestId_ = highestId;
    return *this;
}

Bytes DatabaseWriter::Sections() const
{
    Body file;
    // The magic is a length-prefixed string like the others; the default "DravoDatabase" takes 14
    // bytes.
    file.String(magic_).Int32(version_).Int32(second_);
    if (hasParameters_) {
        file.String("#PSS").Int32(static_cast<std::int32_t>(parameters_.size()));
        for (const ParameterSet& set : parameters_) {
            file.String(set.name).Int32(static_cast<std::int32_t>(set.parameters.size()));
            for (const Parameter& parameter : set.parameters)
                file.String(parameter.name).UInt32(parameter.typeId);
        }
        file.String("#PSE");
    }
    if (hasModules_) {
        file.String("#TLS").Int32(static_cast<std::int32_t>(modules_.size()));
        // Each module image is preceded by its byte size, so the images can be walked one after
        // another.
        for (const Bytes& image : modules_) file.Int32(static_cast<std::int32_t>(image.size())).Raw(image);
        file.String("#TLE");
    }
    if (hasDeletions_) {
        // This marker is written as four raw bytes with no length byte, unlike the other section
        // tags, and the section has no closing tag.
        file.Raw({'#', 'D', 'E', 'L'}).Int32(static_cast<std::int32_t>(deletions_.size()));
        for (std::uint32_t id : deletions_) file.Uid(id);
    }
    if (hasDictionary_) {
        file.String("#DiS").Int32(static_cast<std::int32_t>(dictionary_.size()));
        while (file.bytes().size() % 4 != 0) file.Byte(0);
        // The id/offset pairs begin on a 4-byte boundary of the whole file (padded with zero bytes
        // above). Each offset counts from the start of the names block, which follows all pairs:
        // names "a" then "bc" get offsets 0 and 2, since each name ends with a zero byte.
        Bytes names;
        for (const DictionaryName& entry : dictionary_) {
            file.UInt32(entry.id).Int32(static_cast<std::int32_t>(names.size()));
            names.insert(names.end(), entry.name.begin(), entry.name.end());
            names.push_back(0);
        }
        file.Raw(names).String("#DiE");
    }
    return file.bytes();
}

// Build writes Sections first, so its size is exactly where the record count starts.
std::size_t DatabaseWriter::RecordStreamOffset() const { return Sections().size(); }

Bytes DatabaseWriter::Build() const
{
    Body file;
    file.Raw(Sections());
    // With no records and no Counts call, the highest id is 0. Counts overrides both values
    // together.
    std::uint32_t highest = 0;
    for (const Record& record : records_) highest = std::max(highest, record.id);
    file.Int32(countsGiven_ ? recordCount_ : static_cast<std::int32_t>(records_.size()))
        .UInt32(countsGiven_ ? highestId_ : highest);
    for (const Record& record : records_) {
        // Either marker is left out when the record's flag is cleared. The header order is class
        // name, uid, header handle, then name, before the body.
        if (record.startMarker) file.String("#RCS");
        file.String(record.className).Uid(record.id).Handle(record.headerHandle).String(record.name);
        file.Append(record.body);
        if (record.endMarker) file.String("#RCE");
    }
    return file.bytes();
}

} // namespace animdb
