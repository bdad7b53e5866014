// A vertex format named "console" for render methods of any platform, as
// the tests of the console buffer records need one: every corner of the
// "corners" index input becomes a vertex copied from the "coord" (and, when
// given, the "weight") stream and its index; a corner of -1 ends a strip and
// becomes the index 0xFFFF. A batch holds at most "batchCorners" corners
// (all without that input); the "primitive" constant goes into every batch.
#pragma once

#include "cmn/gfx/core/Allocation.h"
#include "cmn/gfx/core/VertexFormat.h"

#include <cstdint>
#include <cstring>
#include <new>

class GfxConsoleFormat final : public ZkglRend::VertexFormat {
public:
    GfxConsoleFormat(std::uint32_t platform, bool registerFormat) : VertexFormat(registerFormat), platform_(platform) {}

    VertexFormat* Create() const override
    {
        void* block = ZkglCore::Allocate(sizeof(GfxConsoleFormat), 16, 0, 0);
        return block ? new (block) GfxConsoleFormat(platform_, false) : nullptr;
    }
    void Destroy(VertexFormat* instance) const override
    {
        if (!instance) return;
        instance->~VertexFormat();
        ZkglCore::Free(instance, sizeof(GfxConsoleFormat));
    }
    const char* GetName() const override { return "console"; }
    std::uint32_t GetPlatform() const override { return platform_; }
    int AcceptsRenderMethod(const RenderMethod&) const override { return 1; }
    int SelectOutputs(const char* const*, int, const char* const*, int, std::int32_t** indices, int* indexCount) const override
    {
        *indices = nullptr;
        *indexCount = 0;
        return 1;
    }
    int Reset() override
    {
        cursor_ = 0;
        return 1;
    }

    bool CompileBatch() override
    {
        const auto corners = static_cast<std::int32_t>(corners_.GetUsedCount());
        if (cursor_ >= corners) return false;
        std::int32_t limit = batchCorners_.HasData() ? batchCorners_.ReadInt(0) : corners;
        if (limit < 1) limit = corners;
        const std::int32_t end = corners - cursor_ < limit ? corners : cursor_ + limit;
        std::int32_t vertices = 0, indices = 0;
        for (std::int32_t c = cursor_; c < end; ++c) {
            const std::int32_t source = corners_.ReadInt(c);
            std::uint16_t index = 0xFFFF;
            if (source >= 0) {
                coordOut_.CopyFrom(vertices, coord_, source, false);
                if (weight_.HasData()) weightOut_.CopyFrom(vertices, weight_, source, false);
                index = static_cast<std::uint16_t>(vertices++);
            }
            if (std::uint8_t* at = indices_.Write(indices++)) std::memcpy(at, &index, 2);
        }
        coordOut_.SetUsedCount(static_cast<std::uint32_t>(vertices));
        weightOut_.SetUsedCount(weight_.HasData() ? static_cast<std::uint32_t>(vertices) : 0);
        indices_.SetUsedCount(static_cast<std::uint32_t>(indices));
        primitiveOut_.WriteInt(0, primitive_.HasData() ? primitive_.ReadInt(0) : 0);
        primitiveOut_.SetUsedCount(1);
        cursor_ = end;
        return true;
    }

private:
    ZkglRend::VertexAttribute coord_{*this, ZkglRend::kVertexInput, "float3", "coord"};
    ZkglRend::VertexAttribute weight_{*this, ZkglRend::kVertexInput, "short", "weight"};
    ZkglRend::VertexAttribute corners_{*this, ZkglRend::kIndexInput, "int", "corners"};
    ZkglRend::VertexAttribute primitive_{*this, ZkglRend::kConstantInput, "int", "primitive"};
    ZkglRend::VertexAttribute batchCorners_{*this, ZkglRend::kConstantInput, "int", "batchCorners"};
    ZkglRend::VertexAttribute coordOut_{*this, ZkglRend::kVertexOutput, "float3", "coord"};
    ZkglRend::VertexAttribute weightOut_{*this, ZkglRend::kVertexOutput, "short", "weight"};
    ZkglRend::VertexAttribute indices_{*this, ZkglRend::kIndexOutput, "short", "indices"};
    ZkglRend::VertexAttribute primitiveOut_{*this, ZkglRend::kConstantOutput, "int", "primitive"};
    std::uint32_t platform_;
    std::int32_t cursor_ = 0;
};
