// RenderMethod: the data description of one way of drawing geometry. It names
// its compiled drawing code (the symbol "g" + name + "_RMRuntime"), the vertex
// format that compiles geometry for it, the geometry streams and constants it
// consumes (input variables), the shader parameters it binds on its platform
// (platform variables) and, on the GameCube, its shader sections. The records
// live in graphics data blocks as the declared types "RenderMethod",
// "RenderMethodInputVariable" and "BaseRenderMethodPlatformVariable"; the
// same layouts are built in memory and written into blocks with Export. A
// render method owns its arrays, their strings and its shader record; copies
// are deep.
#pragma once

#include "cmn/gfx/core/ShaderData.h"
#include "cmn/gfx/core/String.h"

#include "cmn/core/Ptr32.h"

#include <cstdint>

class BaseRMSType;

namespace ZkglCore {
class QfmBuilder;
}

// One geometry input of a render method.
class RenderMethodInputVariable {
public:
    // Kind 1, everything else empty.
    RenderMethodInputVariable() = default;
    RenderMethodInputVariable(std::int32_t kind, const char* parameterTypeName,
                              const ZkglRend::StreamReference& stream, const ZkglRend::ArraySize& arraySize,
                              const char* lastText);
    RenderMethodInputVariable(const RenderMethodInputVariable& source);
    // Copies every field; strings are shared.
    RenderMethodInputVariable& operator=(const RenderMethodInputVariable& source);
    ~RenderMethodInputVariable();

    std::int32_t GetKind() const { return kind_; }
    void SetKind(std::int32_t kind) { kind_ = kind; }
    // The parameter-type record bound by linking; null until then.
    BaseRMSType* GetParameterType() const { return parameterType_.Get(); }
    void SetParameterType(BaseRMSType* type) { parameterType_ = type; }
    // The 4-byte slot that linking fills.
    const void* GetParameterTypeSlot() const { return &parameterType_; }
    ZkglCore::String GetParameterTypeName() const { return parameterTypeName_; }
    const ZkglRend::StreamReference& GetStreamReference() const { return stream_; }
    void SetStreamReference(const ZkglRend::StreamReference& stream) { stream_ = stream; }
    const ZkglRend::ArraySize& GetArraySize() const { return arraySize_; }
    void SetArraySize(const ZkglRend::ArraySize& size) { arraySize_ = size; }
    ZkglCore::String GetText() const { return text_; }
    void SetText(ZkglCore::String text) { ZkglCore::String::Assign(text_, text); }

private:
    std::int32_t kind_ = 1;
    Ptr32<BaseRMSType> parameterType_;
    ZkglCore::String parameterTypeName_;
    ZkglRend::StreamReference stream_;
    ZkglRend::ArraySize arraySize_;
    ZkglCore::String text_;
};

static_assert(sizeof(RenderMethodInputVariable) == 36);

// One shader parameter of a render method on its platform. Its kind says what
// the geometry builder makes of an output: 5 a vertex stream, 2 an index
// stream, any other value a constant; on the PS2 a constant of kind 4 goes
// into the VIF packets beside the vertices.
class BaseRenderMethodPlatformVariable {
public:
    static constexpr std::int32_t kVertexStream = 5;
    static constexpr std::int32_t kIndexStream = 2;
    static constexpr std::int32_t kPS2Constant = 4;

    BaseRenderMethodPlatformVariable() = default;
    // The remaining fields take their defaults.
    BaseRenderMethodPlatformVariable(std::int32_t kind, const ZkglRend::ShaderVariableNames& names,
                                     BaseRMSType* parameterType, const char* parameterTypeName, const char* outputName);
    BaseRenderMethodPlatformVariable(const BaseRenderMethodPlatformVariable& source);
    BaseRenderMethodPlatformVariable& operator=(const BaseRenderMethodPlatformVariable& source);
    ~BaseRenderMethodPlatformVariable();

