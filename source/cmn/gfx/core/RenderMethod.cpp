// Render methods and their variables: deep copies, the arrays, linking the
// parameter types and exporting into a block under construction.
#include "cmn/gfx/core/RenderMethod.h"

#include "cmn/gfx/core/Allocation.h"
#include "cmn/gfx/core/CountedArray.h"
#include "cmn/gfx/core/QfmBuilder.h"
#include "cmn/gfx/core/RMSType.h"
#include "cmn/gfx/core/ScopedString.h"

#include <new>

using ZkglCore::AssetName;
using ZkglCore::ScopedString;
using ZkglCore::String;

// The two texts are interned into Strings the destructor releases; the parameter-type binding
// stays null until linking fills its slot.
RenderMethodInputVariable::RenderMethodInputVariable(std::int32_t kind, const char* parameterTypeName,
                                                     const ZkglRend::StreamReference& stream,
                                                     const ZkglRend::ArraySize& arraySize, const char* lastText)
    : kind_(kind),
      parameterTypeName_(String::Intern(parameterTypeName)),
      stream_(stream),
      arraySize_(arraySize),
      text_(String::Intern(lastText))
{
}

// The binding is copied as a pointer, so the copy points at the same parameter-type record; each
// string is taken with String::Copy to match the destructor's releases.
RenderMethodInputVariable::RenderMethodInputVariable(const RenderMethodInputVariable& source)
    : kind_(source.kind_),
      parameterType_(source.parameterType_),
      parameterTypeName_(String::Copy(source.parameterTypeName_)),
      stream_(source.stream_),
      arraySize_(source.arraySize_),
      text_(String::Copy(source.text_))
{
}

RenderMethodInputVariable& RenderMethodInputVariable::operator=(const RenderMethodInputVariable& source)
{
    kind_ = source.kind_;
    parameterType_ = source.parameterType_;
    String::Assign(parameterTypeName_, source.parameterTypeName_);
    stream_ = source.stream_;
    arraySize_ = source.arraySize_;
    String::Assign(text_, source.text_);
    return *this;
}

RenderMethodInputVariable::~RenderMethodInputVariable()
{
    String::Release(parameterTypeName_);
    String::Release(text_);
}

BaseRenderMethodPlatformVariable::BaseRenderMethodPlatformVariable(std::int32_t kind,
                                                                   const ZkglRend::ShaderVariableNames& names,
                                                                   BaseRMSType* parameterType,
                                                                   const char* parameterTypeName,
                                                                   const char* outputName)
    : kind_(kind),
      names_(names),
      parameterType_(parameterType),
      parameterTypeName_(String::Intern(parameterTypeName)),
      outputName_(String::Intern(outputName))
{
}

// Delegating to operator= works because every member has first taken its default initializer, so
// String::Assign replaces default Strings and slotFlag_ briefly holds 1 before the source's value.
BaseRenderMethodPlatformVariable::BaseRenderMethodPlatformVariable(const BaseRenderMethodPlatformVariable& source)
{
    *this = source;
}

BaseRenderMethodPlatformVariable& BaseRenderMethodPlatformVariable::operator=(
    const BaseRenderMethodPlatformVariable& source)
{
    kind_ = source.kind_;
    names_ = source.names_;
    parameterType_ = source.parameterType_;
    String::Assign(parameterTypeName_, source.parameterTypeName_);
    String::Assign(outputName_, source.outputName_);
    fixedCount_ = source.fixedCount_;
    String::Assign(text_, source.text_);
    defaultCount_ = source.defaultCount_;
    slotFlag_ = source.slotFlag_;
    hasOutput_ = source.hasOutput_;
    extra_[0] = source.extra_[0];
    extra_[1] = source.extra_[1];
    return *this;
}

BaseRenderMethodPlatformVariable::~BaseRenderMethodPlatformVariable()
{
    String::Release(parameterTypeName_);
    String::Release(outputName_);
    String::Release(text_);
}

// The same delegation: the members start with no arrays and no shaders, so the destroy and drop
// calls inside operator= have nothing of this object to free.
RenderMethod::RenderMethod(const RenderMethod& source) { *this = source; }

RenderMethod& RenderMethod::operator=(const RenderMethod& source)
{
    // Without this test a self-assignment would destroy this method's variable arrays in
    // SetInputVariableCount and SetPlatformVariableCount before copying from them.
    if (this == &source) return *this;
    platform_ = source.platform_;
    String::Assign(name_, source.name_);
    // When the array cannot be made the count is 0 and the loop is skipped, so the copy ends with
    // no input variables while the rest is still copied; the platform variables behave the same.
    if (SetInputVariableCount(source.inputVariableCount_)) {
        // Each element is a default variable from the new array and takes the source's fields
        // through operator=.
        for (std::uint32_t i = 0; i < inputVariableCount_; ++i) SetInputVariable(i, *source.GetInputVariable(i));
    }
    String::Assign(vertexFormatName_, source.vertexFormatName_);
    if (SetPlatformVariableCount(source.platformVariableCount_)) {
        for (std::uint32_t i = 0; i < platformVariableCount_; ++i) {
            SetPlatformVariable(i, *source.GetPlatformVariable(i));
        }
    }
    if (source.platformShaders_) {
        SetPlatformShaders(*source.platformShaders_);
    } else {
        DropPlatformShaders();
    }
    return *this;
}

RenderMethod::~RenderMethod()
{
    // Count 0 destroys each array and leaves none, which frees the variables and their strings.
    SetInputVariableCount(0);
    SetPlatformVariableCount(0);
    DropPlatformShaders();
    String::Release(name_);
    String::Release(vertexFormatName_);
}

void RenderMethod::SetName(const char* text)
{
    String::Release(name_);
    name_ = String::Intern(text);
}

