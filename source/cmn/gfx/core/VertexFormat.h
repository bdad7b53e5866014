// VertexFormat: turns generic geometry (positions, normals, texture
// coordinates and colours with their per-corner index lists) into the vertex
// and index data that one kind of render method draws on one platform. A
// format reads its input attributes and writes its output attributes, batch by
// batch; the geometry builder binds their data. The module's formats form one
// list, found by name and platform. Main thread only.
#pragma once

#include "cmn/gfx/core/Allocation.h"
#include "cmn/gfx/core/VertexConverters.h"

#include <cstdint>

class BaseRMSType;
class BaseRenderMethodPlatformVariable;
class RenderMethod;
class RenderMethodInputVariable;

namespace ZkglRend {

class VertexAttribute;
class VertexFormat;

enum AttributeKind : std::int32_t {
    kVertexInput = 0,     // one element per source vertex
    kIndexInput = 1,      // one index per polygon corner
    kConstantInput = 2,
    kVertexOutput = 3,
    kIndexOutput = 4,
    kConstantOutput = 5,
};

// Where the elements of an attribute were copied from: one per source
// attribute, keyed by it. Entry i of the remap is the source element that
// element i of the owner came from. The geometry builder's copies of a map
// also name the output record they belong to.
struct IndexMap {
    const RenderMethodInputVariable* keyVariable;  // the key attribute's bound variable
    const VertexAttribute* key;
    VertexAttribute* owner;
    void* record;
    std::uint32_t byteOffset;  // of the element inside the destination vertex
    std::uint16_t* remap;
    std::int32_t remapCount;
    std::int32_t packConverter;
    std::int32_t unpackConverter;
    IndexMap* next;
};

// Frees a chain of index maps from its first map on, with their remaps.
void DestroyIndexMaps(IndexMap* first);

// One input or output of a format, a member of the format object; it
// joins its owner's input or output list when constructed.
class VertexAttribute {
public:
    // type: "float2", "float3", "float4", "colour", "int", "short", "matrix4",
    // "int4", "PrimitiveType" or "PCPrimitiveType".
    VertexAttribute(VertexFormat& owner, AttributeKind kind, const char* type, const char* name);
    ~VertexAttribute() { ReleaseMaps(); }
    VertexAttribute(const VertexAttribute&) = delete;
    VertexAttribute& operator=(const VertexAttribute&) = delete;

    AttributeKind GetKind() const { return kind_; }
    bool IsOutput() const { return kind_ >= kVertexOutput; }
    const char* GetTypeName() const { return type_; }
    const char* GetName() const { return name_; }
    // Bytes of one element, by the type.
    int GetElementWidth() const { return width_; }
    VertexFormat& GetOwner() const { return owner_; }
    VertexAttribute* GetNextAdded() const { return nextAdded_; }

    // Elements given (an input) or written by the last batch (an output).
    std::uint32_t GetUsedCount() const { return usedCount_; }
    void SetUsedCount(std::uint32_t count) { usedCount_ = count; }
    // Elements an output's buffer holds; inputs own no buffer (0).
    std::int32_t GetCapacity() const { return capacity_; }
    void* GetData() const { return data_; }
    bool HasData() const { return data_ != nullptr; }
    // The caller's data; the attribute does not own it.
    void SetData(void* data, std::uint32_t usedCount, std::int32_t capacity);

    BaseRMSType* GetParameterType() const { return parameterType_; }
    void SetParameterType(BaseRMSType* type) { parameterType_ = type; }
    std::uint32_t GetStreamFlags() const { return streamFlags_; }
    void SetStreamFlags(std::uint32_t flags) { streamFlags_ = flags; }
    const RenderMethodInputVariable* GetBoundVariable() const { return boundVariable_; }
    void SetBoundVariable(const RenderMethodInputVariable* variable) { boundVariable_ = variable; }
    // The platform variable an output fills, bound by the geometry builder.
    const BaseRenderMethodPlatformVariable* GetOutputVariable() const { return outputVariable_; }
    void SetOutputVariable(const BaseRenderMethodPlatformVariable* variable) { outputVariable_ = variable; }
    // An indexed attribute's values are known through index maps, not by value.
    bool IsIndexed() const { return indexed_; }
    void SetIndexed(bool indexed) { indexed_ = indexed; }
    std::int32_t GetPackConverter() const { return packConverter_; }
    std::int32_t GetUnpackConverter() const { return unpackConverter_; }
    void SetConverters(std::int32_t pack, std::int32_t unpack);

    IndexMap* GetFirstMap() const { return firstMap_; }
    IndexMap* FindMap(const VertexAttribute* key) const;
    void ReleaseMaps();

    // Element i: an input's below its used count, an output's below its
    // capacity. Any other element, or an attribute without data, counts as a
    // fault of the owner and reads as zeros.
    const std::uint8_t* Read(std::int64_t i) const;
    // Element i of an output below its capacity, or null: a fault unless the
    // output has no buffer (then nothing is written).
    std::uint8_t* Write(std::int64_t i);
    std::int32_t ReadInt(std::int64_t i) const;
    void WriteInt(std::int64_t i, std::int32_t value);
    // Element i equals element j of the source: through the index maps when
    // either is indexed (this map keyed by the source must exist and name j),
    // else by value: floats exactly, colour words after the source's pack
    // converter, anything else byte for byte.
    bool Equals(std::int64_t i, const VertexAttribute& source, std::int64_t j) const;
    // Writes element i from element j of the source, through the source's
    // pack converter when convert is set, and keeps the index maps.
    void CopyFrom(std::int64_t i, const VertexAttribute& source, std::int64_t j, bool convert);

private:
    friend class VertexFormat;

