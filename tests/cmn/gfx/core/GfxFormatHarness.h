// A working instance of a registered vertex format whose attribute data the
// test gives and keeps, what its batches wrote, and a fixture for them.
#pragma once

#include "cmn/gfx/core/TypeName.h"
#include "cmn/gfx/core/VertexFormat.h"

#include "support/LowMemoryAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

// The registered formats, and library memory that must all come back.
class GfxFormatFixture : public testing::Test {
protected:
    void SetUp() override { ZkglCore::RegisterStartupData(); }
    void TearDown() override
    {
        ZkglCore::ReleaseStartupData();
        EXPECT_EQ(memory.Allocator().LiveBlocks(), 0);
    }

    ScopedLowMemory memory;
};

class FormatUnderTest {
public:
    explicit FormatUnderTest(const char* name)
    {
        const ZkglRend::VertexFormat* registered = ZkglRend::FindVertexFormat(name, 1);
        EXPECT_NE(registered, nullptr) << name;
        if (registered) format_ = registered->Create();
    }
    ~FormatUnderTest()
    {
        if (format_) format_->Destroy(format_);
    }
    FormatUnderTest(const FormatUnderTest&) = delete;
    FormatUnderTest& operator=(const FormatUnderTest&) = delete;

    ZkglRend::VertexFormat& Format() { return *format_; }

    // An input's elements; flags 2 makes it an updatable stream.
    template <typename T>
    ZkglRend::VertexAttribute& In(const char* name, const char* type, const std::vector<T>& values, std::uint32_t flags = 0)
    {
        ZkglRend::VertexAttribute* a = Find(name, type, false);
        std::vector<std::uint8_t>& bytes = Keep(values.size() * sizeof(T));
        if (!values.empty()) std::memcpy(bytes.data(), values.data(), bytes.size());
        const auto count = static_cast<std::uint32_t>(bytes.size() / static_cast<std::size_t>(a->GetElementWidth()));
        a->SetData(bytes.data(), count, 0);
        a->SetStreamFlags(flags);
        a->SetIndexed((flags & 2) != 0);
        return *a;
    }
    // An output buffer of capacity elements.
    ZkglRend::VertexAttribute& Out(const char* name, const char* type, int capacity)
    {
        ZkglRend::VertexAttribute* a = Find(name, type, true);
        std::vector<std::uint8_t>& bytes = Keep(static_cast<std::size_t>(capacity * a->GetElementWidth()));
        a->SetData(bytes.data(), 0, capacity);
        return *a;
    }
    // The elements the last batch wrote into an output.
    template <typename T>
    std::vector<T> Written(const char* name, const char* type)
    {
        const ZkglRend::VertexAttribute* a = Find(name, type, true);
        std::vector<T> values(a->GetUsedCount() * static_cast<std::size_t>(a->GetElementWidth()) / sizeof(T));
        if (!values.empty()) std::memcpy(values.data(), a->GetData(), values.size() * sizeof(T));
        return values;
    }
    std::int32_t Constant(const char* name) { return Written<std::int32_t>(name, "int").at(0); }

    // Starts a compile of corners index entries.
    void Begin(std::int32_t corners)
    {
        format_->Reset();
        format_->SetCornerCount(corners);
    }

private:
    ZkglRend::VertexAttribute* Find(const char* name, const char* type, bool output)
    {
        ZkglRend::VertexAttribute* a = output ? format_->FindOutput(name, type) : format_->FindInput(name, type);
        EXPECT_NE(a, nullptr) << name << " " << type;
        return a;
    }
    std::vector<std::uint8_t>& Keep(std::size_t bytes)
    {
        storage_.emplace_back(bytes, 0);
        return storage_.back();
    }

    ZkglRend::VertexFormat* format_ = nullptr;
    // Moving a vector keeps its elements where they are.
    std::vector<std::vector<std::uint8_t>> storage_;
};

struct Float3 {
    float x, y, z;
};
struct Float2 {
    float u, v;
};
