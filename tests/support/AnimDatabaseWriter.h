// Writer of animation databases ("DravoDatabase"), the format the program only
// reads: the common encodings (strings with their length byte, uids, handles,
// handle lists), the variable-binding ("#INS") and trajectory ("#TJS")
// blocks, per-class bodies built from them, and the file with its optional
// sections and record stream. Also used by the fuzz seed writer, so it
// depends on nothing but the standard library and the inline byte-order
// helpers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace animdb {

using Bytes = std::vector<std::uint8_t>;

// Type ids of the behaviour engine that bodies name.
constexpr std::uint32_t kFloatType = 83145083;
constexpr std::uint32_t kIntType = 83146768;
constexpr std::uint32_t kBoolType = 83142513;

// Encodings appended in order.
class Body {
public:
    Body& Int32(std::int32_t value);
    Body& UInt32(std::uint32_t value);
    Body& Int16(std::int16_t value);
    Body& Float(float value);
    Body& Bool(bool value);
    Body& Byte(std::uint8_t value);
    // One length byte (the text may be up to 255 characters, to write bad
    // files), then the characters.
    Body& String(const std::string& text);
    Body& Uid(std::uint32_t id);
    Body& Handle(std::uint32_t id);
    Body& HandleList(const std::vector<std::uint32_t>& ids);
    Body& Raw(const Bytes& bytes);
    Body& Append(const Body& other) { return Raw(other.bytes_); }

    // "#INS" ... "#INE": the variable's "set:name", its type id, the four
    // values A, B, D and E (float or int by the type; none for other types),
    // the unkept flag and the mode.
    Body& FloatInput(const std::string& variable, float a, float b, float d, float e, std::int32_t mode);
    Body& IntInput(const std::string& variable, std::int32_t a, std::int32_t b, std::int32_t d, std::int32_t e,
                   std::int32_t mode);
    Body& UntypedInput(const std::string& variable, std::uint32_t typeId, std::int32_t mode);

    // "#TJS", the kind, its body and "#TJE".
    // Kind 0: samples of position x, y, z and Euler angles x, y, z.
    Body& EulerTrajectory(float start, float end, float interval, const std::vector<std::array<float, 6>>& samples);
    // Kind 1: samples of x, z and heading, quantised by the reader.
    Body& Quantised2DTrajectory(float start, float end, float interval, float xRange, float zRange,
                                const std::vector<std::array<float, 3>>& samples);
    // Kind 2: samples of position x, y, z and quaternion x, y, z, w.
    Body& QuaternionTrajectory(float start, float end, float interval,
                               const std::vector<std::array<float, 7>>& samples);
    // Kind 3: samples of key, x, z and heading as stored.
    Body& Keyed2DTrajectory(float xScale, float zScale, std::int32_t frameCount,
                            const std::vector<std::array<std::int16_t, 4>>& samples);

    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

struct Parameter {
    std::string name;
    std::uint32_t typeId;
};

struct ParameterSet {
    std::string name;
    std::vector<Parameter> parameters;
};

struct DictionaryName {
    std::uint32_t id;
    std::string name;
};

struct Record {
    std::string className;
    std::uint32_t id;
    Body body;
    std::uint32_t headerHandle = 0;
    std::string name = {};
    bool startMarker = true;  // "#RCS"
    bool endMarker = true;    // "#RCE"
};

// A whole file: the header, the sections given, then the record stream.
class DatabaseWriter {
public:
    DatabaseWriter& Magic(const std::string& magic);
    DatabaseWriter& Version(std::int32_t version, std::int32_t second);
    DatabaseWriter& ParameterSets(const std::vector<ParameterSet>& sets);
    DatabaseWriter& Modules(const std::vector<Bytes>& images);
    DatabaseWriter& Deletions(const std::vector<std::uint32_t>& ids);
    // The last pair's name is written last, as readers expect.
    DatabaseWriter& Dictionary(const std::vector<DictionaryName>& names);
    DatabaseWriter& Add(Record record);
    // The record stream's counts; by default the number of records and their
    // highest id.
    DatabaseWriter& Counts(std::int32_t records, std::uint32_t highestId);

    Bytes Build() const;
    // Where the record stream's counts begin in the built file.
    std::size_t RecordStreamOffset() const;

private:
    Bytes Sections() const;

    std::string magic_ = "DravoDatabase";
    std::int32_t version_ = 14;
    std::int32_t second_ = 0;
    bool hasParameters_ = false;
    std::vector<ParameterSet> parameters_;
    bool hasModules_ = false;
    std::vector<Bytes> modules_;
    bool hasDeletions_ = false;
    std::vector<std::uint32_t> deletions_;
    bool hasDictionary_ = false;
    std::vector<DictionaryName> dictionary_;
    std::vector<Record> records_;
    bool countsGiven_ = false;
    std::int32_t recordCount_ = 0;
    std::uint32_t highestId_ = 0;
};

} // namespace animdb
