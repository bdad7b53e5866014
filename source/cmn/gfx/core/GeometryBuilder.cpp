// The geometry builder: collecting streams and sections, compiling each
// section through its render method's vertex format, and writing the
// geometry, materials, slots and stream headers of the block (the buffer
// records in GeometryBuffers.cpp).
#include "cmn/gfx/core/GeometryBuilder.h"

#include "cmn/gfx/core/Allocation.h"
#include "cmn/gfx/core/BuiltBlock.h"
#include "cmn/gfx/core/ConsoleBufferRecords.h"
#include "cmn/gfx/core/QfmBuilder.h"
#include "cmn/gfx/core/QfmLayout.h"
#include "cmn/gfx/core/RMSType.h"
#include "cmn/gfx/core/RenderMethod.h"
#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/Runtime.h"
#include "cmn/gfx/core/ScopedString.h"
#include "cmn/gfx/core/VertexFormat.h"

#include "cmn/core/MemHelpers.h"

#include <cstring>
#include <string>

namespace ZkglRend {

using ZkglCore::AssetName;
using ZkglCore::ScopedString;
using ZkglCore::String;

namespace {

// Compared with an input variable's kind in WriteSlots: only inputs of this kind have their
// asset's text matched against the section's variables.
constexpr std::int32_t kTextureInput = 3;

// True only when both sides are non-null and their texts are equal, so a null String never matches
// anything, not even a null text.
bool TextIs(String string, const char* text)
{
    return !string.IsNull() && text && std::strcmp(string.Text(), text) == 0;
}

// A parameter type whose elements are as wide as the attribute's.
bool FitsAttribute(const BaseRMSType* type, const VertexAttribute& attribute)
{
    // For example, a 4-byte parameter type fits an attribute of element width 4 but not one of
    // width 2; BindInputs then leaves the input without data, and SizeOutputs skips the candidate
    // variable.
    return ElementSizeOf(type) == static_cast<std::uint32_t>(attribute.GetElementWidth());
}

// Whether a variable's slot holds a pointer rather than its value.
bool SlotHoldsPointer(const BaseRenderMethodPlatformVariable& variable, std::uint32_t methodPlatform)
{
    // A count-1 value of at most 4 bytes stays in its slot, as in SectionBuffers::Constant.
    // Streams, arrays and wider values get a pointer, and so do PS2 constants when the method's
    // platform is the PS2.
    const std::int32_t kind = variable.GetKind();
    return kind == BaseRenderMethodPlatformVariable::kVertexStream || kind == BaseRenderMethodPlatformVariable::kIndexStream ||
           variable.GetFixedCount() != 1 || ElementSizeOf(variable.GetParameterType()) > 4 ||
           (kind == BaseRenderMethodPlatformVariable::kPS2Constant && methodPlatform == PS2RMSType::kPlatform);
}

} // namespace

// Formats are released before Destroy because their output buffers come from SizeOutputs. The
// logged blocks are freed last, after the geometry's names, since the geometry, materials and
// records above live in them.
GeometryBuilder::~GeometryBuilder()
{
    if (geometry_) geometry_->ReleaseNames();
    for (Section* section : sections_) {
        if (section->format) {
            ReleaseOutputs(*section->format);
            section->format->Destroy(section->format);
        }
        for (Variable& variable : section->variables) AssetName::Release(variable.value);
        delete section;
    }
    for (StreamHeaderArray* array : headerArrays_) delete array;
    for (const String name : ownedNames_) String::Release(name);
    for (const Logged& logged : log_) ZkglCore::Free(logged.block, logged.size);
    AssetName::Release(name_);
}

int GeometryBuilder::SetName(int& result, AssetName name)
{
    // Assign replaces any name held before; this call always succeeds.
    AssetName::Assign(name_, name);
    return result = ZkglCore::kResultOk;
}

int GeometryBuilder::AddStream(int& result, const char* name, const void* data, std::uint32_t byteSize,
                               std::uint32_t flags)
{
    // The stream keeps the caller's pointers; BindInputs later hands stream->data to the format,
    // and FindStream compares the name by text.
    return result = streams_.Add(Stream{name, data, byteSize, flags}) ? ZkglCore::kResultOk : ZkglCore::kResultOutOfMemory;
}

int GeometryBuilder::BeginRenderMethod(int& result, const RenderMethod* method)
{
    // Sections do not nest: a second BeginRenderMethod before EndRenderMethod fails, as does a
    // null method.
    if (!method || openMethod_) return result = ZkglCore::kResultFailed;
    Section* section = new Section;
    // On either failure the section is deleted, so sections_ holds only sections that were added.
    if (!section || !sections_.Add(section)) {
        delete section;
        return result = ZkglCore::kResultOutOfMemory;
    }
    section->method = method;
    openMethod_ = method;
    // Inputs, index arrays and variables go to this section until the next BeginRenderMethod;
    // EndRenderMethod does not reset currentSection_.
    currentSection_ = sections_.Count() - 1;
    return result = ZkglCore::kResultOk;
}

int GeometryBuilder::EndRenderMethod(int& result)
{
    if (!openMethod_) return result = ZkglCore::kResultFailed;
    openMethod_ = nullptr;
    return result = ZkglCore::kResultOk;
}

int GeometryBuilder::AddInput(int& result, const char* name, const void* data, std::uint32_t byteSize)
{
    // Fails while currentSection_ is negative, i.e. before any section was begun.
    if (currentSection_ < 0) return result = ZkglCore::kResultFailed;
    const bool added = sections_[currentSection_]->inputs.Add(Input{name, data, byteSize});
    return result = added ? ZkglCore::kResultOk : ZkglCore::kResultOutOfMemory;
}

int GeometryBuilder::AddIndexArray(int& result, const char* name, const void* data, std::uint32_t byteSize)
{
    if (currentSection_ < 0) return result = ZkglCore::kResultFailed;
    Section& section = *sections_[currentSection_];
    // Index arrays count 4-byte words, dropping any remainder: 10 bytes give 2 words. Every index
    // array of a section must have the same count, and a negative indexWords means none was added
    // yet.
    const auto words = static_cast<std::int32_t>(byteSize / 4);
    if (section.indexWords >= 0 && section.indexWords != words) return result = ZkglCore::kResultFailed;
    if (AddInput(result, name, data, byteSize) != ZkglCore::kResultOk) return result;
    // Set only after the input was added, so a failed add leaves the section's count as it was.
    section.indexWords = words;
    return result;
}

int GeometryBuilder::SetVariable(int& result, const char* name, const char* value)
{
    if (currentSection_ < 0) return result = ZkglCore::kResultFailed;
    Section& section = *sections_[currentSection_];
    // A name already present keeps its entry, and its value is rewritten only when the text
    // differs.
    for (Variable& variable : section.variables) {
        if (std::strcmp(variable.name, name) != 0) continue;
        if (!TextIs(variable.value.AsString(), value)) AssetName::SetText(variable.value, value);
        return result = ZkglCore::kResultOk;
    }
    // On a failed add the new value's reference is released, so nothing is kept for a variable
    // that was not stored.
    Variable variable{name, AssetName()};
    AssetName::SetText(variable.value, value);
    if (!section.variables.Add(variable)) {
        AssetName::Release(variable.value);
        return result = ZkglCore::kResultOutOfMemory;
    }
    return result = ZkglCore::kResultOk;
}

int GeometryBuilder::SetBoundingInfo(int& result, const BoundingInfo& info)
{
    // WriteGeometry copies these bounds into the block only when hasBounds_ is set.
    bounds_ = info;
    hasBounds_ = 1;
    return result = ZkglCore::kResultOk;
}

int GeometryBuilder::Build(int& result, Geometry** geometry)
{
    *geometry = nullptr;
    // geometry_ is set by WriteGeometry, so a builder builds once.
    if (geometry_) return result = kResultAlreadyBuilt;
    ZkglCore::Runtime* runtime = ZkglCore::GetRuntime();
    if (!runtime) return result = kResultNoRuntime;

    ZkglCore::BuiltBlock build(*runtime);
    int compiled;
    // On failure the compile's own result code is returned.
    if (Compile(compiled, 1, build.Builder()) < 1) return result = compiled;
    void* block;
    const int registered = build.Register(1, &block);
    if (registered < 1) return result = registered;
    Geometry* found;
    // The registered block must contain the geometry record; if none is found, the block is
    // discarded.
    if (FindGeometry(block, &found) != ZkglCore::kResultOk) {
        build.Discard(block);
        return result = ZkglCore::kResultFailed;
    }
    found->location = Geometry::kLocationBuilt;
    found->SetBlock(block);
    *geometry = found;
    return result = ZkglCore::kResultOk;
}

int GeometryBuilder::Compile(int& result, std::uint32_t platform, ZkglCore::QfmBuilder& builder)
{
    // geometry_ is set by an earlier compile, so a second compile fails.
    if (geometry_) return result = ZkglCore::kResultFailed;
    // Log and the buffer writers set the flag on any failed allocation, so a compile that
    // otherwise succeeds still reports kResultOutOfMemory.
    outOfMemory_ = false;
    const int compiled = CompileSections(platform);
    if (compiled < 1) return result = compiled;
    const int written = WriteGeometry(builder, platform);
    if (written < 1) return result = written;
    return result = outOfMemory_ ? ZkglCore::kResultOutOfMemory : ZkglCore::kResultOk;
}

int GeometryBuilder::CompileSections(std::uint32_t platform)
{
    const int count = sections_.Count();
    // One zeroed Material per section. With no sections, Log(0) returns null without flagging out
    // of memory, which is why count is tested.
    materials_ = static_cast<Material*>(Log(count * static_cast<int>(sizeof(Material))));
    if (count && !materials_) return ZkglCore::kResultOutOfMemory;
    for (int s = 0; s < count; ++s) {
        // Stops at the first section that fails and returns its result.
        const int compiled = CompileSection(*sections_[s], materials_[s], platform);
        if (compiled < 1) return compiled;
    }
    return ZkglCore::kResultOk;
}

int GeometryBuilder::CompileSection(Section& section, Material& material, std::uint32_t platform)
{
    // A compile that failed before leaves its instance and batches behind.
    if (section.format) {
        ReleaseOutputs(*section.format);
        section.format->Destroy(section.format);
        section.format = nullptr;
    }
    // The batch records live in logged memory; clearing drops only the pointers, and the
    // destructor frees the memory.
    section.batches.Clear();
    section.outputCount = 0;

    const RenderMethod& method = *section.method;
    const String formatName = method.GetVertexFormatName();
    // The format is looked up by the method's format name and the platform; a method without one
    // fails.
    const VertexFormat* registered = formatName.IsNull() ? nullptr : FindVertexFormat(formatName.Text(), platform);
    if (!registered) return ZkglCore::kResultFailed;
    VertexFormat* format = registered->Create();
    if (!format) return ZkglCore::kResultOutOfMemory;
    section.format = format;
    // The format's quantisation context is this section's Material, so a section's settings land
    // in its own material.
    format->SetQuantisationContext(&material);
    int result = format->AcceptsRenderMethod(method);
    // An early return leaves section.format set; the next compile or the destructor releases it.
    if (result < 1) return result;

    BindInputs(section);
    result = SizeOutputs(section);
    if (result >= 1) result = format->Reset();
    if (result >= 1) {
        // The corner count is the section's index word count, or 0 when no index array was added.
        format->SetCornerCount(section.indexWords > 0 ? section.indexWords : 0);
        // The same filter as CollectBatch, so each batch holds outputCount records in
        // platform-variable order.
        for (std::uint32_t v = 0; v < method.GetPlatformVariableCount(); ++v) {
            const BaseRenderMethodPlatformVariable* variable = method.GetPlatformVariable(v);
            if (OutputOf(section, variable) && variable->GetHasOutput()) ++section.outputCount;
        }
        while (result >= 1 && format->CompileBatch()) result = CollectBatch(section);
        if (result >= 1 && format->GetFault() != 0) result = format->GetFault();
    }
    // Reached on success too: the batches hold their own copies, so the format's output buffers
    // are no longer needed.
    ReleaseOutputs(*format);
    return result;
}

void GeometryBuilder::BindInputs(Section& section)
{
    const RenderMethod& method = *section.method;
    // Each input attribute is bound to the first input variable whose parameter type name and
    // stream name match its own; an attribute without a match keeps no data.
    for (VertexAttribute* attribute = section.format->GetFirstInput(); attribute; attribute = attribute->GetNextAdded()) {
        const RenderMethodInputVariable* variable = nullptr;
        for (std::uint32_t i = 0; i < method.GetInputVariableCount() && !variable; ++i) {
            const RenderMethodInputVariable* candidate = method.GetInputVariable(i);
            if (TextIs(candidate->GetParameterTypeName(), attribute->GetTypeName()) &&
                TextIs(candidate->GetStreamReference().GetStreamName(), attribute->GetName())) {
                variable = candidate;
            }
        }
        if (!variable) continue;
        attribute->SetBoundVariable(variable);
        attribute->SetParameterType(variable->GetParameterType());
        // Elements of another width than the format reads are left unbound.
        if (!FitsAttribute(variable->GetParameterType(), *attribute)) continue;
        const std::uint32_t size = ElementSizeOf(variable->GetParameterType());
        // Non-vertex inputs read the section's own inputs (AddInput, AddIndexArray); vertex inputs
        // read the builder's streams. The count is byteSize over element size, e.g. 12 bytes of
        // 4-byte elements give 3.
        if (attribute->GetKind() != kVertexInput) {
            const Input* input = nullptr;
            for (const Input& candidate : section.inputs) {
                if (!input && std::strcmp(candidate.name, attribute->GetName()) == 0) input = &candidate;
            }
            if (!input) break;
            attribute->SetData(const_cast<void*>(input->data), input->byteSize / size, 0);
            continue;
        }
        const Stream* stream = FindStream(attribute->GetName());
        if (!stream) continue;
        attribute->SetData(const_cast<void*>(stream->data), stream->byteSize / size, 0);
        attribute->SetStreamFlags(stream->flags);
        // A stream with the updatable flag is marked indexed.
        attribute->SetIndexed((stream->flags & kUpdatableStream) != 0);
    }
}

int GeometryBuilder::SizeOutputs(Section& section)
{
    const RenderMethod& method = *section.method;
    // Each output attribute takes the first platform variable matching its type name, output name
    // and element width.
    for (VertexAttribute* attribute = section.format->GetFirstOutput(); attribute; attribute = attribute->GetNextAdded()) {
        const BaseRenderMethodPlatformVariable* variable = nullptr;
        for (std::uint32_t i = 0; i < method.GetPlatformVariableCount() && !variable; ++i) {
            const BaseRenderMethodPlatformVariable* candidate = method.GetPlatformVariable(i);
            if (TextIs(candidate->GetParameterTypeName(), attribute->GetTypeName()) &&
                TextIs(candidate->GetOutputName(), attribute->GetName()) &&
                FitsAttribute(candidate->GetParameterType(), *attribute)) {
                variable = candidate;
            }
        }
        if (!variable) continue;
        attribute->SetOutputVariable(variable);
        attribute->SetParameterType(variable->GetParameterType());
        // The count is chosen in order of precedence: the builder default, then the variable's
        // default count, then its fixed count. A default count of 64 and a fixed count of 1 give
        // 1.
        std::int64_t capacity = defaultOutputCapacity_;
        if (variable->GetDefaultCount() > 0) capacity = variable->GetDefaultCount();
        if (variable->GetFixedCount() > 0) capacity = variable->GetFixedCount();
        // A variable without output gets no buffer, and a buffer already large enough is kept for
        // the next compile.
        if (!variable->GetHasOutput() || (attribute->HasData() && attribute->GetCapacity() >= capacity)) continue;
        if (attribute->HasData()) {
            ZkglCore::Free(attribute->GetData(), attribute->GetCapacity() * attribute->GetElementWidth());
            attribute->ReleaseMaps();
        }
        attribute->SetData(nullptr, 0, 0);
        const std::int64_t bytes = capacity * attribute->GetElementWidth();
        // Sizes above INT32_MAX are refused as out of memory, as is a failed allocation; the new
        // buffer is zeroed and 16-byte aligned.
        void* buffer = bytes <= INT32_MAX ? ZkglCore::Allocate(static_cast<int>(bytes), 16, 0, 0) : nullptr;
        if (!buffer) return ZkglCore::kResultOutOfMemory;
        MemZero(buffer, static_cast<std::size_t>(bytes));
        attribute->SetData(buffer, 0, static_cast<std::int32_t>(capacity));
    }
    return ZkglCore::kResultOk;
}

int GeometryBuilder::CollectBatch(Section& section)
{
    // One array of outputCount records per batch, in logged memory; section.batches points at it
    // until the destructor frees the log.
    auto* records = static_cast<OutputRecord*>(Log(static_cast<int>(section.outputCount * sizeof(OutputRecord))));
    if (section.outputCount && !records) return ZkglCore::kResultOutOfMemory;
    const RenderMethod& method = *section.method;
    std::uint32_t k = 0;
    for (std::uint32_t v = 0; v < method.GetPlatformVariableCount(); ++v) {
        const BaseRenderMethodPlatformVariable* variable = method.GetPlatformVariable(v);
        VertexAttribute* output = OutputOf(section, variable);
        if (!output || !variable->GetHasOutput()) continue;
        OutputRecord& record = records[k++];
        record.variable = variable;
        record.elementCount = output->GetUsedCount();
        // The GameCube index kind is set later, in AssignGameCubeIndexKinds, only for that
        // platform.
        record.elementKind = kGcNoIndices;
        // The used count times the element width; zero bytes gives null data, which is not a
        // failure.
        const int bytes = static_cast<int>(record.elementCount) * output->GetElementWidth();
        record.data = static_cast<std::uint8_t*>(Log(bytes));
        if (bytes && !record.data) return ZkglCore::kResultOutOfMemory;
        if (bytes) MemCopy(record.data, output->GetData(), static_cast<std::size_t>(bytes));
        // The maps are copied into a linked list in the same order, each pointing back at its
        // record. The remap is cut to the element count: 10 elements and a remap of 16 keep 10
        // entries.
        IndexMap** link = &record.maps;
        for (const IndexMap* map = output->GetFirstMap(); map; map = map->next) {
            auto* copy = static_cast<IndexMap*>(Log(sizeof(IndexMap)));
            const int entries = static_cast<int>(record.elementCount) < map->remapCount ? static_cast<int>(record.elementCount)
                                                                                        : map->remapCount;
            auto* remap = static_cast<std::uint16_t*>(Log(entries * 2));
            if (!copy || (entries && !remap)) return ZkglCore::kResultOutOfMemory;
            *copy = *map;
            if (entries) MemCopy(remap, map->remap, static_cast<std::size_t>(entries) * 2);
            copy->record = &record;
            copy->remap = remap;
            copy->remapCount = entries;
            copy->next = nullptr;
            *link = copy;
            link = &copy->next;
        }
    }
    return section.batches.Add(records) ? ZkglCore::kResultOk : ZkglCore::kResultOutOfMemory;
}

void GeometryBuilder::ReleaseOutputs(VertexFormat& format)
{
    for (VertexAttribute* output = format.GetFirstOutput(); output; output = output->GetNextAdded()) {
        // Freed with the same size SizeOutputs allocated, its capacity times the element width;
        // the maps are released too.
        if (output->HasData()) ZkglCore::Free(output->GetData(), output->GetCapacity() * output->GetElementWidth());
        output->SetData(nullptr, 0, 0);
        output->ReleaseMaps();
    }
}

const GeometryBuilder::Stream* GeometryBuilder::FindStream(const char* name) const
{
    for (const Stream& stream : streams_) {
        // A null name never matches; among streams of equal name the first one added wins.
        if (name && std::strcmp(stream.name, name) == 0) return &stream;
    }
    return nullptr;
}

VertexAttribute* GeometryBuilder::OutputOf(const Section& section, const BaseRenderMethodPlatformVariable* variable) const
{
    for (VertexAttribute* output = section.format->GetFirstOutput(); output; output = output->GetNextAdded()) {
        if (output->GetOutputVariable() == variable) return output;
    }
    return nullptr;
}

GeometryBuilder::OutputRecord* GeometryBuilder::RecordFor(const Section& section, OutputRecord* batch,
                                                          std::uint32_t& next,
                                                          const BaseRenderMethodPlatformVariable* variable) const
{
    // Walks a batch in step with the platform variables: next advances only on a match, so a
    // variable without a record gets null and consumes nothing. Callers must visit variables in
    // method order, as CollectBatch filled them.
    if (!batch || next >= section.outputCount || batch[next].variable != variable) return nullptr;
    return &batch[next++];
}

int GeometryBuilder::WriteGeometry(ZkglCore::QfmBuilder& builder, std::uint32_t platform)
{
    // The main and constant sections come first; the buffer section is added only after all slots
    // are written.
    const int main = builder.AddSection(1, 1);
    const int constants = builder.AddSection(1, 1);

    auto* geometry = static_cast<Geometry*>(Log(sizeof(Geometry)));
    // This and the bounds failure report kResultFailed, though Log has already flagged out of
    // memory.
    if (!geometry) return ZkglCore::kResultFailed;
    geometry->typeName = String::Copy(*ZkglCore::TypeName<Geometry>());
    ZkglCore::StampCompileTime(geometry->compiled);
    const ScopedString pointer("ptr");
    const ScopedString accessor(kGeometryVariableAccessorName);
    builder.AddImport(pointer.Get(), AssetName::FromValue(accessor.Get().Handle()), &geometry->variableAccessor);
    AssetName::Assign(geometry->name, name_);
    geometry->minusOne = -1;
    // Set before the rest is written, so even a failed write blocks later compiles and builds.
    geometry_ = geometry;

    const ScopedString geometryType("Geometry");
    builder.AddInstance(main, geometryType.Get(), geometry);
    builder.AddEntry(geometryType.Get(), name_, geometry);
    geometry->materialCount = static_cast<std::uint32_t>(sections_.Count());
    geometry->materials = materials_;
    // The block's records live in library memory: the builder itself may
    // lie anywhere, on a stack above 4 GB too.
    if (hasBounds_) {
        auto* bounds = static_cast<BoundingInfo*>(Log(sizeof(BoundingInfo)));
        if (!bounds) return ZkglCore::kResultFailed;
        *bounds = bounds_;
        geometry->bounds = bounds;
        builder.AddInstance(main, ScopedString("BoundingInfo").Get(), bounds);
    }

    const ScopedString materialType("Material");
    for (int s = 0; s < sections_.Count(); ++s) {
        const String methodName = sections_[s]->method->GetName();
        // The runtime import is named after the method: "Skin" gives "gSkin_RMRuntime", and a
        // method without a name gives "g_RMRuntime".
        const std::string runtime = std::string("g") + (methodName.IsNull() ? "" : methodName.Text()) + "_RMRuntime";
        const ScopedString runtimeName(runtime.c_str());
        builder.AddImport(pointer.Get(), AssetName::FromValue(runtimeName.Get().Handle()), &materials_[s].runtime);
        builder.AddInstance(main, materialType.Get(), &materials_[s]);
    }
    // The index kinds are set before the buffers are written, since GCBuffers records them and
    // sizes display lists by them.
    if (platform == GCRMSType::kPlatform) AssignGameCubeIndexKinds();
    // Slots come before buffers: WriteBuffers skips a section whose slots are null, and writes the
    // output slot values and buffer-set pointer into them.
    for (int s = 0; s < sections_.Count(); ++s) WriteSlots(builder, main, *sections_[s], materials_[s]);
    const BlockSections target{builder, main, constants, builder.AddSection(3, 1)};
    // The PC buffer set names the latest index buffer, which carries across sections within one
    // compile but not from an earlier compile.
    lastIndexBuffer_ = nullptr;
    for (Section* section : sections_) {
        const int written = WriteBuffers(target, *section);
        if (written < 1) return written;
    }
    // Stream headers come last because they copy each record's slotValue set by the buffer
    // writers.
    for (int s = 0; s < sections_.Count(); ++s) {
        WriteStreamHeaders(builder, main, target.buffers, *sections_[s], materials_[s]);
    }
    return ZkglCore::kResultOk;
}

void GeometryBuilder::AssignGameCubeIndexKinds()
{
    for (Section* section : sections_) {
        for (OutputRecord* batch : section->batches) {
            for (std::uint32_t k = 0; k < section->outputCount; ++k) {
                OutputRecord& record = batch[k];
                const std::uint32_t size = ElementSizeOf(record.variable->GetParameterType());
                const bool index = record.variable->GetKind() == BaseRenderMethodPlatformVariable::kIndexStream;
                // Index streams of 2-byte elements get the 16-bit kind and those of 1-byte
                // elements the 8-bit kind; every other output gets no indices.
                record.elementKind = !index ? kGcNoIndices : size == 2 ? kGcIndex16 : size == 1 ? kGcIndex8 : kGcNoIndices;
            }
        }
    }
}

void GeometryBuilder::WriteSlots(ZkglCore::QfmBuilder& builder, int main, Section& section, Material& material)
{
    const RenderMethod& method = *section.method;
    const std::uint32_t flagged = FlaggedSlots(method);
    // One word per flagged variable, one per section variable, and one more: the word at index
    // flagged holds the buffer-set value. With 3 flagged variables and 2 section variables there
    // are 6 words, and the buffer set sits at index 3.
    const int words = static_cast<int>(flagged) + section.variables.Count() + 1;
    section.slots = static_cast<std::uint32_t*>(Log(words * 4));
    if (!section.slots) return;
    material.slots = section.slots;

    OutputRecord* first = section.batches.Count() ? section.batches[0] : nullptr;
    const ScopedString pointer("ptr");
    const ScopedString word32("i32");
    std::uint32_t next = 0, slot = 0;
    for (std::uint32_t v = 0; v < method.GetPlatformVariableCount(); ++v) {
        const BaseRenderMethodPlatformVariable& variable = *method.GetPlatformVariable(v);
        // Called for unflagged variables too, so next stays aligned with the first batch's
        // records.
        const OutputRecord* record = RecordFor(section, first, next, &variable);
        // Only variables with the slot flag take a word of the slot array.
        if (variable.GetSlotFlag() != 1) continue;
        char elementType[kLongestElementType + 1];
        // A slot holding a pointer is typed ptr, a value is typed by its element type, and a slot
        // with no record or no element type name is typed i32.
        if (record && SlotHoldsPointer(variable, method.GetPlatform())) {
            builder.AddInstance(main, pointer.Get(), &section.slots[slot]);
        } else if (record && ElementTypeOf(variable.GetParameterType(), elementType)) {
            builder.AddInstance(main, ScopedString(elementType).Get(), &section.slots[slot]);
        } else {
            builder.AddInstance(main, word32.Get(), &section.slots[slot]);
        }
        ++slot;
    }
    builder.AddInstance(main, pointer.Get(), &section.slots[flagged]);

    const ScopedString assetType("AssetName");
    for (std::uint32_t i = 0; i < method.GetInputVariableCount(); ++i) {
        const RenderMethodInputVariable& input = *method.GetInputVariable(i);
        char text[256];
        // Only texture-kind inputs whose asset text fits the 256-byte buffer are used; every
        // section variable named by that text has its AssetName value added.
        if (input.GetKind() != kTextureInput ||
            AssetName::GetText(input.GetStreamReference().GetAsset(), text, sizeof text) != ZkglCore::kResultOk) {
            continue;
        }
        for (Variable& variable : section.variables) {
            if (std::strcmp(variable.name, text) == 0) builder.AddInstance(main, assetType.Get(), &variable.value);
        }
    }
}

void GeometryBuilder::WriteStreamHeaders(ZkglCore::QfmBuilder& builder, int main, int buffers, Section& section,
                                         Material& material)
{
    OutputRecord* first = section.batches.Count() ? section.batches[0] : nullptr;
    std::uint32_t headers = 0;
    // Counts the first batch's maps; each later batch's records are read at the same map positions
    // below.
    for (std::uint32_t k = 0; first && k < section.outputCount; ++k) {
        for (const IndexMap* map = first[k].maps; map; map = map->next) ++headers;
    }
    // Only the low 16 bits of the count fit the material's field.
    material.streamHeaderCount = headers & 0xFFFF;
    if (headers == 0) {
        material.streamHeaders = nullptr;
        geometry_->streamNames = nullptr;
        return;
    }

    const int room = streams_.Count();
    // Word 0 counts the names that follow, with room for one handle per builder stream.
    auto* names = static_cast<std::uint32_t*>(Log(room * 4 + 4));
    auto* array = new StreamHeaderArray;
    const auto batches = static_cast<std::uint32_t>(section.batches.Count());
    // On failure the section simply gets no headers, and the compile reports out of memory at its
    // end.
    if (!names || !array || !array->Build(headers, batches) || !headerArrays_.Add(array)) {
        delete array;
        outOfMemory_ = true;
        return;
    }
    geometry_->streamNames = names;
    builder.AddInstance(buffers, ScopedString("StringArray").Get(), names);
    material.streamHeaders = array->GetHeader(0);
    builder.AddInstance(main, ScopedString("StreamHeaderArray").Get(), array->GetBlock());

    const ScopedString remapType("i16");
    std::uint32_t h = 0;
    for (std::uint32_t k = 0; k < section.outputCount; ++k) {
        int position = 0;
        for (const IndexMap* map = first[k].maps; map; map = map->next, ++position) {
            StreamHeader& header = *array->GetHeader(h++);
            const RenderMethodInputVariable* source = map->keyVariable;
            const String streamName = source ? source->GetStreamReference().GetStreamName() : String();
            String::Assign(header.name, streamName);
            header.sourceElementSize = source ? ElementSizeOf(source->GetParameterType()) : 0;
            header.destinationElementSize = ElementSizeOf(first[k].variable->GetParameterType());
            header.destinationElementSize2 = header.destinationElementSize;
            header.packConverter = static_cast<std::uint32_t>(map->packConverter);
            header.unpackConverter = static_cast<std::uint32_t>(map->unpackConverter);

            // Null names are never listed, and a name already in the array is not added twice;
            // each listed copy is kept in ownedNames_ until the destructor.
            bool listed = streamName.IsNull();
            for (std::uint32_t n = 0; n < names[0] && !listed; ++n) listed = names[1 + n] == streamName.Handle();
            if (!listed && names[0] < static_cast<std::uint32_t>(room) && ownedNames_.Add(String::Copy(streamName))) {
                names[1 + names[0]++] = streamName.Handle();
            }
            const Stream* stream = streamName.IsNull() ? nullptr : FindStream(streamName.Text());
            // For example, a 48-byte stream read as 12-byte source elements gives 4, and a zero
            // source size gives 0.
            header.sourceElementCount = stream && header.sourceElementSize ? stream->byteSize / header.sourceElementSize : 0;

            for (std::uint32_t b = 0; b < batches; ++b) {
                const OutputRecord& record = section.batches[static_cast<int>(b)][k];
                const IndexMap* same = record.maps;
                // In each batch, the map at the same position as the first batch's map supplies
                // the destination offset and the remap.
                for (int p = 0; same && p < position; ++p) same = same->next;
                StreamBatchEntry& entry = *header.GetBatch(b);
                entry.elementCount = record.elementCount;
                entry.destination = record.data ? record.data + (same ? same->byteOffset : 0) : nullptr;
                entry.remap = same ? same->remap : nullptr;
                entry.slotValue = record.slotValue;
                // Each remap entry is added as its own i16 instance.
                for (int e = 0; same && e < same->remapCount; ++e) builder.AddInstance(buffers, remapType.Get(), &same->remap[e]);
            }
        }
    }
}

std::uint32_t GeometryBuilder::FlaggedSlots(const RenderMethod& method)
{
    std::uint32_t flagged = 0;
    for (std::uint32_t v = 0; v < method.GetPlatformVariableCount(); ++v) {
        if (method.GetPlatformVariable(v)->GetSlotFlag() == 1) ++flagged;
    }
    return flagged;
}

std::uint32_t GeometryBuilder::SlotAddress(const void* address)
{
    // The raw 32-bit form of the address, as the block stores its pointers.
    return Ptr32<const std::uint8_t>(static_cast<const std::uint8_t*>(address)).Raw();
}

void* GeometryBuilder::Log(int size)
{
    // A size of zero or less returns null without flagging out of memory, so callers test the size
    // before treating null as a failure.
    if (size <= 0) return nullptr;
    void* block = ZkglCore::Allocate(size, 16, 0, 0);
    // Each block is kept in log_ so the destructor frees it; if the log cannot grow, the block is
    // freed at once.
    if (block && !log_.Add(Logged{block, size})) {
        ZkglCore::Free(block, size);
        block = nullptr;
    }
    if (!block) {
        outOfMemory_ = true;
        return nullptr;
    }
    // Blocks start zeroed, so records and fields not written read as zero or null.
    MemZero(block, static_cast<std::size_t>(size));
    return block;
}

} // namespace ZkglRend
