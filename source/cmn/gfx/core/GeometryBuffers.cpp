// The buffer records the geometry builder writes for each section, chosen by
// the platform code of the section's render method: the PC's vertex, index
// and buffer-set records; the Xbox's vertex buffers; the GameCube's vertex
// streams, index kinds and display lists; the PS2's VIF packets in a draw
// buffer block, chained by DMA tags when some vertex output is rewritten
// after compilation. Every record and word is added to the block builder as
// an instance of its type, so the block is fixed up on load like any other.
#include "cmn/gfx/core/GeometryBuilder.h"

#include "cmn/gfx/core/ConsoleBufferRecords.h"
#include "cmn/gfx/core/QfmBuilder.h"
#include "cmn/gfx/core/QfmLayout.h"
#include "cmn/gfx/core/RMSType.h"
#include "cmn/gfx/core/RenderMethod.h"
#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/ScopedString.h"
#include "cmn/gfx/core/VertexFormat.h"

#include "cmn/core/ByteOrder.h"
#include "cmn/core/MemHelpers.h"

#include <cstring>

namespace ZkglRend {

using ZkglCore::ScopedString;
using ZkglCore::String;

namespace {

// VIF words are handed out from blocks of this many.
constexpr int kVifWordsPerBlock = 256;
// What the VIF caches hold when the hardware's state is not known.
constexpr std::uint32_t kVifUnknown = 0xCBCBCBCBu;
constexpr int kVifCacheWords = 8;
// Bit 15 of a PS2 constant's VIF flags: it alternates between two batches.
constexpr std::int32_t kVifEveryOtherBatch = 0x8000;

// The data of zero-size "Align16" markers and of "i8" padding, never
// pointed at.
const std::uint8_t kBufferPadding[4] = {};

} // namespace

class GeometryBuilder::SectionBuffers {
public:
    // One output's element size and element type name.
    struct OutputElements {
        std::uint32_t size;
        String type;  // null when the parameter type names none
    };

    SectionBuffers(GeometryBuilder& owner, const BlockSections& target, Section& section)
        : owner_(owner), builder_(target.builder), main_(target.main), constants_(target.constants),
          buffers_(target.buffers), section_(section)
    {
    }
    virtual ~SectionBuffers() = default;
    SectionBuffers(const SectionBuffers&) = delete;
    SectionBuffers& operator=(const SectionBuffers&) = delete;

    // Before the first batch.
    virtual void Begin() {}
    virtual void Vertex(OutputRecord& record, const OutputElements& elements) = 0;
    virtual void Index(OutputRecord& record, const OutputElements& elements) = 0;
    // A constant the platform writes itself; false leaves it to the slots.
    virtual bool OwnConstant(OutputRecord&, const OutputElements&, int) { return false; }
    virtual void EndBatch() {}
    // The value of the section's buffer-set slot; 1, or the block builder's
    // refusal of a record whose failure ends the compile.
    virtual int End(std::uint32_t& slot) = 0;

