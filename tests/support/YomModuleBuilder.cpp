// Compiled scripts and script packages for the behaviour tests, written with
// the engine's image writer.
#include "support/YomModuleBuilder.h"

#include "cmn/behaviour/ImageAccess.h"

#include <stdexcept>

namespace yomtest {
namespace {

// Each link is 8 bytes: the kind word, then two 16-bit halves.
void WriteLink(YOM::ImageWriter& w, std::uint32_t kind, std::uint16_t a, std::uint16_t b)
{
    w.U32(kind);
    w.U16(a);
    w.U16(b);
}

void WriteConnection(YOM::ImageWriter& w, const Connection& c)
{
    WriteLink(w, c.kind, c.a, c.b);
}

void WriteRef(YOM::ImageWriter& w, const ValueRef& r)
{
    WriteLink(w, r.kind, r.index, r.sub);
}

// Throws unless four bytes from the offset fit; the first test stops size minus offset from
// wrapping around when the offset is past the end.
void CheckRange(const Bytes& bytes, std::size_t offset)
{
    if (offset > bytes.size() || bytes.size() - offset < 4) throw std::out_of_range("field beyond the image");
}

} // namespace

Bytes WriteScript(const Script& s)
{
    YOM::ImageWriter w;
    // Patched at the end with the record's total length.
    w.U32(0); // record length, patched
    w.U32(s.classId);
    // Skipped fields are written as zeros.
    w.Zeros(4 + 16);
    w.U32(static_cast<std::uint32_t>(s.nodes.size()));
    w.U32(static_cast<std::uint32_t>(s.calls.size()));
    w.U32(static_cast<std::uint32_t>(s.constants.size()));
    w.U32(static_cast<std::uint32_t>(s.dataRefs.size()));
    w.Zeros(4 + 6 * 4);
    for (const Connection& c : s.inputs) WriteConnection(w, c);
    for (const ValueRef& r : s.outputs) WriteRef(w, r);
    // One offset word per entry follows, in the order nodes, calls, constants, data refs; place
    // fills the next slot with the size at the point where that entry starts. With 2 nodes and 1
    // call, the third slot gets the call's start.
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
        for (const Connection& c : n.outputs) WriteConnection(w, c);
        for (const ValueRef& r : n.inputs) WriteRef(w, r);
    }
    for (const Call& c : s.calls) {
        place();
        w.Zeros(4);
        w.U32(c.functionId);
        w.Zeros(16);
        w.U32(static_cast<std::uint32_t>(c.extraTypes.size()));
        w.Zeros(8);
        for (std::uint32_t type : c.extraTypes) w.U32(type);
        for (const ValueRef& r : c.arguments) WriteRef(w, r);
    }
    for (const Bytes& value : s.constants) {
        place();
        w.Zeros(20);
        // Constant bytes are padded to a multiple of four, so the next entry starts aligned.
        w.Raw(value);
        w.Align4();
    }
    for (const DataRef& d : s.dataRefs) {
        place();
        w.U32(d.type);
        w.Zeros(16);
        // The path is written through the writer's Text into a 64-byte field.
        w.Text(d.path, 64);
        w.Zeros(4);
    }
    w.PatchU32(0, static_cast<std::uint32_t>(w.Size()));
    return w.Take();
}

Bytes BuildPackage(const std::vector<Bytes>& modules)
{
    YOM::ImageWriter w;
    // The first word is not read.
    w.U32(0);
    w.U32(static_cast<std::uint32_t>(modules.size()));
    for (const Bytes& module : modules) {
        // The record length counts its own 4-byte word as well as the image.
        w.U32(static_cast<std::uint32_t>(4 + module.size()));
        w.Raw(module);
    }
    return w.Take();
}

std::uint32_t SectionOffset(const Bytes& module, std::uint32_t tag)
{
    // Starts after the module header and skips as many records as the word at 36 gives, each 20
    // bytes plus the top byte of its first word; then it walks the 8-byte tag and offset pairs. It
    // returns the word at 32 plus the matching offset, or 0 at the end marker; ReadU32 throws if
    // the walk runs past the image.
    std::size_t position = YOM::kModuleHeaderSize;
    for (std::uint32_t i = 0; i < ReadU32(module, 36); ++i) position += 20 + (ReadU32(module, position) >> 24);
    for (;; position += 8) {
        const std::uint32_t entry = ReadU32(module, position);
        if (entry == YOM::kSectionEnd) return 0;
        if (entry == tag) return ReadU32(module, 32) + ReadU32(module, position + 4);
    }
}

std::uint32_t ReadU32(const Bytes& bytes, std::size_t offset)
{
    CheckRange(bytes, offset);
    return LoadLE32(bytes.data() + offset);
}

void WriteU32(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    CheckRange(bytes, offset);
    StoreLE32(bytes.data() + offset, value);
}

} // namespace yomtest