    // The map of this attribute keyed by the source; a fault without memory.
    IndexMap* MapFor(const VertexAttribute* key, const RenderMethodInputVariable* keyVariable, std::int32_t pack,
                     std::int32_t unpack);
    void UpdateMaps(std::int64_t i, const VertexAttribute& source, std::int64_t j, std::int32_t pack,
                    std::int32_t unpack);

    std::uint32_t usedCount_ = 0;
    std::int32_t capacity_ = 0;
    void* data_ = nullptr;
    AttributeKind kind_;
    const char* type_;
    const char* name_;
    BaseRMSType* parameterType_ = nullptr;
    std::uint32_t streamFlags_ = 0;
    IndexMap* firstMap_ = nullptr;
    const RenderMethodInputVariable* boundVariable_ = nullptr;
    const BaseRenderMethodPlatformVariable* outputVariable_ = nullptr;
    bool indexed_ = false;
    VertexFormat& owner_;
    std::int32_t packConverter_ = 0;
    std::int32_t unpackConverter_ = 0;
    VertexAttribute* nextAdded_ = nullptr;
    VertexAttribute* previousAdded_ = nullptr;
    int width_;
    bool floats_;   // compared as floats
    bool colour_;   // a colour word, compared after packing
};

class VertexFormat {
public:
    // With registerFormat the format goes to the front of the module list.
    explicit VertexFormat(bool registerFormat);
    VertexFormat(const VertexFormat&) = delete;
    VertexFormat& operator=(const VertexFormat&) = delete;

    // A working instance of the same format, not in the list; null without memory.
    virtual VertexFormat* Create() const = 0;
    // Destroys and frees an instance made by Create; null is ignored.
    virtual void Destroy(VertexFormat* instance) const = 0;
    virtual const char* GetName() const = 0;
    virtual std::uint32_t GetPlatform() const = 0;
    // 1 when the format can compile geometry for the render method, else 0.
    virtual int AcceptsRenderMethod(const RenderMethod& method) const = 0;
    // The indices, in the render method's order, of the output names the
    // format fills, given the input stream names; the array comes from
    // AllocateNamed and is the caller's (count x 4 bytes). 1, or
    // kResultOutOfMemory.
    virtual int SelectOutputs(const char* const* inputs, int inputCount, const char* const* outputs, int outputCount,
                              std::int32_t** indices, int* indexCount) const = 0;
    // Rewinds the compile cursor and the batch state; 1.
    virtual int Reset() = 0;
    // Leaves the module list.
    virtual ~VertexFormat();
    // The next batch from the cursor: true when one was made, false when the
    // cursor stood at the end (or the batch could not be made: see GetFault).
    virtual bool CompileBatch() = 0;

    // The first attribute in construction order with that name and type, or null.
    VertexAttribute* FindInput(const char* name, const char* type) const;
    VertexAttribute* FindOutput(const char* name, const char* type) const;
    VertexAttribute* GetFirstInput() const { return firstInput_; }
    VertexAttribute* GetFirstOutput() const { return firstOutput_; }

    // The caller's per-material record; its words 4 to 9 are the
    // quantisation box of the boxed converters.
    void SetQuantisationContext(void* record) { quantisation_ = record; }
    const float* GetQuantisationBox() const;
    // The number of index entries of the geometry being compiled.
    void SetCornerCount(std::int32_t count) { cornerCount_ = count; }
    std::int32_t GetCornerCount() const { return cornerCount_; }
    // Indices written by the last batch.
    std::int32_t GetProducedCount() const { return producedCount_; }
    void SetProducedCount(std::int32_t count) { producedCount_ = count; }

    // What stopped the last compile: 0 for nothing, kResultOutOfMemory, or
    // kResultFailed for an element or index outside the data. Reset clears it.
    int GetFault() const { return fault_; }
    void SetFault(int code);

    VertexFormat* GetNext() const { return next_; }

private:
    friend class VertexAttribute;
    friend VertexFormat* RegisterVertexFormat(VertexFormat* format);
    friend void UnregisterVertexFormat(VertexFormat* format);

    void* quantisation_ = nullptr;
    std::int32_t cornerCount_ = 0;
    std::int32_t producedCount_ = 0;
    VertexAttribute* firstInput_ = nullptr;
    VertexAttribute* lastInput_ = nullptr;
    VertexAttribute* firstOutput_ = nullptr;
    VertexAttribute* lastOutput_ = nullptr;
    VertexFormat* next_ = nullptr;
    VertexFormat* previous_ = nullptr;
    bool listed_ = false;
    int fault_ = 0;
};

// The module's vertex-format list.
// Puts the format at the front (out of its old place first); returns it.
VertexFormat* RegisterVertexFormat(VertexFormat* format);
void UnregisterVertexFormat(VertexFormat* format);
// The first format in list order with that name (exact) and platform, or null.
VertexFormat* FindVertexFormat(const char* name, std::uint32_t platform);
VertexFormat* GetVertexFormatListHead();

// Stores the slots of the two routines as the attribute's pack and unpack
// converters; a routine the table does not hold leaves its slot as it was.
void FindConverterIndices(VertexConverter pack, VertexConverter unpack, VertexAttribute& attribute);

} // namespace ZkglRend
