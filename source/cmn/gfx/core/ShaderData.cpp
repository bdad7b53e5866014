// Copying, re-sizing and writing the shader data records.
#include "cmn/gfx/core/ShaderData.h"

#include "cmn/gfx/core/Allocation.h"
#include "cmn/gfx/core/CountedArray.h"
#include "cmn/gfx/core/QfmBuilder.h"
#include "cmn/gfx/core/ScopedString.h"
#include "cmn/gfx/core/TextStream.h"

#include "cmn/core/MemHelpers.h"

#include <cstdio>

using ZkglCore::AssetName;
using ZkglCore::String;

namespace ZkglRend {

// The stream name takes an interned reference that the destructor releases; the asset handle is
// built straight from the text.
StreamReference::StreamReference(std::int32_t value, const char* streamName, const char* asset)
    : value_(value), streamName_(String::Intern(streamName)), asset_(asset)
{
}

// asset_ is left out of the initialiser list, so it starts from its default value and Assign then
// replaces that value with the source's asset.
StreamReference::StreamReference(const StreamReference& source)
    : value_(source.value_), streamName_(String::Copy(source.streamName_))
{
    AssetName::Assign(asset_, source.asset_);
}

StreamReference& StreamReference::operator=(const StreamReference& source)
{
    // Returning early on self-assignment means no field is ever assigned from itself.
    if (this == &source) return *this;
    value_ = source.value_;
    String::Assign(streamName_, source.streamName_);
    AssetName::Assign(asset_, source.asset_);
    return *this;
}

// Releases both handles this record holds, so every constructor and assignment must leave each one
// holding its own reference.
StreamReference::~StreamReference()
{
    String::Release(streamName_);
    AssetName::Release(asset_);
}

bool StreamReference::operator==(const StreamReference& other) const
{
    return value_ == other.value_ && streamName_ == other.streamName_ && asset_ == other.asset_;
}

ArraySize::ArraySize(const ArraySize& source) : count_(source.count_), text_(String::Copy(source.text_)) {}

ArraySize& ArraySize::operator=(const ArraySize& source)
{
    count_ = source.count_;
    String::Assign(text_, source.text_);
    return *this;
}

ArraySize::~ArraySize() { String::Release(text_); }

// Delegates to operator=, which starts from the default count of 0 and a null array, so SetCount
// has nothing old to release.
ShaderVariableNames::ShaderVariableNames(const ShaderVariableNames& source) { *this = source; }

ShaderVariableNames& ShaderVariableNames::operator=(const ShaderVariableNames& source)
{
    // When SetCount fails, this object is left with no names and a count of 0. Otherwise each slot
    // shares the source's name through SetName. For example, a source holding three names gives
    // three empty slots, which are then assigned one by one.
    if (this == &source || !SetCount(source.count_)) return *this;
    for (std::uint32_t i = 0; i < count_; ++i) SetName(i, source.GetName(i));
    return *this;
}

int ShaderVariableNames::SetCount(std::uint32_t count)
{
    // A String handle's destruction leaves its reference: release them first.
    for (std::uint32_t i = 0; i < count_; ++i) String::Release(names_.Get()[i]);
    ZkglCore::DestroyCountedArray(names_.Get());
    names_ = ZkglCore::CreateCountedArray<String>(count);
    // count_ follows the array that was actually created, so a failed allocation leaves a count of
    // 0 and GetName is never reached for missing slots.
    count_ = names_ ? count : 0;
    // The ternary binds more loosely than ||, so this reads (count == 0 || names_) ? 1 : 0. A
    // request for zero names succeeds even when no array is created.
    return count == 0 || names_ ? 1 : 0;
}

// There is no bounds check. Assign drops the slot's old reference and takes one on the new name.
void ShaderVariableNames::SetName(std::uint32_t index, String name) { String::Assign(names_.Get()[index], name); }

// This is a linear search that compares handles. Returning count_ when the name is absent is what
// lets Contains test IndexOf(name) < count_.
std::uint32_t ShaderVariableNames::IndexOf(String name) const
{
    for (std::uint32_t i = 0; i < count_; ++i) {
        if (names_.Get()[i] == name) return i;
    }
    return count_;
}

} // namespace ZkglRend

// The id is copied before the binds. If SetBindCount fails, the id stays copied and the section
// has no binds.
GcShaderSection& GcShaderSection::operator=(const GcShaderSection& source)
{
    if (this == &source) return *this;
    id_ = source.id_;
    if (!SetBindCount(source.bindCount_)) return *this;
    for (std::uint32_t i = 0; i < bindCount_; ++i) binds_.Get()[i] = source.binds_.Get()[i];
    return *this;
}

int GcShaderSection::SetBindCount(std::uint32_t count)
{
    constexpr int kBindSize = sizeof(GcVertexBind);
    // Free is given the byte size of the old array, so the old bindCount_ must be used here,
    // before it is overwritten.
    if (binds_) ZkglCore::Free(binds_.Get(), static_cast<int>(bindCount_) * kBindSize);
    binds_ = nullptr;
    // The count is stored before the allocation and set back to 0 when the allocation fails, so
    // bindCount_ never counts binds that do not exist.
    bindCount_ = count;
    if (count == 0) return 1;
    // For example, 5 binds of 12 bytes each make 60 bytes, allocated with 16-byte alignment.
    const int bytes = static_cast<int>(count) * kBindSize;
    binds_ = static_cast<GcVertexBind*>(ZkglCore::Allocate(bytes, 16, 0, 0));
    if (!binds_) {
        bindCount_ = 0;
        return 0;
    }
    // New binds start with all three words zero until SetBind fills them.
    MemZero(binds_.Get(), static_cast<std::size_t>(bytes));
    return 1;
}

