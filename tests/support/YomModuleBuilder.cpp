// The writer of compiled behaviour modules and script packages for tests.
#include "support/YomModuleBuilder.h"

#include <stdexcept>

namespace yomtest {
namespace {

class Writer {
public:
    void U8(std::uint8_t v) { out_.push_back(v); }
    void U16(std::uint16_t v)
    {
        U8(static_cast<std::uint8_t>(v));
        U8(static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::uint32_t v)
    {
        U16(static_cast<std::uint16_t>(v));
        U16(static_cast<std::uint16_t>(v >> 16));
    }
    void Raw(const Bytes& bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }
    void Zeros(std::size_t n) { out_.insert(out_.end(), n, 0); }
    // A zero-padded text field; longer texts are cut.
    void Text(const std::string& text, std::size_t width)
    {
        for (std::size_t i = 0; i < width; ++i) U8(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
    }
    void Align4()
    {
        while (out_.size() % 4) U8(0);
    }
    void Connection(const yomtest::Connection& c)
    {
        U32(c.kind);
        U16(c.a);
        U16(c.b);
    }
    void Ref(const ValueRef& r)
    {
        U32(r.kind);
        U16(r.index);
        U16(r.sub);
    }
    std::size_t Size() const { return out_.size(); }
    void PatchU32(std::size_t at, std::uint32_t v) { WriteU32(out_, at, v); }
    void PatchU16(std::size_t at, std::uint16_t v)
    {
        out_.at(at) = static_cast<std::uint8_t>(v);
        out_.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
    }
    Bytes& Out() { return out_; }

private:
    Bytes out_;
};

Bytes KindWords(std::initializer_list<std::uint32_t> words)
{
    Writer w;
    for (std::uint32_t word : words) w.U32(word);
    return w.Out();
}

Bytes WriteScript(const Script& s)
{
    Writer w;
    w.U32(0); // record length, patched
    w.U32(s.classId);
    w.Zeros(4 + 16);
    w.U32(static_cast<std::uint32_t>(s.nodes.size()));
    w.U32(static_cast<std::uint32_t>(s.calls.size()));
    w.U32(static_cast<std::uint32_t>(s.constants.size()));
    w.U32(static_cast<std::uint32_t>(s.dataRefs.size()));
    w.Zeros(4 + 6 * 4);
    for (const Connection& c : s.inputs) w.Connection(c);
    for (const ValueRef& r : s.outputs) w.Ref(r);
    const std::size_t table = w.Size();
    const std::size_t entries = s.nodes.size() + s.calls.size() + s.constants.size() + s.dataRefs.size();
    w.Zeros(4 * entries);
    std::size_t entry = table;
    auto place = [&] {
        w.PatchU32(entry, static_cast<std::uint32_t>(w.Size()));
        entry += 4;
    };
    for (const Node& n : s.nodes) {
        place();
        w.Zeros(4);
        w.U32(n.classId);
        w.Zeros(16);
        w.U8(n.activationInputs);
        w.U8(n.extraActivationOutputs);
        w.U8(static_cast<std::uint8_t>(n.extraWords.size()));
        w.U8(static_cast<std::uint8_t>(n.extraOutputTypes.size()));
        w.Zeros(16);
        for (std::uint32_t word : n.extraWords) w.U32(word);
        for (std::uint32_t type : n.extraOutputTypes) w.U32(type);
        for (const Connection& c : n.outputs) w.Connection(c);
        for (const ValueRef& r : n.inputs) w.Ref(r);
    }
    for (const Call& c : s.calls) {
        place();
        w.Zeros(4);
        w.U32(c.functionId);
        w.Zeros(16);
        w.U32(static_cast<std::uint32_t>(c.extraTypes.size()));
        w.Zeros(8);
        for (std::uint32_t type : c.extraTypes) w.U32(type);
        for (const ValueRef& r : c.arguments) w.Ref(r);
    }
    for (const Bytes& value : s.constants) {
        place();
        w.Zeros(20);
        w.Raw(value);
        w.Align4();
    }
    for (const DataRef& d : s.dataRefs) {
        place();
        w.U32(d.type);
        w.Zeros(16);
        w.Text(d.path, 64);
        w.Zeros(4);
    }
    w.PatchU32(0, static_cast<std::uint32_t>(w.Size()));
    return w.Out();
}

// A section of records at offsets counted from its count word.
Bytes OffsetSection(const std::vector<Bytes>& records)
{
    Writer w;
    w.U32(static_cast<std::uint32_t>(records.size()));
    std::size_t offset = 4 + 4 * records.size();
    for (const Bytes& record : records) {
        w.U32(static_cast<std::uint32_t>(offset));
        offset += record.size();
    }
    for (const Bytes& record : records) w.Raw(record);
    return w.Out();
}

} // namespace

std::uint32_t ReadU32(const Bytes& bytes, std::size_t offset)
{
    return static_cast<std::uint32_t>(bytes.at(offset)) | (static_cast<std::uint32_t>(bytes.at(offset + 1)) << 8) |
           (static_cast<std::uint32_t>(bytes.at(offset + 2)) << 16) |
           (static_cast<std::uint32_t>(bytes.at(offset + 3)) << 24);
}

void WriteU32(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

ModuleBuilder& ModuleBuilder::Dependency(std::uint8_t extraLength)
{
    dependencyLengths_.push_back(extraLength);
    return *this;
}

ModuleBuilder& ModuleBuilder::Primitive(const std::string& name, std::uint32_t word, std::uint32_t code, Bytes def)
{
    types_.push_back({name, word, 0, std::move(def), KindWords({code})});
    return *this;
}

ModuleBuilder& ModuleBuilder::Alias(const std::string& name, std::uint32_t word, std::uint32_t target)
{
    types_.push_back({name, word, 1, {}, KindWords({target})});
    return *this;
}

ModuleBuilder& ModuleBuilder::IntegerCompatible(const std::string& name, std::uint32_t word)
{
    types_.push_back({name, word, 2, {}, {}});
    return *this;
}

ModuleBuilder& ModuleBuilder::Array(const std::string& name, std::uint32_t word, std::uint32_t element,
                                    std::uint32_t count)
{
    types_.push_back({name, word, 3, {}, KindWords({element, count})});
    return *this;
}

ModuleBuilder& ModuleBuilder::Struct(const std::string& name, std::uint32_t word, std::uint32_t base,
                                     std::vector<Member> members, Bytes def)
{
    Writer w;
    w.U32(static_cast<std::uint32_t>(members.size()));
    w.U32(base);
    for (const Member& m : members) {
        w.U32(m.type);
        w.Text(m.name, 16);
    }
    types_.push_back({name, word, 4, std::move(def), w.Out()});
    return *this;
}

ModuleBuilder& ModuleBuilder::Behaviour(std::uint32_t id, const std::string& name, std::uint16_t activationInputs,
                                        std::uint16_t activationOutputs, std::vector<std::uint32_t> inputTypes,
                                        std::vector<std::uint32_t> outputTypes)
{
    Writer w;
    w.Zeros(4);
    w.U32(id);
    w.Text(name, 16);
    w.U16(activationInputs);
    w.U16(activationOutputs);
    w.U16(static_cast<std::uint16_t>(inputTypes.size()));
    w.U16(static_cast<std::uint16_t>(outputTypes.size()));
    w.U32(0);
    w.Zeros(8);
    for (std::uint32_t type : inputTypes) w.U32(type);
    for (std::uint32_t type : outputTypes) w.U32(type);
    behaviours_.push_back(w.Out());
    return *this;
}

ModuleBuilder& ModuleBuilder::Function(std::uint32_t id, const std::string& name,
                                       std::vector<std::uint32_t> parameterTypes, std::uint32_t resultType)
{
    Writer w;
    w.Zeros(4);
    w.U32(id);
    w.Text(name, 16);
    w.U16(static_cast<std::uint16_t>(parameterTypes.size()));
    w.U16(0);
    w.U32(resultType);
    w.U32(0);
    w.Zeros(4);
    for (std::uint32_t type : parameterTypes) w.U32(type);
    functions_.push_back(w.Out());
    return *this;
}

ModuleBuilder& ModuleBuilder::AddScript(Script script)
{
    scripts_.push_back(std::move(script));
    return *this;
}

Bytes ModuleBuilder::Build() const
{
    Writer types;
    types.U32(static_cast<std::uint32_t>(types_.size()));
    types.Zeros(4 * types_.size());
    for (const Type& t : types_) {
        const std::size_t start = types.Size();
        const std::size_t valueSize = t.word >> 24;
        if (!t.defaultValue.empty() && t.defaultValue.size() != valueSize)
            throw std::invalid_argument("default value of " + t.name + " has the wrong size");
        types.U16(0); // length, patched
        types.U16(static_cast<std::uint16_t>(valueSize));
        types.U32(t.word);
        types.U32(0);
        types.U16(t.kind);
        types.U16(0);
        types.Text(t.name, 16);
        types.Zeros(28);
        types.U32(0);
        if (t.defaultValue.empty()) types.Zeros(valueSize);
        else types.Raw(t.defaultValue);
        types.Align4();
        types.Raw(t.kindData);
        types.PatchU16(start, static_cast<std::uint16_t>(types.Size() - start));
    }

    std::vector<Bytes> scripts;
    for (const Script& s : scripts_) scripts.push_back(WriteScript(s));

    struct Section {
        std::uint32_t tag;
        Bytes bytes;
    };
    std::vector<Section> sections;
    if (!types_.empty()) sections.push_back({16001, types.Out()});
    if (!behaviours_.empty()) sections.push_back({16004, OffsetSection(behaviours_)});
    if (!functions_.empty()) sections.push_back({16005, OffsetSection(functions_)});
    if (!scripts.empty()) sections.push_back({24000, OffsetSection(scripts)});

    Writer w;
    w.Text("YOMBIN", 8);
    w.U32(106);
    w.U32(id_);
    w.Text(name_, 16);
    w.U32(0); // data area offset, patched
    w.U32(static_cast<std::uint32_t>(dependencyLengths_.size()));
    w.Zeros(48);
    for (std::uint8_t extra : dependencyLengths_) {
        w.U32(std::uint32_t{extra} << 24);
        w.Zeros(16 + extra);
    }
    const std::size_t table = w.Size();
    w.Zeros(8 * sections.size());
    w.U32(16000);
    w.U32(0xFFFFFFFF);
    const std::size_t data = w.Size();
    w.PatchU32(32, static_cast<std::uint32_t>(data));
    for (std::size_t i = 0; i < sections.size(); ++i) {
        w.Align4();
        w.PatchU32(table + 8 * i, sections[i].tag);
        w.PatchU32(table + 8 * i + 4, static_cast<std::uint32_t>(w.Size() - data));
        w.Raw(sections[i].bytes);
    }
    return w.Out();
}

Bytes BuildPackage(const std::vector<Bytes>& modules)
{
    Writer w;
    w.U32(0);
    w.U32(static_cast<std::uint32_t>(modules.size()));
    for (const Bytes& module : modules) {
        w.U32(static_cast<std::uint32_t>(4 + module.size()));
        w.Raw(module);
    }
    return w.Out();
}

std::uint32_t SectionOffset(const Bytes& module, std::uint32_t tag)
{
    std::size_t position = 88;
    for (std::uint32_t i = 0; i < ReadU32(module, 36); ++i) position += 20 + (ReadU32(module, position) >> 24);
    for (;; position += 8) {
        const std::uint32_t entry = ReadU32(module, position);
        if (entry == 16000) return 0;
        if (entry == tag) return ReadU32(module, 32) + ReadU32(module, position + 4);
    }
}

} // namespace yomtest
