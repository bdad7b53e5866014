// Render-method parameter types: the records a render method's variables are
// bound to on each platform, by the record's name ("float3", "matrix4"). The
// records are symbols of the platform's type name ("PCRMSType" on PC) that
// the parameter-type data defines when it is loaded; their layouts are the
// declared types of that data.
#pragma once

#include "cmn/gfx/core/String.h"

#include "cmn/core/Ptr32.h"

#include <cstddef>
#include <cstdint>

class BaseRMSType {
public:
    BaseRMSType() = default;
    // Strings shared, element size copied.
    BaseRMSType(const BaseRMSType& source);
    BaseRMSType& operator=(const BaseRMSType& source);
    ~BaseRMSType();

    ZkglCore::String GetName() const { return name_; }
    void SetName(ZkglCore::String name) { ZkglCore::String::Assign(name_, name); }
    // Bytes of one element of a stream of this type.
    std::int32_t GetElementSize() const { return elementSize_; }
    void SetElementSize(std::int32_t size) { elementSize_ = size; }
    // The three further texts; the last names the type of one element as the
    // block declarations know it ("f32" ...), as its first word.
    ZkglCore::String GetText(int index) const { return texts_[index]; }
    void SetText(int index, ZkglCore::String text) { ZkglCore::String::Assign(texts_[index], text); }
    ZkglCore::String GetElementType() const { return texts_[2]; }

private:
    ZkglCore::String name_;
    std::int32_t elementSize_ = 0;
    ZkglCore::String texts_[3];
};

static_assert(sizeof(BaseRMSType) == 20);

class PCRMSType : public BaseRMSType {
public:
    static constexpr std::uint32_t kPlatform = 1;
    static const char* TypeNameText() { return "PCRMSType"; }

    PCRMSType() = default;
    // Copy and reset cover fields 0, 1 and 3; field 2 is left alone.
    PCRMSType(const PCRMSType& source);
    PCRMSType& operator=(const PCRMSType& source);
    void Reset();

    std::int32_t GetField(int index) const { return fields_[index]; }
    void SetField(int index, std::int32_t value) { fields_[index] = value; }

private:
    void CopyFields(const PCRMSType& source);

    std::int32_t fields_[4] = {};
};

static_assert(sizeof(PCRMSType) == 36);

// The vertex unpacking of a stream on the PS2.
class PS2RMSType : public BaseRMSType {
public:
    static constexpr std::uint32_t kPlatform = 2;
    static const char* TypeNameText() { return "PS2RMSType"; }

    PS2RMSType() = default;
    // Copies all four fields; the template words are shared.
    PS2RMSType(const PS2RMSType& source);
    PS2RMSType& operator=(const PS2RMSType& source);
    void Reset();

    std::int32_t GetElementsPerVertex() const { return elementsPerVertex_; }
    void SetElementsPerVertex(std::int32_t count) { elementsPerVertex_ = count; }
    std::int32_t GetUnpackFormat() const { return unpackFormat_; }
    void SetUnpackFormat(std::int32_t code) { unpackFormat_ = code; }
    std::uint32_t GetTemplateWordCount() const { return templateWordCount_; }
    // The words of a "VifCodeArray"; the caller keeps them alive.
    void SetTemplateWords(std::uint32_t count, std::uint32_t* words);
    // The caller keeps the index below the count.
    std::uint32_t GetTemplateWord(std::uint32_t index) const { return templateWords_.Get()[index]; }

private:
    void CopyFields(const PS2RMSType& source);

    std::int32_t elementsPerVertex_ = 0;
    std::int32_t unpackFormat_ = 0;
    std::uint32_t templateWordCount_ = 0;
    Ptr32<std::uint32_t> templateWords_;
};

static_assert(sizeof(PS2RMSType) == 36);

class XBOXRMSType : public BaseRMSType {
public:
    static constexpr std::uint32_t kPlatform = 3;
    static const char* TypeNameText() { return "XBOXRMSType"; }
    // The type's declaration.
    static constexpr char kDeclaration[] = "XBOXRMSType{BaseRMSType mBaseTypeInfo;i32 mNumRegLines;i32 mVertexDesc;}";

    XBOXRMSType() = default;
    XBOXRMSType(const XBOXRMSType& source) = default;
    XBOXRMSType& operator=(const XBOXRMSType& source) = default;

    std::int32_t GetNumRegLines() const { return mNumRegLines; }
    void SetNumRegLines(std::int32_t count) { mNumRegLines = count; }
    std::int32_t GetVertexDesc() const { return mVertexDesc; }
    void SetVertexDesc(std::int32_t desc) { mVertexDesc = desc; }

private:
    std::int32_t mNumRegLines = 0;
    std::int32_t mVertexDesc = 0;
};

static_assert(sizeof(XBOXRMSType) == 28);

class GCRMSType : public BaseRMSType {
public:
    static constexpr std::uint32_t kPlatform = 4;
    static const char* TypeNameText() { return "GCRMSType"; }

    GCRMSType() = default;
    GCRMSType(const GCRMSType& source) = default;
    GCRMSType& operator=(const GCRMSType& source) = default;

    std::int32_t GetField(int index) const { return fields_[index]; }
    void SetField(int index, std::int32_t value) { fields_[index] = value; }
    std::uint8_t GetByte() const { return byte_; }
    void SetByte(std::uint8_t value) { byte_ = value; }

private:
    std::int32_t fields_[2] = {};
    std::uint8_t byte_ = 0;
};

namespace ZkglRend {

// The type name of a platform's parameter-type records; null for a platform
// other than 1 to 4.
const char* GetParameterTypeName(std::uint32_t platform);

// The bytes of one element of a parameter type; 0 for no type or no size.
std::uint32_t ElementSizeOf(const BaseRMSType* type);

// The first word of a parameter type's element type text: the declared type
// of one element. False when there is none or it is longer than the word.
inline constexpr std::size_t kLongestElementType = 63;
bool ElementTypeOf(const BaseRMSType* type, char (&word)[kLongestElementType + 1]);

} // namespace ZkglRend