    // A constant of the slots: a small value lives in its slot, a larger one
    // is the first batch's data.
    void Constant(OutputRecord& record, const OutputElements& elements, std::uint32_t* word, int batch)
    {
        if (record.variable->GetFixedCount() == 1 && elements.size <= 4) {
            if (word && record.data) MemCopy(word, record.data, elements.size);
            record.slotValue = word ? *word : 0;
            return;
        }
        if (batch != 0) return;
        if (record.data) {
            record.slotValue = SlotAddress(record.data);
            AddElements(constants_, record, elements);
        }
        if (word) *word = record.slotValue;
    }

protected:
    void Add(int target, const char* type, const void* instance)
    {
        builder_.AddInstance(target, ScopedString(type).Get(), instance);
    }
    void AddElements(int target, const OutputRecord& record, const OutputElements& elements)
    {
        if (elements.type.IsNull()) return;
        for (std::uint32_t e = 0; e < record.elementCount; ++e) {
            builder_.AddInstance(target, elements.type, record.data + std::uint64_t(e) * elements.size);
        }
    }
    // A vertex output's own record, which becomes its slot, in the main
    // section when the output is rewritten after compilation (else in the
    // buffer section), followed there by its elements; null without memory.
    template <typename Record>
    Record* VertexRecord(OutputRecord& output, const OutputElements& elements, const char* type, const Record& value)
    {
        auto* record = static_cast<Record*>(Log(sizeof(Record)));
        if (!record) return nullptr;
        *record = value;
        const int target = output.maps ? main_ : buffers_;
        Add(target, type, record);
        output.slotValue = SlotAddress(record);
        AddElements(target, output, elements);
        return record;
    }
    // An index output as data of its own: the slot points at it.
    void IndexData(OutputRecord& record, const OutputElements& elements)
    {
        record.slotValue = SlotAddress(record.data);
        AddElements(buffers_, record, elements);
    }
    void* Log(int size) { return owner_.Log(size); }

    GeometryBuilder& owner_;
    ZkglCore::QfmBuilder& builder_;
    int main_;
    int constants_;
    int buffers_;
    Section& section_;
};

class GeometryBuilder::PCBuffers : public SectionBuffers {
public:
    using SectionBuffers::SectionBuffers;

    void Vertex(OutputRecord& record, const OutputElements& elements) override
    {
        const ScopedString dynamic("dynamic");
        const bool rewritten = record.variable->GetShaderVariableNames().Contains(dynamic.Get());
        PCVertexBuffer* buffer = VertexRecord(
            record, elements, "PCVertexBuffer",
            PCVertexBuffer{record.elementCount * elements.size, elements.size, record.data, {0, 0},
                           rewritten ? PCVertexBuffer::kDynamic : PCVertexBuffer::kStatic, 0});
        if (buffer && !vertexBuffers_.Add(buffer)) owner_.outOfMemory_ = true;
    }

    void Index(OutputRecord& record, const OutputElements& elements) override
    {
        auto* buffer = static_cast<PCIndexBuffer*>(Log(sizeof(PCIndexBuffer)));
        if (!buffer) return;
        *buffer = PCIndexBuffer{record.elementCount * elements.size, elements.size, record.data, 0, PCVertexBuffer::kStatic, 0};
        Add(buffers_, "PCIndexBuffer", buffer);
        record.slotValue = SlotAddress(buffer);
        owner_.lastIndexBuffer_ = buffer;
        AddElements(buffers_, record, elements);
    }

    // The buffer set names the compile's latest index buffer, which may be
    // an earlier section's.
    int End(std::uint32_t& slot) override
    {
        const auto count = static_cast<std::uint32_t>(vertexBuffers_.Count());
        auto* set = static_cast<PCDataBuffers*>(Log(PCDataBuffers::ByteSize(count)));
        if (!set) return ZkglCore::kResultOk;
        set->indexBuffer = owner_.lastIndexBuffer_;
        const PCVertexBuffer* first = count ? vertexBuffers_[0] : nullptr;
        set->vertexCount = first && first->elementSize ? first->byteSize / first->elementSize : 0;
        set->vertexBufferCount = count;
        for (std::uint32_t i = 0; i < count; ++i) set->SetVertexBuffer(i, vertexBuffers_[static_cast<int>(i)]);
        Add(buffers_, "PCDataBuffers", set);
        slot = SlotAddress(set);
        return ZkglCore::kResultOk;
    }

private:
    ZkglCore::GrowableArray<PCVertexBuffer*> vertexBuffers_;
};

class GeometryBuilder::XBOXBuffers : public SectionBuffers {
public:
    using SectionBuffers::SectionBuffers;

    void Vertex(OutputRecord& record, const OutputElements& elements) override
    {
        VertexRecord(record, elements, "XBOXVertexBuffer",
                     XBOXVertexBuffer{1, record.data, 0, record.elementCount * elements.size, elements.size, 1, record.data});
    }