// Each section is copied through GcShaderSection's assignment, which gives it its own copy of the
// binds. If the resize fails, the platform is still copied but no sections are kept.
PlatformShaders& PlatformShaders::operator=(const PlatformShaders& source)
{
    if (this == &source) return *this;
    platform_ = source.platform_;
    if (!ResizeSections(source.sectionCount_)) return *this;
    for (std::uint32_t i = 0; i < sectionCount_; ++i) SetSection(i, *source.GetSection(i));
    return *this;
}

// A platform other than the GameCube is still stored, but its sections are dropped and the call
// answers 0. For example, SetPlatform(4, 2) keeps two fresh sections and answers 1 when memory
// allows.
int PlatformShaders::SetPlatform(std::uint32_t platform, std::uint32_t sectionCount)
{
    platform_ = platform;
    if (platform != kGameCube) {
        ResizeSections(0);
        return 0;
    }
    return ResizeSections(sectionCount) ? 1 : 0;
}

bool PlatformShaders::ResizeSections(std::uint32_t count)
{
    // The old sections are destroyed before new ones are created, so any earlier GetSection
    // pointer no longer points to a live section after this call.
    ZkglCore::DestroyCountedArray(sections_.Get());
    sections_ = ZkglCore::CreateCountedArray<GcShaderSection>(count);
    sectionCount_ = sections_ ? count : 0;
    return count == 0 || sections_;
}

namespace ZkglRend {

void WriteStreamReferenceText(ZkglCore::TextStream& stream, const StreamReference& reference)
{
    // A null stream name writes nothing. A null asset then stops the output before the "::", so
    // only the name appears.
    const String name = reference.GetStreamName();
    if (!name.IsNull()) stream.Write(name.Text());
    const AssetName asset = reference.GetAsset();
    if (asset.IsNull()) return;
    stream.Write("::");
    // A string asset writes its own text. Any other asset is formatted into a 32-byte buffer, and
    // "<error!>" is written when GetText answers 0 or less. For example, the name "pos" with the
    // string asset "mesh" writes "pos::mesh".
    if (asset.IsString()) {
        stream.Write(asset.AsString().Text());
        return;
    }
    char text[32];
    stream.Write(AssetName::GetText(asset, text, sizeof text) > 0 ? text : "<error!>");
}

void WriteArraySizeText(ZkglCore::TextStream& stream, const ArraySize& size)
{
    if (size.GetCount() == 1) return;
    if (size.IsZero()) {
        stream.Write("[INVALID]");
        return;
    }
    char text[16];
    // Sixteen bytes hold the brackets around any 32-bit count. For example, a count of 4 writes
    // "[4]".
    std::snprintf(text, sizeof text, "[%d]", static_cast<int>(size.GetCount()));
    stream.Write(text);
}

void WriteShaderVariableText(ZkglCore::TextStream& stream, const ShaderVariableNames& names)
{
    stream.Write("shadervar ");
    // With no names, only "shadervar " is written.
    if (names.GetCount() == 0) return;
    stream.Write("(");
    for (std::uint32_t i = 0; i < names.GetCount(); ++i) {
        if (i > 0) stream.Write(", ");
        const String name = names.GetName(i);
        // A null name leaves its slot empty between the separators. For example, the names a, null
        // and c write "shadervar (a, , c) ".
        if (!name.IsNull()) stream.Write(name.Text());
    }
    stream.Write(") ");
}

int AddShaderVariableInstances(ZkglCore::QfmBuilder& builder, int section, const ShaderVariableNames& names)
{
    // The type name is interned once for the whole loop and released when this function returns.
    const ZkglCore::ScopedString type("String");
    for (std::uint32_t i = 0; i < names.GetCount(); ++i) {
        // Each instance points at its own slot inside the names array, not at a copy of the name.
        const int result = builder.AddInstance(section, type.Get(), names.GetNames() + i);
        if (result <= 0) return result;
    }
    return 1;
}

int AddPlatformShadersInstances(ZkglCore::QfmBuilder& builder, int section, const PlatformShaders& shaders)
{
    // Shaders for any other platform add nothing and answer 0, which the caller sees as the
    // builder's failure value.
    if (shaders.GetPlatform() != PlatformShaders::kGameCube) return 0;
    const std::uint32_t count = shaders.GetSectionCount(PlatformShaders::kGameCube);
    const ZkglCore::ScopedString sectionType("GcShaderSection");
    // All sections are added before any bind. For example, two sections holding 3 binds and 1 bind
    // give two section instances, followed by four bind instances.
    for (std::uint32_t i = 0; i < count; ++i) {
        const int result = builder.AddInstance(section, sectionType.Get(), shaders.GetSection(i));
        if (result <= 0) return result;
    }
    // The bind type is interned only once every section has been added without failure.
    const ZkglCore::ScopedString bindType("GcVertexBind");
    for (std::uint32_t i = 0; i < count; ++i) {
        const GcShaderSection& shaderSection = *shaders.GetSection(i);
        for (std::uint32_t b = 0; b < shaderSection.GetBindCount(); ++b) {
            const int result = builder.AddInstance(section, bindType.Get(), &shaderSection.GetBind(b));
            if (result <= 0) return result;
        }
    }
    return 1;
}

} // namespace ZkglRend
