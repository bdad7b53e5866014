// GeometryBuilder: compiles geometry that the program makes at run time. It
// takes named vertex data streams and one or more render-method sections (a
// render method with its index arrays, inputs and variables), drives each
// method's vertex format batch by batch, and writes the result as a complete
// block of the geometry asset format, which it registers with the runtime.
// Each section's buffer records are those of its render method's platform
// (the PC's, or the records kept as data for the consoles).
// The caller keeps the stream, input and index data (and the texts naming
// them) alive until Build returns. Every block allocated while compiling is
// logged and freed by the destructor; the built geometry lives in its own
// block and outlives the builder. Main thread only.
#pragma once

#include "cmn/gfx/core/Allocation.h"
#include "cmn/gfx/core/AssetName.h"
#include "cmn/gfx/core/GeometryRecords.h"
#include "cmn/gfx/core/GrowableArray.h"
#include "cmn/gfx/core/String.h"

#include <cstdint>

class BaseRenderMethodPlatformVariable;
class RenderMethod;

namespace ZkglCore {
class QfmBuilder;
}

namespace ZkglRend {

struct IndexMap;
class VertexAttribute;
class VertexFormat;

class GeometryBuilder {
public:
    enum : int {
        kResultAlreadyBuilt = -10552,
        kResultNoRuntime = -10551,
    };
    // A stream that can be rewritten after compilation.
    static constexpr std::uint32_t kUpdatableStream = 2;
    // The capacity of an output whose render-method variable gives no count.
    static constexpr std::uint32_t kDefaultOutputCapacity = 0x4000;

    GeometryBuilder() = default;
    ~GeometryBuilder();
    GeometryBuilder(const GeometryBuilder&) = delete;
    GeometryBuilder& operator=(const GeometryBuilder&) = delete;

    // Every operation answers its result and also stores it in result: 1
    // success, 0 or negative a failure.
    int SetName(int& result, ZkglCore::AssetName name);
    // No check of duplicates.
    int AddStream(int& result, const char* name, const void* data, std::uint32_t byteSize, std::uint32_t flags);
    // Opens a section; 0 for a null method or while one is open.
    int BeginRenderMethod(int& result, const RenderMethod* method);
    // 0 without an open section.
    int EndRenderMethod(int& result);
    // Both 0 before any section was opened. Every index array of a section
    // has the first one's length; another length gives 0 and is not added.
    int AddInput(int& result, const char* name, const void* data, std::uint32_t byteSize);
    int AddIndexArray(int& result, const char* name, const void* data, std::uint32_t byteSize);
    // A variable of that name gets the value when its text differs; else a
    // new one is appended. 0 before any section was opened.
    int SetVariable(int& result, const char* name, const char* value);
    int SetBoundingInfo(int& result, const BoundingInfo& info);
    // Compiles for the PC into a block, registers it and answers its
    // geometry: 1; kResultAlreadyBuilt; kResultNoRuntime; -98 without
    // memory; the compile's, the block builder's or the registration's
    // failure, or 0 when the block holds no sound geometry.
    int Build(int& result, Geometry** geometry);
    // Writes the geometry into the block builder, its vertex formats those of
    // the platform: 1; 0 once compiled or without a vertex format for a
    // section's method on the platform; a format's refusal; kResultFailed
    // when a format meets indices outside its data; the block builder's
    // refusal of a GameCube section's display-list pointers; -98 without
    // memory.
    int Compile(int& result, std::uint32_t platform, ZkglCore::QfmBuilder& builder);

private:
    struct Stream {
        const char* name;
        const void* data;
        std::uint32_t byteSize;
        std::uint32_t flags;
    };
    struct Input {
        const char* name;
        const void* data;
        std::uint32_t byteSize;
    };
    struct Variable {
        const char* name;
        ZkglCore::AssetName value;
    };
    // One platform variable's part of a batch.
    struct OutputRecord {
        const BaseRenderMethodPlatformVariable* variable;
        std::uint8_t* data;
        IndexMap* maps;
        std::uint32_t elementCount;
        std::uint32_t elementKind;
        std::uint32_t slotValue;  // the output's buffer record, once written
    };
    struct Section : ZkglCore::LibraryObject {
        ZkglCore::GrowableArray<Input> inputs;
        const RenderMethod* method = nullptr;
        VertexFormat* format = nullptr;
        ZkglCore::GrowableArray<Variable> variables;
        std::int32_t indexWords = -1;
        std::uint32_t outputCount = 0;
        ZkglCore::GrowableArray<OutputRecord*> batches;
        std::uint32_t* slots = nullptr;  // while the block is written
    };
    struct Logged {
        void* block;
        int size;
    };
    // The block builder and its sections while buffer records are written.
    struct BlockSections {
        ZkglCore::QfmBuilder& builder;
        int main;
        int constants;
        int buffers;
    };
    // The buffer records of one section, by its render method's platform
    // (GeometryBuffers.cpp).
    class SectionBuffers;
    class PCBuffers;
    class XBOXBuffers;
    class GCBuffers;
    class PS2Buffers;