    void Index(OutputRecord& record, const OutputElements& elements) override { IndexData(record, elements); }

    // The Xbox has no buffer set.
    int End(std::uint32_t& slot) override
    {
        slot = 0;
        return ZkglCore::kResultOk;
    }
};

class GeometryBuilder::GCBuffers : public SectionBuffers {
public:
    using SectionBuffers::SectionBuffers;

    void Begin() override
    {
        commands_ = static_cast<GcCommandBuffer*>(Log(sizeof(GcCommandBuffer)));
        if (commands_) Add(buffers_, "GcCommandBuffer", commands_);
    }

    void Vertex(OutputRecord& record, const OutputElements& elements) override
    {
        VertexRecord(record, elements, "GCVertexStream",
                     GCVertexStream{record.elementCount * elements.size, elements.size, record.data});
    }

    // The display lists carry the indices; the record keeps only their kind.
    void Index(OutputRecord& record, const OutputElements&) override
    {
        Add(buffers_, "GcIndexData", &record.elementKind);
        record.slotValue = SlotAddress(&record.elementKind);
    }

    int End(std::uint32_t& slot) override
    {
        const int written = commands_ ? WriteDisplayLists() : ZkglCore::kResultOk;
        slot = SlotAddress(commands_);
        return written;
    }

private:
    // A value of an output's element i, of an index output read at its
    // element width; 0 past its elements.
    static std::uint32_t IndexAt(const OutputRecord& record, std::uint32_t i)
    {
        if (i >= record.elementCount) return 0;
        switch (ElementSizeOf(record.variable->GetParameterType())) {
        case 1: return record.data[i];
        case 2: return LoadLE16(record.data + 2 * std::size_t(i));
        default: return 0;
        }
    }
    static bool IsRestart(const OutputRecord& record, std::uint32_t value)
    {
        const std::uint32_t size = ElementSizeOf(record.variable->GetParameterType());
        return (size == 1 && value == 0xFF) || (size == 2 && value == 0xFFFF);
    }

    int WriteDisplayLists()
    {
        const PlatformShaders* shaders = section_.method->GetPlatformShaders();
        const std::uint32_t sections = shaders ? shaders->GetSectionCount(PlatformShaders::kGameCube) : 0;
        if (sections == 0) return ZkglCore::kResultOk;
        const auto batches = static_cast<std::uint32_t>(section_.batches.Count());
        if (!MapVariables()) return ZkglCore::kResultOk;
        if (sections == 1 && batches == 1) NarrowIndices(section_.batches[0]);

        const std::uint32_t lists = sections * batches;
        auto* array = static_cast<std::uint32_t*>(Log(4 + 4 * static_cast<int>(lists)));
        if (!array) return ZkglCore::kResultOk;
        array[0] = lists;
        const int added = builder_.AddInstance(buffers_, ScopedString("PointerArray").Get(), array);
        if (added < 1) return added;
        if (lists) commands_->lists = array + 1;
        for (std::uint32_t s = 0; s < sections; ++s) {
            for (std::uint32_t b = 0; b < batches; ++b) {
                std::uint8_t* list = WriteDisplayList(*shaders->GetSection(s), section_.batches[static_cast<int>(b)]);
                if (!list) continue;
                ZkglCore::Qfm::StoreAddress(array + 1 + s * batches + b, list);
                Add(buffers_, "GcDisplayList", list);
            }
        }
        for (OutputRecord* batch : section_.batches) {
            for (std::uint32_t k = 0; k < section_.outputCount; ++k) {
                if (batch[k].elementKind == kGcIndex8From16) batch[k].elementKind = kGcIndex8;
            }
        }
        return ZkglCore::kResultOk;
    }