    std::int32_t GetKind() const { return kind_; }
    void SetKind(std::int32_t kind) { kind_ = kind; }
    const ZkglRend::ShaderVariableNames& GetShaderVariableNames() const { return names_; }
    ZkglRend::ShaderVariableNames& GetShaderVariableNames() { return names_; }
    BaseRMSType* GetParameterType() const { return parameterType_.Get(); }
    void SetParameterType(BaseRMSType* type) { parameterType_ = type; }
    const void* GetParameterTypeSlot() const { return &parameterType_; }
    ZkglCore::String GetParameterTypeName() const { return parameterTypeName_; }
    ZkglCore::String GetOutputName() const { return outputName_; }
    // 0 means none.
    std::int32_t GetFixedCount() const { return fixedCount_; }
    void SetFixedCount(std::int32_t count) { fixedCount_ = count; }
    ZkglCore::String GetText() const { return text_; }
    void SetText(ZkglCore::String text) { ZkglCore::String::Assign(text_, text); }
    std::int32_t GetDefaultCount() const { return defaultCount_; }
    void SetDefaultCount(std::int32_t count) { defaultCount_ = count; }
    // Whether the variable takes a word of a material's slot array.
    std::int32_t GetSlotFlag() const { return slotFlag_; }
    void SetSlotFlag(std::int32_t flag) { slotFlag_ = flag; }
    // Whether a vertex format's output fills it.
    std::int32_t GetHasOutput() const { return hasOutput_; }
    void SetHasOutput(std::int32_t flag) { hasOutput_ = flag; }
    // The fourth and fifth trailing integers; the fourth holds the VIF flags
    // of a PS2 variable.
    std::int32_t GetExtra(int index) const { return extra_[index]; }
    void SetExtra(int index, std::int32_t value) { extra_[index] = value; }

private:
    std::int32_t kind_ = 0;
    ZkglRend::ShaderVariableNames names_;
    Ptr32<BaseRMSType> parameterType_;
    ZkglCore::String parameterTypeName_;
    ZkglCore::String outputName_;
    std::int32_t fixedCount_ = 0;
    ZkglCore::String text_;
    std::int32_t defaultCount_ = 0;
    std::int32_t slotFlag_ = 1;
    std::int32_t hasOutput_ = 0;
    std::int32_t extra_[2] = {};
};

static_assert(sizeof(BaseRenderMethodPlatformVariable) == 52);

class RenderMethod {
public:
    // Platform ids of graphics data.
    static constexpr std::uint32_t kPlatformPC = 1;

    // Platform 0, empty names, no variables, no shaders.
    RenderMethod() = default;
    RenderMethod(const RenderMethod& source);
    // Deep copy; a source without shaders leaves none.
    RenderMethod& operator=(const RenderMethod& source);
    ~RenderMethod();

    std::uint32_t GetPlatform() const { return platform_; }
    void SetPlatform(std::uint32_t platform) { platform_ = platform; }
    ZkglCore::String GetName() const { return name_; }
    void SetName(const char* text);
    ZkglCore::String GetVertexFormatName() const { return vertexFormatName_; }
    void SetVertexFormatName(const char* text);

    // Destroy the old array and make count default variables: 1, or 0 with
    // the count 0 without memory; count 0 leaves no array.
    int SetInputVariableCount(std::uint32_t count);
    int SetPlatformVariableCount(std::uint32_t count);
    // The caller keeps the index below the count; 1.
    int SetInputVariable(std::uint32_t index, const RenderMethodInputVariable& variable);
    int SetPlatformVariable(std::uint32_t index, const BaseRenderMethodPlatformVariable& variable);
    std::uint32_t GetInputVariableCount() const { return inputVariableCount_; }
    RenderMethodInputVariable* GetInputVariable(std::uint32_t index) const { return inputVariables_.Get() + index; }
    std::uint32_t GetPlatformVariableCount() const { return platformVariableCount_; }
    BaseRenderMethodPlatformVariable* GetPlatformVariable(std::uint32_t index) const
    {
        return platformVariables_.Get() + index;
    }
    // A copy of the shaders replaces the method's own: 1, or 0 with none
    // without memory.
    int SetPlatformShaders(const PlatformShaders& shaders);
    PlatformShaders* GetPlatformShaders() const { return platformShaders_.Get(); }

    // Binds each variable's parameter-type slot, inputs first, to the
    // platform's parameter-type record of the variable's type name: 1; 0 for
    // a platform other than 1 to 4 or a binding the builder refuses.
    int LinkVariables(ZkglCore::QfmBuilder& builder) const;
    // Links the variables, exports the method as an entry and adds it, its
    // variables, their shader-variable names and its shaders to the section:
    // 1; 0 when linking fails; an add's failure as it is.
    int Export(ZkglCore::QfmBuilder& builder, int section) const;

private:
    void DropPlatformShaders();

    std::uint32_t platform_ = 0;
    ZkglCore::String name_;
    std::uint32_t inputVariableCount_ = 0;
    Ptr32<RenderMethodInputVariable> inputVariables_;
    ZkglCore::String vertexFormatName_;
    std::uint32_t platformVariableCount_ = 0;
    Ptr32<BaseRenderMethodPlatformVariable> platformVariables_;
    Ptr32<PlatformShaders> platformShaders_;
};

static_assert(sizeof(RenderMethod) == 32);