    int CompileSections(std::uint32_t platform);
    int CompileSection(Section& section, Material& material, std::uint32_t platform);
    void BindInputs(Section& section);
    int SizeOutputs(Section& section);
    int CollectBatch(Section& section);
    void ReleaseOutputs(VertexFormat& format);
    const Stream* FindStream(const char* name) const;
    VertexAttribute* OutputOf(const Section& section, const BaseRenderMethodPlatformVariable* variable) const;
    // The record of a batch that belongs to the variable; the records are
    // met in the variables' order.
    OutputRecord* RecordFor(const Section& section, OutputRecord* batch, std::uint32_t& next,
                            const BaseRenderMethodPlatformVariable* variable) const;

    // The block's records: 1; 0 when the geometry record cannot be made;
    // the block builder's refusal of a GameCube pointer array.
    int WriteGeometry(ZkglCore::QfmBuilder& builder, std::uint32_t platform);
    // The element kinds of the outputs when compiling for the GameCube.
    void AssignGameCubeIndexKinds();
    void WriteSlots(ZkglCore::QfmBuilder& builder, int main, Section& section, Material& material);
    // 1, or the block builder's refusal of a GameCube pointer array.
    int WriteBuffers(const BlockSections& target, Section& section);
    int WriteSectionBuffers(SectionBuffers& writer, Section& section);
    void WriteStreamHeaders(ZkglCore::QfmBuilder& builder, int main, int buffers, Section& section, Material& material);
    // N, the slots of a method's platform variables with the slot flag; the
    // slot of the section's buffer set follows them.
    static std::uint32_t FlaggedSlots(const RenderMethod& method);
    // An address below 4 GB as a slot value.
    static std::uint32_t SlotAddress(const void* address);

    // A zeroed block of the compile, freed with the builder; null without memory.
    void* Log(int size);

    ZkglCore::AssetName name_;
    ZkglCore::GrowableArray<Stream> streams_;
    const RenderMethod* openMethod_ = nullptr;
    ZkglCore::GrowableArray<Section*> sections_;
    ZkglCore::GrowableArray<StreamHeaderArray*> headerArrays_;
    Geometry* geometry_ = nullptr;
    std::int32_t currentSection_ = -1;
    ZkglCore::GrowableArray<Logged> log_;
    ZkglCore::GrowableArray<ZkglCore::String> ownedNames_;
    std::uint32_t defaultOutputCapacity_ = kDefaultOutputCapacity;
    BoundingInfo bounds_ = {};
    std::uint8_t hasBounds_ = 0;
    Material* materials_ = nullptr;
    PCIndexBuffer* lastIndexBuffer_ = nullptr;
    bool outOfMemory_ = false;
};

} // namespace ZkglRend