    // Each platform variable's output record in a batch, by output name; -1
    // without one. False without memory.
    bool MapVariables()
    {
        const RenderMethod& method = *section_.method;
        variableCount_ = method.GetPlatformVariableCount();
        records_ = static_cast<std::int32_t*>(Log(4 * static_cast<int>(variableCount_)));
        if (variableCount_ && !records_) return false;
        const OutputRecord* batch = section_.batches.Count() ? section_.batches[0] : nullptr;
        for (std::uint32_t v = 0; v < variableCount_; ++v) {
            const String name = method.GetPlatformVariable(v)->GetOutputName();
            records_[v] = -1;
            for (std::uint32_t k = 0; batch && k < section_.outputCount && records_[v] < 0; ++k) {
                if (batch[k].variable->GetOutputName() == name) records_[v] = static_cast<std::int32_t>(k);
            }
        }
        return true;
    }

    // The record of a batch that the variable of a binding word names, or null.
    OutputRecord* RecordOf(OutputRecord* batch, std::uint32_t word) const
    {
        const auto variable = static_cast<std::int32_t>(word);
        if (variable < 0 || static_cast<std::uint32_t>(variable) >= variableCount_ || records_[variable] < 0) return nullptr;
        return &batch[records_[variable]];
    }

    // 16-bit indices that all fit a byte (or restart a strip) are written as bytes.
    void NarrowIndices(OutputRecord* batch)
    {
        for (std::uint32_t k = 0; k < section_.outputCount; ++k) {
            OutputRecord& record = batch[k];
            if (record.elementKind != kGcIndex16) continue;
            bool narrow = true;
            for (std::uint32_t i = 0; i < record.elementCount && narrow; ++i) {
                const std::uint32_t value = LoadLE16(record.data + 2 * std::size_t(i));
                narrow = value == 0xFFFF || value < 255;
            }
            if (narrow) record.elementKind = kGcIndex8From16;
        }
    }

    // One shader section's display list of a batch: runs of a command byte,
    // a 16-bit vertex count and each vertex's indices, ended by the restart
    // values of the first bound output. Null without memory.
    std::uint8_t* WriteDisplayList(const GcShaderSection& shader, OutputRecord* batch)
    {
        ZkglCore::GrowableArray<const OutputRecord*> bound;
        for (std::uint32_t i = 0; i < shader.GetBindCount(); ++i) {
            const OutputRecord* record = RecordOf(batch, shader.GetBind(i).words[0]);
            if (record && !bound.Add(record)) return nullptr;
        }
        const OutputRecord* first = bound.Count() ? bound[0] : nullptr;
        std::uint64_t vertices = 0, runs = 1, bytesPerVertex = 0;
        for (std::uint32_t i = 0; first && i < first->elementCount; ++i) {
            if (IsRestart(*first, IndexAt(*first, i))) {
                ++runs;
            } else {
                ++vertices;
            }
        }
        for (const OutputRecord* record : bound) {
            if (record->elementKind == kGcIndex16) bytesPerVertex += 2;
            if (record->elementKind == kGcIndex8 || record->elementKind == kGcIndex8From16) bytesPerVertex += 1;
        }
        const std::uint64_t body = vertices * bytesPerVertex + 3 * runs;
        const std::uint64_t length = (body + kGcDisplayListAlignment - 1) / kGcDisplayListAlignment * kGcDisplayListAlignment;
        if (length > INT32_MAX - kGcDisplayListHeaderSize) return nullptr;
        auto* list = static_cast<std::uint8_t*>(Log(static_cast<int>(length) + kGcDisplayListHeaderSize));
        if (!list) return nullptr;
        StoreLE32(list, static_cast<std::uint32_t>(length));

        const OutputRecord* primitive = RecordOf(batch, static_cast<std::uint32_t>(shader.GetId()));
        const std::uint8_t command = primitive && primitive->elementCount ? primitive->data[0] : 0;
        std::uint8_t* at = list + kGcDisplayListHeaderSize;
        std::uint8_t* count = nullptr;
        std::uint32_t runVertices = 0;
        const auto beginRun = [&] {
            *at = command;
            count = at + 1;
            at += 3;
            runVertices = 0;
        };
        const auto endRun = [&] {
            count[0] = static_cast<std::uint8_t>(runVertices >> 8);
            count[1] = static_cast<std::uint8_t>(runVertices);
        };
        beginRun();
        for (std::uint32_t i = 0; first && i < first->elementCount; ++i) {
            if (IsRestart(*first, IndexAt(*first, i))) {
                endRun();
                beginRun();
                continue;
            }
            ++runVertices;
            for (const OutputRecord* record : bound) {
                const std::uint32_t index = IndexAt(*record, i);
                if (record->elementKind == kGcIndex16) {
                    *at++ = static_cast<std::uint8_t>(index >> 8);
                    *at++ = static_cast<std::uint8_t>(index);
                } else if (record->elementKind == kGcIndex8 || record->elementKind == kGcIndex8From16) {
                    *at++ = static_cast<std::uint8_t>(index);
                }
            }
        }
        endRun();
        return list;
    }

