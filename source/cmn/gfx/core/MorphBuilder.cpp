// The morph builder: collecting targets and their streams, grouping the
// streams by name into headers, interleaving, quantising and coding their
// values, and writing the morph's records.
#include "cmn/gfx/core/MorphBuilder.h"

#include "cmn/gfx/core/Allocation.h"
#include "cmn/gfx/core/BuiltBlock.h"
#include "cmn/gfx/core/MorphCoding.h"
#include "cmn/gfx/core/QfmBuilder.h"
#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/Runtime.h"
#include "cmn/gfx/core/ScopedString.h"

#include "cmn/core/ByteOrder.h"
#include "cmn/core/MemHelpers.h"

#include <cstring>

namespace ZkglRend {

using ZkglCore::AssetName;
using ZkglCore::ScopedString;
using ZkglCore::String;

namespace {

// A count word followed by one 32-bit name value per target. For example, 3 targets take 16 bytes,
// with the count in names[0].
int NameArrayBytes(std::uint32_t targets) { return 4 * static_cast<int>(targets) + 4; }

// The bytes of a MorphData record from its three value counts.
int MorphDataBytes(const std::uint8_t* record)
{
    // The header plus 4 bytes per 32-bit value, 2 per 16-bit value and 1 per 8-bit value. For
    // example, counts {0, 10, 0} give the header size plus 20 bytes.
    return kMorphDataHeaderSize + 4 * static_cast<int>(LoadLE32(record)) + 2 * static_cast<int>(LoadLE32(record + 4)) +
           static_cast<int>(LoadLE32(record + 8));
}

// The MorphData counts of values of a kind: {32-bit, 16-bit, 8-bit}.
void StoreValueCounts(std::uint8_t* record, std::int32_t kind, std::uint32_t values)
{
    // Only the slot of the header's kind holds the count; the other two stay 0, so MorphDataBytes
    // can recover the record's size when it is freed.
    StoreLE32(record, kind == kMorphUnquantised ? values : 0);
    StoreLE32(record + 4, kind == kMorph16Bit ? values : 0);
    StoreLE32(record + 8, kind == kMorph8Bit ? values : 0);
}

// A quantised value's truncation to its low bits; 0 for one that does not
// fit 32 bits (what the processor's conversion gives for those).
std::uint32_t TruncatedBits(float value)
{
    // NaN fails both comparisons, so it yields 0, as do the infinities.
    if (!(value > -2147483648.0f && value < 2147483648.0f)) return 0;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
}

// A 16-aligned, zero-filled block, or null when the allocation fails.
void* AllocateZeroed(int size)
{
    void* block = ZkglCore::Allocate(size, 16, 0, 0);
    if (block) MemZero(block, static_cast<std::size_t>(size));
    return block;
}

} // namespace

// A target owns its name and its streams. Each stream keeps the caller's data pointer, not a copy,
// so that data must stay valid until Compile has run.
struct MorphBuilder::Target : ZkglCore::LibraryObject {
    AssetName name;
    ZkglCore::GrowableArray<Stream> streams;
};

MorphBuilder::~MorphBuilder()
{
    for (MorphStreamHeader* header : headers_) {
        if (header->values) {
            // values and controls point just past their record headers. The destructor steps back
            // by the header size and recovers each block's size from its stored counts.
            std::uint8_t* record = header->values.Get() - kMorphDataHeaderSize;
            ZkglCore::Free(record, MorphDataBytes(record));
        }
        if (header->controls) {
            std::uint8_t* array = header->controls.Get() - kByteArrayHeaderSize;
            ZkglCore::Free(array, kByteArrayHeaderSize + static_cast<int>(LoadLE32(array)));
        }
        String::Release(header->name);
        ZkglCore::Free(header, sizeof(MorphStreamHeader));
    }
    if (morph_) {
        if (std::uint32_t* names = morph_->targetNames.Get()) {
            // names[0] is the count, and the name values start at index 1.
            for (std::uint32_t t = 0; t < names[0]; ++t) {
                AssetName name = morph_->GetTargetName(t);
                AssetName::Release(name);
            }
            ZkglCore::Free(names, NameArrayBytes(names[0]));
        }
        AssetName::Release(morph_->name);
        ZkglCore::Free(morph_, static_cast<int>(morphSize_));
    }
    for (Target* target : targets_) {
        AssetName::Release(target->name);
        delete target;
    }
    AssetName::Release(name_);
}

int MorphBuilder::SetName(AssetName name)
{
    AssetName::Assign(name_, name);
    return ZkglCore::kResultOk;
}

int MorphBuilder::BeginTarget(AssetName name)
{
    // The compiled morph counts its targets in a byte.
    if (targetOpen_ || targetCount_ >= static_cast<std::int32_t>(Morph::kMaxTargets)) return ZkglCore::kResultFailed;
    Target* target = new Target;
    // A null from new and a failed Add are both out of memory. The target is deleted, which does
    // nothing for null, so nothing leaks.
    if (!target || !targets_.Add(target)) {
        delete target;
        return ZkglCore::kResultOutOfMemory;
    }
    AssetName::Assign(target->name, name);
    ++targetCount_;
    targetOpen_ = 1;
    return ZkglCore::kResultOk;
}

int MorphBuilder::EndTarget()
{
    if (!targetOpen_) return ZkglCore::kResultFailed;
    targetOpen_ = 0;
    return ZkglCore::kResultOk;
}

int MorphBuilder::AddStream(const char* name, const void* data, std::uint32_t byteSize, const char* format,
                            const Quantisation* quantisation)
{
    // A target must be open. Null data is accepted only with a zero byte size.
    if (!targetOpen_ || !name || !format || (!data && byteSize)) return ZkglCore::kResultFailed;
    Stream stream{name, static_cast<const std::uint8_t*>(data), byteSize, 0, 0, 0, 1.0f, 0.0f, kMorphUnquantised, {}};
    bool floating = true;
    // The format is read up to kFormatLength characters or a NUL. Each 'f', 'c' or 'i' adds a
    // 4-byte component, and 'c' or 'i' marks the stream as non-float.
    for (int i = 0; i < MorphStreamHeader::kFormatLength && format[i]; ++i) {
        const char c = format[i];
        if (c == 'f' || c == 'c' || c == 'i') stream.sourceElementSize += 4;
        if (c == 'c' || c == 'i') floating = false;
        stream.format[i] = c;
    }
    // Quantisation is taken only for all-float formats, or when it asks for unquantised; otherwise
    // the stream stays unquantised. A kind with width 0 fails the call.
    if (quantisation && (floating || quantisation->kind == kMorphUnquantised)) {
        if (MorphValueWidth(quantisation->kind) == 0) return ZkglCore::kResultFailed;
        stream.scale = quantisation->scale;
        stream.bias = quantisation->bias;
        stream.kind = quantisation->kind;
    }
    // Stored values are 1 byte (8-bit), 2 bytes (16-bit) or 4 bytes a component.
    const std::uint32_t divisor = 4 / static_cast<std::uint32_t>(MorphValueWidth(stream.kind));
    stream.storedElementSize = stream.sourceElementSize / divisor;
    stream.storedByteSize = byteSize / divisor;
    // The stream goes to the last target begun, which is the open one.
    return targets_[targetCount_ - 1]->streams.Add(stream) ? ZkglCore::kResultOk : ZkglCore::kResultOutOfMemory;
}

int MorphBuilder::Build(Morph** morph)
{
    *morph = nullptr;
    // *morph stays null on every failure. Results below 1 from Compile or Register are returned
    // unchanged.
    if (morph_) return kResultAlreadyBuilt;
    ZkglCore::Runtime* runtime = ZkglCore::GetRuntime();
    if (!runtime) return kResultNoRuntime;

    ZkglCore::BuiltBlock build(*runtime);
    const int compiled = Compile(build.Builder());
    if (compiled < 1) return compiled;
    void* block;
    const int registered = build.Register(0, &block);
    if (registered < 1) return registered;
    Morph* found;
    if (FindMorph(block, &found) != ZkglCore::kResultOk) {
        // A registered block that holds no morph is discarded, not kept.
        build.Discard(block);
        return ZkglCore::kResultFailed;
    }
    found->built = 1;
    found->SetBlock(block);
    *morph = found;
    return ZkglCore::kResultOk;
}

int MorphBuilder::Compile(ZkglCore::QfmBuilder& builder)
{
    // Compile runs at most once, because morph_ is set early, and never while a target is open.
    if (targetOpen_ || morph_) return ZkglCore::kResultFailed;
    ZkglCore::GrowableArray<const char*> names;
    if (!GatherNames(names)) return ZkglCore::kResultOutOfMemory;
    // A header holds the entries of at most 256 streams.
    for (const char* name : names) {
        std::uint32_t entries = 0;
        for (const Target* target : targets_) {
            for (const Stream& stream : target->streams) entries += std::strcmp(stream.name, name) == 0 ? 1 : 0;
        }
        if (entries > MorphStreamHeader::kMaxEntries) return ZkglCore::kResultFailed;
    }

    const auto headers = static_cast<std::uint32_t>(names.Count());
    const auto targets = static_cast<std::uint32_t>(targetCount_);
    morphSize_ = static_cast<std::uint32_t>(Morph::ByteSize(headers));
    morph_ = static_cast<Morph*>(AllocateZeroed(static_cast<int>(morphSize_)));
    if (!morph_) return ZkglCore::kResultOutOfMemory;
    AssetName::Assign(morph_->name, name_);
    ZkglCore::StampCompileTime(morph_->compiled);
    morph_->headerCount = headers;
    auto* targetNames = static_cast<std::uint32_t*>(AllocateZeroed(NameArrayBytes(targets)));
    // On this failure morph_ stays allocated; the destructor frees it, and a later Compile fails.
    if (!targetNames) return ZkglCore::kResultOutOfMemory;
    targetNames[0] = targets;
    morph_->targetNames = targetNames;

    const int section = builder.AddSection(2, 1);
    const ScopedString morphType("Morph");
    builder.AddInstance(section, morphType.Get(), morph_);
    builder.AddEntry(morphType.Get(), name_, morph_);
    builder.AddInstance(section, ScopedString("MorphTargetNameArray").Get(), targetNames);
    return CompileHeaders(builder, section, headers);
}

// Distinct names in first-seen order, walking targets and then their streams; duplicates are
// detected with strcmp.
bool MorphBuilder::GatherNames(ZkglCore::GrowableArray<const char*>& names) const
{
    for (const Target* target : targets_) {
        for (const Stream& stream : target->streams) {
            bool seen = false;
            for (const char* name : names) seen = seen || std::strcmp(name, stream.name) == 0;
            if (!seen && !names.Add(stream.name)) return false;
        }
    }
    return true;
}

int MorphBuilder::CompileHeaders(ZkglCore::QfmBuilder& builder, int section, std::uint32_t headers)
{
    const ScopedString headerType("MorphStreamHeader");
    for (std::uint32_t h = 0; h < headers; ++h) {
        // Zeroed headers start with a null name and entryCount 0; HeaderFor relies on the null
        // name to claim a free header.
        auto* header = static_cast<MorphStreamHeader*>(AllocateZeroed(sizeof(MorphStreamHeader)));
        // Each header is in headers_ before any later failure, so the destructor frees it.
        if (!header || !headers_.Add(header)) {
            if (header) ZkglCore::Free(header, sizeof(MorphStreamHeader));
            return ZkglCore::kResultOutOfMemory;
        }
        morph_->SetHeader(h, header);
        builder.AddInstance(section, headerType.Get(), header);
    }
    for (std::uint32_t t = 0; t < static_cast<std::uint32_t>(targets_.Count()); ++t) {
        const Target& target = *targets_[static_cast<int>(t)];
        AssetName name = AssetName();
        AssetName::Assign(name, target.name);
        // Target t's name copy goes to slot t + 1 and is released by the destructor.
        morph_->targetNames.Get()[1 + t] = name.Value();
        for (const Stream& stream : target.streams) {
            MorphStreamHeader& header = *HeaderFor(stream);
            header.byteSize += stream.storedByteSize;
            // The header's kind is the first entry's kind, while byteSize adds each stream's own
            // stored size.
            if (header.entryCount == 0) header.kind = static_cast<std::uint8_t>(stream.kind);
            // The entry records target index t, which FillColumns uses to find that target's
            // streams.
            header.entries[header.entryCount++] = MorphTargetEntry{stream.scale, stream.bias, t};
        }
    }
    for (MorphStreamHeader* header : headers_) {
        const int stored = StoreValues(builder, section, *header);
        if (stored < 1) return stored;
    }
    return ZkglCore::kResultOk;
}

MorphStreamHeader* MorphBuilder::HeaderFor(const Stream& stream) const
{
    // Headers take their names in first-seen order, so every name finds one.
    for (MorphStreamHeader* header : headers_) {
        if (header->name.IsNull()) {
            header->name = String::Intern(stream.name);
            MemCopy(header->format, stream.format, MorphStreamHeader::kFormatLength);
            return header;
        }
        if (std::strcmp(header->name.Text(), stream.name) == 0) return header;
    }
    return nullptr;
}

int MorphBuilder::StoreValues(ZkglCore::QfmBuilder& builder, int section, MorphStreamHeader& header)
{
    const int width = MorphValueWidth(header.kind);
    // Rounds up to whole values. For example, byteSize 7 at width 2 gives 4 values in 8 bytes, and
    // the last byte stays 0.
    const std::uint32_t count = (header.byteSize + static_cast<std::uint32_t>(width) - 1) / static_cast<std::uint32_t>(width);
    if (count == 0) return ZkglCore::kResultOk;
    // Room for whole values: a byte size that is not a multiple of the width ends in zeros.
    const int bytes = static_cast<int>(count) * width;
    auto* values = static_cast<std::uint8_t*>(AllocateZeroed(bytes));
    if (!values) return ZkglCore::kResultOutOfMemory;
    FillColumns(header, values, header.byteSize);

    // This first call, with null outputs, only measures the coded size; the call under coding
    // writes the coded data.
    const RunLengthSize coded = EncodeRunLength(values, count, width, nullptr, nullptr);
    // Run-length coding is kept only when the coded values plus control bytes are smaller than the
    // raw bytes. For example, 100 raw bytes at width 2 coded as 20 values and 30 controls take 70
    // bytes, so coding is used.
    const bool coding = std::uint64_t(coded.values) * width + coded.controls < header.byteSize;
    const std::uint32_t stored = coding ? coded.values : count;
    auto* record = static_cast<std::uint8_t*>(AllocateZeroed(kMorphDataHeaderSize + static_cast<int>(stored) * width));
    std::uint8_t* controls = nullptr;
    // Control bytes are allocated only when coding is used. If that allocation fails, the record
    // is freed as well and the call reports out of memory.
    if (record && coding) {
        controls = static_cast<std::uint8_t*>(AllocateZeroed(kByteArrayHeaderSize + static_cast<int>(coded.controls)));
        if (!controls) {
            ZkglCore::Free(record, kMorphDataHeaderSize + static_cast<int>(stored) * width);
            record = nullptr;
        }
    }
    if (!record) {
        ZkglCore::Free(values, bytes);
        return ZkglCore::kResultOutOfMemory;
    }
    StoreValueCounts(record, header.kind, stored);
    if (coding) {
        StoreLE32(controls, coded.controls);
        EncodeRunLength(values, count, width, controls + kByteArrayHeaderSize, record + kMorphDataHeaderSize);
        // From here on, byteSize counts the coded value bytes rather than the raw ones.
        header.byteSize = coded.values * static_cast<std::uint32_t>(width);
        header.controls = controls + kByteArrayHeaderSize;
    } else {
        MemCopy(record + kMorphDataHeaderSize, values, static_cast<std::size_t>(bytes));
    }
    ZkglCore::Free(values, bytes);
    header.values = record + kMorphDataHeaderSize;
    builder.AddInstance(section, ScopedString("MorphData").Get(), record);
    if (coding) builder.AddInstance(section, ScopedString("ByteArray").Get(), controls);
    return ZkglCore::kResultOk;
}

// Values are interleaved by element: element i of entry k lies at (i * entries + k) *
// storedElementSize. For example, with 3 entries and 6-byte elements, element 2 of entry 1 starts
// at byte 42.
void MorphBuilder::FillColumns(const MorphStreamHeader& header, std::uint8_t* values, std::uint32_t size) const
{
    const std::uint32_t entries = header.entryCount;
    for (std::uint32_t k = 0; k < entries; ++k) {
        const Target& target = *targets_[static_cast<int>(header.entries[k].target)];
        for (const Stream& stream : target.streams) {
            // Every stream of the header's name in the target writes into the same column k.
            if (std::strcmp(stream.name, header.name.Text()) != 0 || stream.sourceElementSize == 0) continue;
            // A trailing partial element of the source is ignored.
            const std::uint32_t elements = stream.sourceByteSize / stream.sourceElementSize;
            const std::uint32_t components = stream.sourceElementSize / 4;
            for (std::uint32_t i = 0; i < elements; ++i) {
                const std::uint64_t at = (std::uint64_t(i) * entries + k) * stream.storedElementSize;
                // Streams of one name with fewer or smaller elements than
                // the header's size assumes must not write past it.
                if (at + stream.storedElementSize > size) continue;
                const std::uint8_t* from = stream.data + std::uint64_t(i) * stream.sourceElementSize;
                std::uint8_t* to = values + at;
                if (stream.kind == kMorphUnquantised) {
                    // When unquantised, the divisor is 1, so the stored element has the same size
                    // as the source element.
                    MemCopy(to, from, stream.sourceElementSize);
                    continue;
                }
                const float range = stream.kind == kMorph16Bit ? 65535.0f : 255.0f;
                for (std::uint32_t c = 0; c < components; ++c) {
                    float x;
                    std::memcpy(&x, from + 4 * c, 4);
                    // Each value is (bias + x) / scale * range, truncated toward zero, with only
                    // its low 16 or 8 bits kept. For example, x = 0.5, bias 0, scale 1 at 8-bit
                    // gives 127.5, which stores as 127.
                    const std::uint32_t q = TruncatedBits((stream.bias + x) / stream.scale * range);
                    if (stream.kind == kMorph16Bit) {
                        StoreLE16(to + 2 * c, static_cast<std::uint16_t>(q));
                    } else {
                        to[c] = static_cast<std::uint8_t>(q);
                    }
                }
            }
        }
    }
}

} // namespace ZkglRend
