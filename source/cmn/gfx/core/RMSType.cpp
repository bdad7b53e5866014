// Copying and resetting the render-method parameter types.
#include "cmn/gfx/core/RMSType.h"

using ZkglCore::String;

// Each of the four strings is taken with String::Copy, so the destructor's String::Release of all
// four stays matched in the copy as in the source.
BaseRMSType::BaseRMSType(const BaseRMSType& source)
    : name_(String::Copy(source.name_)), elementSize_(source.elementSize_)
{
    for (int i = 0; i < 3; ++i) texts_[i] = String::Copy(source.texts_[i]);
}

BaseRMSType& BaseRMSType::operator=(const BaseRMSType& source)
{
    String::Assign(name_, source.name_);
    elementSize_ = source.elementSize_;
    for (int i = 0; i < 3; ++i) String::Assign(texts_[i], source.texts_[i]);
    return *this;
}

BaseRMSType::~BaseRMSType()
{
    String::Release(name_);
    for (const String text : texts_) String::Release(text);
}

PCRMSType::PCRMSType(const PCRMSType& source) : BaseRMSType(source) { CopyFields(source); }

PCRMSType& PCRMSType::operator=(const PCRMSType& source)
{
    BaseRMSType::operator=(source);
    CopyFields(source);
    return *this;
}

// A default PCRMSType has all four fields zero, so only fields 0, 1 and 3 are cleared: fields {5,
// 6, 7, 8} become {0, 0, 7, 0}, and the name, element size and texts stay as they are.
void PCRMSType::Reset() { CopyFields(PCRMSType()); }

void PCRMSType::CopyFields(const PCRMSType& source)
{
    fields_[0] = source.fields_[0];
    fields_[1] = source.fields_[1];
    fields_[3] = source.fields_[3];
}

PS2RMSType::PS2RMSType(const PS2RMSType& source) : BaseRMSType(source) { CopyFields(source); }

PS2RMSType& PS2RMSType::operator=(const PS2RMSType& source)
{
    BaseRMSType::operator=(source);
    CopyFields(source);
    return *this;
}

// Clears the count and format to 0 and the template pointer to null, leaving the base strings and
// element size; the words the pointer named are not freed here.
void PS2RMSType::Reset() { CopyFields(PS2RMSType()); }

void PS2RMSType::SetTemplateWords(std::uint32_t count, std::uint32_t* words)
{
    templateWordCount_ = count;
    templateWords_ = words;
}

void PS2RMSType::CopyFields(const PS2RMSType& source)
{
    elementsPerVertex_ = source.elementsPerVertex_;
    unpackFormat_ = source.unpackFormat_;
    templateWordCount_ = source.templateWordCount_;
    // Only the pointer is copied, so after a copy both objects read one set of words, and a change
    // to them shows in both.
    templateWords_ = source.templateWords_;
}

namespace ZkglRend {

const char* GetParameterTypeName(std::uint32_t platform)
{
    switch (platform) {
    case PCRMSType::kPlatform: return PCRMSType::TypeNameText();
    case PS2RMSType::kPlatform: return PS2RMSType::TypeNameText();
    case XBOXRMSType::kPlatform: return XBOXRMSType::TypeNameText();
    case GCRMSType::kPlatform: return GCRMSType::TypeNameText();
    default: return nullptr;
    }
}

std::uint32_t ElementSizeOf(const BaseRMSType* type)
{
    // A negative size gives 0 instead of a large unsigned value: -4 yields 0, 12 yields 12.
    return type && type->GetElementSize() > 0 ? static_cast<std::uint32_t>(type->GetElementSize()) : 0;
}

bool ElementTypeOf(const BaseRMSType* type, char (&word)[kLongestElementType + 1])
{
    const ZkglCore::String text = type ? type->GetElementType() : ZkglCore::String();
    if (text.IsNull()) return false;
    const char* at = text.Text();
    while (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r') ++at;
    std::size_t length = 0;
    while (at[length] && at[length] != ' ' && at[length] != '\t' && at[length] != '\n' && at[length] != '\r') {
        // The length test comes before the store, so at most 63 characters are written and index
        // 63 stays free for the terminator: a 63-character word ends the loop on its terminator or
        // a blank and succeeds, while a 64-character one returns false at length 63.
        if (length == kLongestElementType) return false;
        word[length] = at[length];
        ++length;
    }
    word[length] = '\0';
    // A text of blanks only leaves an empty word and gives false.
    return length > 0;
}

} // namespace ZkglRend