    GcCommandBuffer* commands_ = nullptr;
    std::int32_t* records_ = nullptr;
    std::uint32_t variableCount_ = 0;
};

class GeometryBuilder::PS2Buffers : public SectionBuffers {
public:
    using SectionBuffers::SectionBuffers;

    void Begin() override
    {
        const auto batches = static_cast<std::uint32_t>(section_.batches.Count());
        double_ = false;
        for (OutputRecord* batch : section_.batches) {
            for (std::uint32_t k = 0; k < section_.outputCount; ++k) {
                double_ = double_ || (batch[k].variable->GetKind() == BaseRenderMethodPlatformVariable::kVertexStream &&
                                      batch[k].maps);
            }
        }
        for (Packet* packet : {&singlePacket_, &mainPacket_, &bufferPacket_}) Forget(*packet);
        if (!double_) {
            block_ = static_cast<PS2DrawBufferBlock*>(Log(sizeof(PS2DrawBufferBlock)));
            if (!block_) return;
            Add(buffers_, "PS2DrawBufferBlock", block_);
            Add(buffers_, "Align16", kBufferPadding);
            Open(singlePacket_, buffers_, &block_->first);
            return;
        }
        block_ = static_cast<PS2DrawBufferBlock*>(Log(PS2DrawBufferBlock::DoubleBufferedSize(batches)));
        if (!block_) return;
        tags_ = reinterpret_cast<PS2DMATag*>(block_ + 1);
        block_->first = reinterpret_cast<std::uint32_t*>(tags_);
        Add(main_, "PS2DrawBufferBlock", block_);
        Add(main_, "Align16", kBufferPadding);
        Add(buffers_, "Align16", kBufferPadding);
        for (std::uint32_t t = 0; t < 2 * batches + 1; ++t) Add(main_, "PS2DMATag", &tags_[t]);
        if (batches) OpenBatchTags();
    }

    // The vertices go into the packets; the slot stays 0.
    void Vertex(OutputRecord& record, const OutputElements& elements) override
    {
        if (!block_) return;
        Packet& packet = !double_ ? singlePacket_ : record.maps ? mainPacket_ : bufferPacket_;
        WriteOutput(packet, record, elements);
    }

    void Index(OutputRecord& record, const OutputElements& elements) override { IndexData(record, elements); }

    // A constant is written again only when it changed since the batch it
    // alternates with.
    bool OwnConstant(OutputRecord& record, const OutputElements& elements, int batch) override
    {
        if (record.variable->GetKind() != BaseRenderMethodPlatformVariable::kPS2Constant) return false;
        if (!block_) return true;
        const int back = (record.variable->GetExtra(0) & kVifEveryOtherBatch) ? 2 : 1;
        if (batch >= back) {
            const OutputRecord& earlier = section_.batches[batch - back][&record - section_.batches[batch]];
            const std::uint64_t bytes = std::uint64_t(record.elementCount) * elements.size;
            if (earlier.elementCount == record.elementCount && (bytes == 0 || std::memcmp(earlier.data, record.data, bytes) == 0)) {
                return true;
            }
        }
        WriteOutput(double_ ? bufferPacket_ : singlePacket_, record, elements);
        return true;
    }

