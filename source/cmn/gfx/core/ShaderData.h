// The smaller records a render method carries: the stream reference and the
// array size of an input variable, the shader-variable names of a platform
// variable, and the platform shader sections of a render method (GameCube
// only: GcShaderSection and GcVertexBind). Their text forms, and the walkers
// that add them to a block under construction. The layouts are those of the
// declared types in graphics data blocks, so pointers are 4-byte slots.
#pragma once

#include "cmn/gfx/core/AssetName.h"
#include "cmn/gfx/core/String.h"

#include "cmn/core/Ptr32.h"

#include <cstdint>

namespace ZkglCore {
class QfmBuilder;
class TextStream;
}

namespace ZkglRend {

// The geometry stream an input variable reads.
class StreamReference {
public:
    StreamReference() = default;
    // The asset text is read as AssetName reads text (a "_0x" suffix gives an id).
    StreamReference(std::int32_t value, const char* streamName, const char* asset);
    StreamReference(const StreamReference& source);
    StreamReference& operator=(const StreamReference& source);
    ~StreamReference();

    // All three fields equal (interned strings compare as handles).
    bool operator==(const StreamReference& other) const;
    bool operator!=(const StreamReference& other) const { return !(*this == other); }

    std::int32_t GetValue() const { return value_; }
    void SetValue(std::int32_t value) { value_ = value; }
    ZkglCore::String GetStreamName() const { return streamName_; }
    void SetStreamName(ZkglCore::String name) { ZkglCore::String::Assign(streamName_, name); }
    ZkglCore::AssetName GetAsset() const { return asset_; }
    void SetAsset(ZkglCore::AssetName asset) { ZkglCore::AssetName::Assign(asset_, asset); }

private:
    std::int32_t value_ = 0;
    ZkglCore::String streamName_;
    ZkglCore::AssetName asset_;
};

static_assert(sizeof(StreamReference) == 12);

// The element count of an input variable's array.
class ArraySize {
public:
    ArraySize() = default;
    // A count below 0 is stored as 0.
    explicit ArraySize(std::int32_t count) : count_(count < 0 ? 0 : count) {}
    ArraySize(const ArraySize& source);
    ArraySize& operator=(const ArraySize& source);
    ~ArraySize();

    std::int32_t GetCount() const { return count_; }
    void SetCount(std::int32_t count) { count_ = count; }
    void ClearCount() { count_ = 0; }
    bool IsZero() const { return count_ == 0; }
    ZkglCore::String GetText() const { return text_; }
    void SetText(ZkglCore::String text) { ZkglCore::String::Assign(text_, text); }

private:
    std::int32_t count_ = 0;
    ZkglCore::String text_;
};

static_assert(sizeof(ArraySize) == 8);

// The shader variables a platform variable binds, as a counted array of Strings.
class ShaderVariableNames {
public:
    ShaderVariableNames() = default;
    ShaderVariableNames(const ShaderVariableNames& source);
    // Re-sized to the source's count, each name shared.
    ShaderVariableNames& operator=(const ShaderVariableNames& source);
    ~ShaderVariableNames() { SetCount(0); }

    // Destroys the old names and makes count empty ones; 1, or 0 with count 0
    // without memory.
    int SetCount(std::uint32_t count);
    std::uint32_t GetCount() const { return count_; }
    // The caller keeps the index below the count.
    void SetName(std::uint32_t index, ZkglCore::String name);
    ZkglCore::String GetName(std::uint32_t index) const { return names_.Get()[index]; }
    const ZkglCore::String* GetNames() const { return names_.Get(); }
    // The index of the first equal name; the count when absent.
    std::uint32_t IndexOf(ZkglCore::String name) const;
    bool Contains(ZkglCore::String name) const { return IndexOf(name) < count_; }

private:
    std::uint32_t count_ = 0;
    Ptr32<ZkglCore::String> names_;
};

static_assert(sizeof(ShaderVariableNames) == 8);

} // namespace ZkglRend

// Three words copied as a whole.
struct GcVertexBind {
    std::uint32_t words[3];
};

static_assert(sizeof(GcVertexBind) == 12);

class GcShaderSection {
public:
    GcShaderSection() = default;
    GcShaderSection(const GcShaderSection& source) { *this = source; }
    // The id and a copy of every bind.
    GcShaderSection& operator=(const GcShaderSection& source);
    ~GcShaderSection() { SetBindCount(0); }

    std::int32_t GetId() const { return id_; }
    void SetId(std::int32_t id) { id_ = id; }
    std::uint32_t GetBindCount() const { return bindCount_; }
    // Frees the old binds and makes count zeroed ones (a plain array without
    // a count in front); 1, or 0 with count 0 without memory.
    int SetBindCount(std::uint32_t count);
    const GcVertexBind& GetBind(std::uint32_t index) const { return binds_.Get()[index]; }
    void SetBind(std::uint32_t index, const GcVertexBind& bind) { binds_.Get()[index] = bind; }

private:
    std::int32_t id_ = -1;
    std::uint32_t bindCount_ = 0;
    Ptr32<GcVertexBind> binds_;
};

static_assert(sizeof(GcShaderSection) == 12);

// A render method's shader sections on its platform; only the GameCube (4) has any.
class PlatformShaders {
public:
    static constexpr std::uint32_t kGameCube = 4;

    PlatformShaders() = default;
    PlatformShaders(const PlatformShaders& source) { *this = source; }
    // The platform, and the sections re-sized to the source's count and assigned.
    PlatformShaders& operator=(const PlatformShaders& source);
    ~PlatformShaders() { ResizeSections(0); }

    // Stores the platform; the GameCube's gets count fresh sections (1, or 0
    // without memory); any other platform keeps none and gives 0.
    int SetPlatform(std::uint32_t platform, std::uint32_t sectionCount);
    std::uint32_t GetPlatform() const { return platform_; }
    // The count when the platform is the stored one, else 0.
    std::uint32_t GetSectionCount(std::uint32_t platform) const { return platform == platform_ ? sectionCount_ : 0; }
    GcShaderSection* GetSection(std::uint32_t index) const { return sections_.Get() + index; }
    void SetSection(std::uint32_t index, const GcShaderSection& section) { sections_.Get()[index] = section; }

private:
    bool ResizeSections(std::uint32_t count);

    std::uint32_t sectionCount_ = 0;
    std::uint32_t platform_ = 0;
    Ptr32<GcShaderSection> sections_;
};

static_assert(sizeof(PlatformShaders) == 12);

namespace ZkglRend {

// The stream name, then "::" and the asset's text when there is an asset.
void WriteStreamReferenceText(ZkglCore::TextStream& stream, const StreamReference& reference);
// "[INVALID]" for 0, nothing for 1, "[count]" otherwise.
void WriteArraySizeText(ZkglCore::TextStream& stream, const ArraySize& size);
// "shadervar " and, when there are names, "(a, b) ".
void WriteShaderVariableText(ZkglCore::TextStream& stream, const ShaderVariableNames& names);

// The walkers that add a record's parts to a block under construction. Each
// answers 1, or the first result of the builder that is 0 or less.
int AddShaderVariableInstances(ZkglCore::QfmBuilder& builder, int section, const ShaderVariableNames& names);
// Every section as "GcShaderSection", then every bind of every section as
// "GcVertexBind"; 0 for shaders of a platform other than the GameCube.
int AddPlatformShadersInstances(ZkglCore::QfmBuilder& builder, int section, const PlatformShaders& shaders);

} // namespace ZkglRend
