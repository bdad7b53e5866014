// What the four built-in vertex formats share: their base (working
// instances, the PC platform, the compile cursor), the frame of a batch walk
// (primitive type, index capacity, strip breaks, the end of a batch and its
// counts), strip stitching by parity, and the name tests of
// AcceptsRenderMethod and SelectOutputs.
#pragma once

#include "cmn/gfx/core/Allocation.h"
#include "cmn/gfx/core/VertexFormat.h"

#include <cstdint>
#include <initializer_list>
#include <new>

namespace ZkglRend {

// A built-in format of the PC; Format is the format's own class.
template <typename Format>
class BuiltinVertexFormat : public VertexFormat {
public:
    VertexFormat* Create() const override
    {
        void* block = ZkglCore::Allocate(sizeof(Format), 16, 0, 0);
        return block ? new (block) Format(false) : nullptr;
    }
    void Destroy(VertexFormat* instance) const override
    {
        if (!instance) return;
        instance->~VertexFormat();
        ZkglCore::Free(instance, sizeof(Format));
    }
    std::uint32_t GetPlatform() const override { return 1; }
    int Reset() override
    {
        cursor_ = 0;
        parity_ = 0;
        SetFault(0);
        return 1;
    }

protected:
    explicit BuiltinVertexFormat(bool registerFormat) : VertexFormat(registerFormat) {}

    std::int32_t cursor_ = 0;
    // The number of vertices at the batch's last strip break.
    std::int32_t parity_ = 0;
};

// The index output of the batch being compiled and the vertices numbered so far.
class BatchState {
public:
    void Begin(VertexAttribute& indices, std::int32_t capacity);

    std::int32_t Capacity() const { return capacity_; }
    std::int32_t Count() const { return count_; }
    std::int32_t Vertices() const { return vertices_; }
    std::int32_t NewVertex() { return vertices_++; }
    // The last index written; -1 before the first.
    std::int32_t LastIndex() const { return last_; }
    void WriteIndex(std::int32_t vertex);

private:
    VertexAttribute* indices_ = nullptr;
    std::int32_t capacity_ = 0;
    std::int32_t count_ = 0;
    std::int32_t vertices_ = 0;
    std::int32_t last_ = -1;
};

// What a format does at the steps of the walk.
class BatchHooks {
public:
    // True when the batch ends before this corner; never asked of the first.
    virtual bool StopsAt(std::int32_t corner);
    // A strip break at the corner; false when it ends the walk for good.
    virtual bool Stitch(BatchState& state, std::int32_t corner) = 0;
    // One corner: its vertex, new or re-used, and its index.
    virtual void Corner(BatchState& state, std::int32_t corner) = 0;

protected:
    ~BatchHooks() = default;
};

// The attributes the frame reads and writes.
struct BatchFrame {
    VertexAttribute& primitive;
    VertexAttribute& coordIndices;
    VertexAttribute& pcPrimitiveType;
    VertexAttribute& vertexIndices;
    VertexAttribute& nVerts;
    VertexAttribute& nPolys;
    bool linesByTwo;  // lines count one polygon per two indices
};

// Walks one batch from the cursor: false when the cursor stands at the end
// (or the batch cannot be made: the format's fault says why). Every output's
// used count starts at 0; the frame sets those of pcPrimitiveType,
// vertexIndices, nVerts and nPolys and the format's produced count, and moves
// the cursor on, at least one corner.
bool WalkBatch(VertexFormat& format, const BatchFrame& frame, BatchHooks& hooks, std::int32_t& cursor,
               BatchState& state);

// The walk of "kiv" and "simpledot3", whose stitch, with n vertices written,
// is n - 1, once more n - 1 when n minus its value at the previous break
// (parity) is odd, then n. A break before any vertex stitches nothing.
class ParityStitchedWalk : public BatchHooks {
public:
    explicit ParityStitchedWalk(std::int32_t& parity) : parity_(parity) {}
    bool Stitch(BatchState& state, std::int32_t corner) override;

protected:
    ~ParityStitchedWalk() = default;

private:
    std::int32_t& parity_;
};

// The welding candidate of a corner: the highest-numbered of the batch's
// vertices whose output element equals element j of the input; -1 for none.
std::int32_t LatestEqualVertex(const VertexAttribute& output, const VertexAttribute& input, std::int32_t j,
                               std::int32_t vertices);

// Whether the render method's input variables name the stream, or its
// platform variables the output.
bool NamesInputStream(const RenderMethod& method, const char* stream);
bool NamesOutput(const RenderMethod& method, const char* output);
// 1 when the method is a PC method naming every listed stream and output.
int AcceptsNames(const RenderMethod& method, std::initializer_list<const char*> streams,
                 std::initializer_list<const char*> outputs);

bool ListHolds(const char* const* names, int count, const char* name);
// The indices of the outputs whose names are among the filled ones, in the
// outputs' order, in an array of AllocateNamed; 1, or kResultOutOfMemory.
int SelectFilledOutputs(const char* const* outputs, int outputCount, const char* const* filled, int filledCount,
                        std::int32_t** indices, int* indexCount);

} // namespace ZkglRend