    void EndBatch() override
    {
        if (!block_) return;
        Packet& end = double_ ? bufferPacket_ : singlePacket_;
        Start(end);
        Word(end, kPS2BatchEnd);
        if (!double_) return;
        // Tags count qwords.
        for (Packet* packet : {&mainPacket_, &bufferPacket_}) {
            while (packet->words % 4) Word(*packet, 0);
        }
        PS2DMATag* tags = tags_ + 2 * batch_;
        tags[0].qwordCount = static_cast<std::uint16_t>(mainPacket_.words / 4);
        tags[0].tag = PS2DMATag::kReference;
        tags[1].qwordCount = static_cast<std::uint16_t>(bufferPacket_.words / 4);
        tags[1].tag = PS2DMATag::kReference;
        if (++batch_ < static_cast<std::uint32_t>(section_.batches.Count())) OpenBatchTags();
    }

    int End(std::uint32_t& slot) override
    {
        if (block_ && !double_) {
            while (singlePacket_.words % 4) Word(singlePacket_, 0);
            block_->qwordCount = singlePacket_.words / 4;
        } else if (block_) {
            tags_[2 * batch_].tag = PS2DMATag::kReturn;
        }
        slot = SlotAddress(block_);
        return ZkglCore::kResultOk;
    }

private:
    // One run of VIF words: the single-buffered block's, or a tag's part of
    // the rewritable (main) or the constant (buffer) data of a batch.
    struct Packet {
        int section;
        std::uint32_t cache[kVifCacheWords];  // the VIF state the words leave
        std::uint32_t words;                  // since the block or tag took its address
        Ptr32<std::uint32_t>* address;        // of the block or tag: its first word
    };

    static void Forget(Packet& packet)
    {
        for (std::uint32_t& word : packet.cache) word = kVifUnknown;
    }
    static void Open(Packet& packet, int section, Ptr32<std::uint32_t>* address)
    {
        packet.section = section;
        packet.words = 0;
        packet.address = address;
    }
    void OpenBatchTags()
    {
        Open(mainPacket_, main_, &tags_[2 * batch_].address);
        Open(bufferPacket_, buffers_, &tags_[2 * batch_ + 1].address);
    }
    // A block or tag that has not taken the address of its first word yet
    // starts its data from a VIF state that is not known.
    static void Start(Packet& packet)
    {
        if (!*packet.address) Forget(packet);
    }

    void Word(Packet& packet, std::uint32_t value)
    {
        if (words_ == kVifWordsPerBlock || !wordBlock_) {
            wordBlock_ = static_cast<std::uint32_t*>(Log(4 * kVifWordsPerBlock));
            words_ = 0;
            if (!wordBlock_) return;
        }
        std::uint32_t* word = wordBlock_ + words_++;
        *word = value;
        if (!*packet.address) *packet.address = word;
        Add(packet.section, "I32_VIF", word);
        ++packet.words;
    }