void RenderMethod::SetVertexFormatName(const char* text)
{
    String::Release(vertexFormatName_);
    vertexFormatName_ = String::Intern(text);
}

// The old array goes first even when the count is unchanged, so earlier variables are lost; with
// count 3 and no memory the count becomes 0 and the result 0, with count 0 the result is 1.
int RenderMethod::SetInputVariableCount(std::uint32_t count)
{
    ZkglCore::DestroyCountedArray(inputVariables_.Get());
    inputVariables_ = ZkglCore::CreateCountedArray<RenderMethodInputVariable>(count);
    inputVariableCount_ = inputVariables_ ? count : 0;
    return count == 0 || inputVariables_ ? 1 : 0;
}

int RenderMethod::SetPlatformVariableCount(std::uint32_t count)
{
    ZkglCore::DestroyCountedArray(platformVariables_.Get());
    platformVariables_ = ZkglCore::CreateCountedArray<BaseRenderMethodPlatformVariable>(count);
    platformVariableCount_ = platformVariables_ ? count : 0;
    return count == 0 || platformVariables_ ? 1 : 0;
}

int RenderMethod::SetInputVariable(std::uint32_t index, const RenderMethodInputVariable& variable)
{
    *GetInputVariable(index) = variable;
    return 1;
}

int RenderMethod::SetPlatformVariable(std::uint32_t index, const BaseRenderMethodPlatformVariable& variable)
{
    *GetPlatformVariable(index) = variable;
    return 1;
}

int RenderMethod::SetPlatformShaders(const PlatformShaders& shaders)
{
    // The copy is made before the old record goes: the argument may be it.
    void* block = ZkglCore::Allocate(sizeof(PlatformShaders), 16, 0, 0);
    // Allocate returns raw memory, so the copy is built with placement new; DropPlatformShaders
    // undoes this with an explicit destructor call and a Free of the same size.
    PlatformShaders* copy = block ? new (block) PlatformShaders(shaders) : nullptr;
    DropPlatformShaders();
    platformShaders_ = copy;
    return copy ? 1 : 0;
}

void RenderMethod::DropPlatformShaders()
{
    if (!platformShaders_) return;
    platformShaders_->~PlatformShaders();
    ZkglCore::Free(platformShaders_.Get(), sizeof(PlatformShaders));
    // Nulling makes a later drop, from SetPlatformShaders or the destructor, do nothing.
    platformShaders_ = nullptr;
}

int RenderMethod::LinkVariables(ZkglCore::QfmBuilder& builder) const
{
    const char* typeText = ZkglRend::GetParameterTypeName(platform_);
    if (!typeText) return 0;
    // The ScopedString holds the platform's type name as a String for both loops and lets it go at
    // the end of the function.
    const ScopedString type(typeText);
    for (std::uint32_t i = 0; i < inputVariableCount_; ++i) {
        const RenderMethodInputVariable& variable = *GetInputVariable(i);
        // The import names the record by the value of the variable's type-name String handle; the
        // builder gets the address of the variable's 4-byte parameterType_ field as the slot to
        // fill.
        const AssetName name = AssetName::FromValue(variable.GetParameterTypeName().Handle());
        // The first refused import ends linking with 0; imports already added for earlier
        // variables stay in the builder.
        if (builder.AddImport(type.Get(), name, variable.GetParameterTypeSlot()) <= 0) return 0;
    }
    for (std::uint32_t i = 0; i < platformVariableCount_; ++i) {
        const BaseRenderMethodPlatformVariable& variable = *GetPlatformVariable(i);
        const AssetName name = AssetName::FromValue(variable.GetParameterTypeName().Handle());
        if (builder.AddImport(type.Get(), name, variable.GetParameterTypeSlot()) <= 0) return 0;
    }
    return 1;
}

int RenderMethod::Export(ZkglCore::QfmBuilder& builder, int section) const
{
    // Linking runs first, so a failed link returns 0 before any entry or instance is added for the
    // method.
    if (!LinkVariables(builder)) return 0;
    const ScopedString methodType("RenderMethod");
    // An entry that cannot be made leaves the method reachable through its users.
    builder.AddEntry(methodType.Get(), AssetName::FromValue(name_.Handle()), this);
    // Instances go in as method, input variables, platform variables, their shader-variable names,
    // then shaders; each step returns the first result of 0 or less as it is, leaving earlier
    // instances in the section.
    int result = builder.AddInstance(section, methodType.Get(), this);
    if (result <= 0) return result;

    const ScopedString inputType("RenderMethodInputVariable");
    for (std::uint32_t i = 0; i < inputVariableCount_; ++i) {
        result = builder.AddInstance(section, inputType.Get(), GetInputVariable(i));
        if (result <= 0) return result;
    }
    const ScopedString platformType("BaseRenderMethodPlatformVariable");
    for (std::uint32_t i = 0; i < platformVariableCount_; ++i) {
        result = builder.AddInstance(section, platformType.Get(), GetPlatformVariable(i));
        if (result <= 0) return result;
    }
    for (std::uint32_t i = 0; i < platformVariableCount_; ++i) {
        // The names are added in a second pass, so every platform-variable record precedes the
        // instances of any variable's names.
        result = ZkglRend::AddShaderVariableInstances(builder, section, GetPlatformVariable(i)->GetShaderVariableNames());
        if (result <= 0) return result;
    }
    if (platformShaders_) {
        const ScopedString shadersType("PlatformShaders");
        result = builder.AddInstance(section, shadersType.Get(), platformShaders_.Get());
        if (result <= 0) return result;
        result = ZkglRend::AddPlatformShadersInstances(builder, section, *platformShaders_);
        if (result <= 0) return result;
    }
    return 1;
}