    void WriteOutput(Packet& packet, const OutputRecord& record, const OutputElements& elements)
    {
        const auto* vif = static_cast<const PS2RMSType*>(record.variable->GetParameterType());
        if (!vif) return;
        Start(packet);
        const auto templateWord = [vif](int i) {
            return static_cast<std::uint32_t>(i) < vif->GetTemplateWordCount() ? vif->GetTemplateWord(static_cast<std::uint32_t>(i)) : 0;
        };
        const auto write = [&](int i) {
            packet.cache[i] = templateWord(i);
            Word(packet, packet.cache[i]);
        };
        if (templateWord(0) != packet.cache[0] || templateWord(1) != packet.cache[1]) {
            write(0);
            write(1);
        }
        if (templateWord(2) != packet.cache[2]) write(2);
        const std::uint32_t mode = templateWord(2);
        bool rowsDiffer = false;
        for (int i = 4; i < kVifCacheWords; ++i) rowsDiffer = rowsDiffer || templateWord(i) != packet.cache[i];
        if ((mode & 3) && ((mode & 2) || rowsDiffer)) {
            for (int i = 3; i < kVifCacheWords; ++i) write(i);
        }
        while (packet.words % 4 != 3) Word(packet, 0);
        const std::uint32_t vertices = static_cast<std::uint32_t>(vif->GetElementsPerVertex()) * record.elementCount;
        Word(packet, (vertices << 16) | static_cast<std::uint32_t>(vif->GetUnpackFormat()) |
                         static_cast<std::uint32_t>(record.variable->GetExtra(0)));
        const std::uint32_t bytes = record.elementCount * elements.size;
        packet.words += (bytes + 3) / 4;
        AddElements(packet.section, record, elements);
        for (std::uint32_t pad = bytes; pad % 4; ++pad) Add(packet.section, "i8", kBufferPadding);
    }

    PS2DrawBufferBlock* block_ = nullptr;
    PS2DMATag* tags_ = nullptr;
    bool double_ = false;
    std::uint32_t batch_ = 0;
    Packet singlePacket_ = {};
    Packet mainPacket_ = {};   // the rewritable data of the batch
    Packet bufferPacket_ = {};
    std::uint32_t* wordBlock_ = nullptr;
    int words_ = 0;
};

int GeometryBuilder::WriteBuffers(const BlockSections& target, Section& section)
{
    if (!section.slots) return ZkglCore::kResultOk;
    switch (section.method->GetPlatform()) {
    case PS2RMSType::kPlatform: {
        PS2Buffers writer(*this, target, section);
        return WriteSectionBuffers(writer, section);
    }
    case XBOXRMSType::kPlatform: {
        XBOXBuffers writer(*this, target, section);
        return WriteSectionBuffers(writer, section);
    }
    case GCRMSType::kPlatform: {
        GCBuffers writer(*this, target, section);
        return WriteSectionBuffers(writer, section);
    }
    default: {
        PCBuffers writer(*this, target, section);
        return WriteSectionBuffers(writer, section);
    }
    }
}

int GeometryBuilder::WriteSectionBuffers(SectionBuffers& writer, Section& section)
{
    const RenderMethod& method = *section.method;
    writer.Begin();
    for (int b = 0; b < section.batches.Count(); ++b) {
        std::uint32_t next = 0, slot = 0;
        for (std::uint32_t v = 0; v < method.GetPlatformVariableCount(); ++v) {
            const BaseRenderMethodPlatformVariable& variable = *method.GetPlatformVariable(v);
            OutputRecord* record = RecordFor(section, section.batches[b], next, &variable);
            // The slot index passes every variable with the slot flag.
            std::uint32_t* word = variable.GetSlotFlag() == 1 ? &section.slots[slot++] : nullptr;
            if (!record) continue;

            char elementText[kLongestElementType + 1];
            const ScopedString elementType(ElementTypeOf(variable.GetParameterType(), elementText) ? elementText : nullptr);
            const SectionBuffers::OutputElements elements{ElementSizeOf(variable.GetParameterType()), elementType.Get()};
            if (variable.GetKind() == BaseRenderMethodPlatformVariable::kVertexStream) {
                writer.Vertex(*record, elements);
            } else if (variable.GetKind() == BaseRenderMethodPlatformVariable::kIndexStream) {
                writer.Index(*record, elements);
            } else if (!writer.OwnConstant(*record, elements, b)) {
                writer.Constant(*record, elements, word, b);
                continue;
            }
            if (word) *word = record->slotValue;
        }
        writer.EndBatch();
    }
    std::uint32_t slot = 0;
    const int ended = writer.End(slot);
    section.slots[FlaggedSlots(method)] = slot;
    return ended;
}

} // namespace ZkglRend
