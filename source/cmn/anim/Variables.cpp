// Variable slots and blocks, the random generator, and variable inputs.
#include "cmn/anim/Variables.h"

#include "cmn/anim/Database.h"
#include "cmn/anim/ParameterTable.h"
#include "cmn/anim/Stream.h"
#include "cmn/anim/VariableContext.h"

#include "cmn/behaviour/Registry.h"
#include "cmn/behaviour/StdTypes.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace Dravo {
namespace {

constexpr std::uint32_t kRandomReset = 0x12345;
constexpr std::uint32_t kRandomFeedback = 0xA3000000;

// This one generator is shared by every input and by RandomFloat; each VariableInput constructor
// resets it.
std::uint32_t g_randomState = kRandomReset;
// This is the block read and written by the free GetFloat, GetInt, GetBool, GetObject and
// SetObject and by the Evaluate functions; it is not owned.
VariableBlock* g_currentBlock = nullptr;

struct FloatConstant {
    const char* name;
    float value;
};
struct IntConstant {
    const char* name;
    std::int32_t value;
};
// CreateVariableBlock writes these into matching parameter slots and then locks them.
constexpr FloatConstant kFloatConstants[] = {{"constants:zero", 0.0f}, {"constants:one", 1.0f}};
constexpr IntConstant kIntConstants[] = {
    {"constants:intOne", 1}, {"constants:intZero", 0}, {"constants:intNegativeOne", -1}};

std::uint32_t StepRandom()
{
    const std::uint32_t old = g_randomState;
    // One step shifts right and applies the feedback mask only when the bit shifted out was 1.
    g_randomState = (old >> 1) ^ ((old & 1) ? kRandomFeedback : 0);
    return g_randomState;
}

// Float to int without the undefined conversions: NaN reads 0, and values
// outside the range saturate.
std::int32_t SaturatedInt(float v)
{
    // Only NaN compares unequal to itself.
    if (!(v == v)) return 0;
    // 2147483647.0f rounds up to 2^31, so every float not representable as int32 is caught here.
    if (v >= 2147483647.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return static_cast<std::int32_t>(v);
}

// The 4-byte value of a data object of the engine's float, int or bool type.
std::uint32_t ObjectBits(const YOM::RegisteredDataObject* object)
{
    std::uint32_t bits = 0;
    // An object with no value, or one smaller than 4 bytes, reads as 0.
    if (object->Value() && object->ValueSize() >= 4) std::memcpy(&bits, object->Value(), sizeof(bits));
    return bits;
}

float BitsAsFloat(std::uint32_t bits)
{
    float v = 0;
    std::memcpy(&v, &bits, sizeof(v));
    return v;
}

std::uint32_t FloatBits(float v)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof(bits));
    return bits;
}

// Other types map to kUnset, so such objects read as 0, count as non-scalar and are never written.
VariableSlot::Type ScalarTypeOf(std::uint32_t typeId)
{
    switch (typeId) {
    case YOM::kTypeFloat: return VariableSlot::kFloat;
    case YOM::kTypeInt: return VariableSlot::kInt;
    case YOM::kTypeBool: return VariableSlot::kBool;
    default: return VariableSlot::kUnset;
    }
}

// Writes through the object in its own type.
void WriteObject(YOM::RegisteredDataObject* object, float asFloat, std::int32_t asInt, bool asFloatFirst)
{
    std::uint32_t bits = 0;
    switch (ScalarTypeOf(object->Type())) {
    case VariableSlot::kFloat: bits = FloatBits(asFloatFirst ? asFloat : static_cast<float>(asInt)); break;
    case VariableSlot::kInt:
        bits = static_cast<std::uint32_t>(asFloatFirst ? SaturatedInt(asFloat) : asInt);
        break;
    case VariableSlot::kBool: bits = (asFloatFirst ? asFloat != 0.0f : asInt != 0) ? 1 : 0; break;
    default: return;
    }
    // Objects smaller than 4 bytes are left untouched.
    if (object->ValueSize() >= 4) object->SetValue(&bits);
}

} // namespace

float VariableSlot::AsFloat() const
{
    switch (type) {
    case kFloat: return value.f;
    case kInt: return static_cast<float>(value.i);
    case kBool: return value.b ? 1.0f : 0.0f;
    case kObject:
        switch (ScalarTypeOf(value.object->Type())) {
        case kFloat: return BitsAsFloat(ObjectBits(value.object));
        // The bits are taken as a signed int32.
        case kInt: return static_cast<float>(static_cast<std::int32_t>(ObjectBits(value.object)));
        case kBool: return ObjectBits(value.object) != 0 ? 1.0f : 0.0f;
        default: return 0.0f;
        }
    default: return 0.0f;
    }
}

std::int32_t VariableSlot::AsInt() const
{
    switch (type) {
    case kFloat: return SaturatedInt(value.f);
    case kInt: return value.i;
    case kBool: return value.b ? 1 : 0;
    case kObject:
        switch (ScalarTypeOf(value.object->Type())) {
        case kFloat: return SaturatedInt(BitsAsFloat(ObjectBits(value.object)));
        case kInt: return static_cast<std::int32_t>(ObjectBits(value.object));
        case kBool: return ObjectBits(value.object) != 0 ? 1 : 0;
        default: return 0;
        }
    default: return 0;
    }
}

bool VariableSlot::AsBool() const
{
    if (type == kObject) return ScalarTypeOf(value.object->Type()) != kUnset && ObjectBits(value.object) != 0;
    // Float slots test their own value; int, bool and unset slots go through AsInt, so unset reads
    // false.
    return type == kFloat ? value.f != 0.0f : AsInt() != 0;
}

bool VariableSlot::IsScalar() const
{
    // An object slot counts as scalar only while its object's type is float, int or bool.
    return type == kFloat || type == kInt || type == kBool ||
           (type == kObject && ScalarTypeOf(value.object->Type()) != kUnset);
}

void VariableSlot::Write(float v)
{
    // Locked slots, such as the constants, ignore every write.
    if (!writable) return;
    switch (type) {
    // The slot keeps its type and the value is converted; an unset slot becomes float through
    // Store.
    case kInt: value.i = SaturatedInt(v); break;
    case kBool: value.b = v != 0.0f; break;
    case kObject: WriteObject(value.object, v, 0, true); break;
    default: Store(v); break;
    }
}

void VariableSlot::Write(std::int32_t v)
{
    if (!writable) return;
    switch (type) {
    case kFloat: value.f = static_cast<float>(v); break;
    case kBool: value.b = v != 0; break;
    case kObject: WriteObject(value.object, 0.0f, v, false); break;
    default: Store(v); break;
    }
}

// Unlike Write, Store changes the slot's type to match the value.
void VariableSlot::Store(float v)
{
    if (!writable) return;
    value.f = v;
    type = kFloat;
}

void VariableSlot::Store(std::int32_t v)
{
    if (!writable) return;
    value.i = v;
    type = kInt;
}

VariableBlock::~VariableBlock()
{
    // Each object slot holds one reference, which is released here.
    for (std::int32_t n = 0; n < count_; ++n)
        if (slots_[n].type == VariableSlot::kObject) slots_[n].value.object->Release();
    AnimFree(slots_);
}

float VariableBlock::GetFloat(std::int32_t n) const
{
    const VariableSlot* slot = Slot(n);
    return slot ? slot->AsFloat() : 0.0f;
}

std::int32_t VariableBlock::GetInt(std::int32_t n) const
{
    const VariableSlot* slot = Slot(n);
    return slot ? slot->AsInt() : 0;
}

bool VariableBlock::GetBool(std::int32_t n) const
{
    const VariableSlot* slot = Slot(n);
    return slot && slot->AsBool();
}

YOM::RegisteredDataObject* VariableBlock::GetObject(std::int32_t n) const
{
    const VariableSlot* slot = Slot(n);
    return slot && slot->type == VariableSlot::kObject ? slot->value.object : nullptr;
}

void VariableBlock::SetFloat(std::int32_t n, float value)
{
    if (VariableSlot* slot = Slot(n)) slot->Write(value);
}

void VariableBlock::SetInt(std::int32_t n, std::int32_t value)
{
    if (VariableSlot* slot = Slot(n)) slot->Write(value);
}

void VariableBlock::SetObject(std::int32_t n, YOM::RegisteredDataObject* object)
{
    VariableSlot* slot = Slot(n);
    // Null objects and locked slots are ignored.
    if (!slot || !slot->writable || !object) return;
    // Taking the reference before Adopt releases the old one keeps the object alive when the same
    // object is stored again.
    object->AddReference();
    Adopt(n, object);
}

// Adopt takes over a reference the caller already holds. It does no bounds check, so callers must
// pass a valid n.
void VariableBlock::Adopt(std::int32_t n, YOM::RegisteredDataObject* object)
{
    VariableSlot& slot = slots_[n];
    if (slot.type == VariableSlot::kObject) slot.value.object->Release();
    slot.value.object = object;
    slot.type = VariableSlot::kObject;
}

namespace {

// The last provider named like the set (by the engine's name hash), else the
// default.
YOM::RegistryFolder* ProviderOfSet(const ParameterSet& set, std::int32_t count, YOM::RegistryFolder* const* providers,
                                   YOM::RegistryFolder* fallback)
{
    YOM::RegistryFolder* found = fallback;
    for (std::int32_t i = 0; i < count; ++i)
        if (providers[i] && providers[i]->NameHash() == set.hash) found = providers[i];
    return found;
}

// The first provider whose name begins with the text, else the default. The
// compact registry stores no names, only their hashes: there a provider is
// found when it is named the text itself, as the registry finds its folders.
YOM::RegistryFolder* ProviderStartingWith(const char* text, std::size_t length, std::int32_t count,
                                          YOM::RegistryFolder* const* providers, YOM::RegistryFolder* fallback)
{
    // The hash covers only the first length characters, the set part of the name.
    const std::uint32_t hash = YOM::HashSegment(text, length);
    for (std::int32_t i = 0; i < count; ++i) {
        char name[256];
        if (providers[i] && (providers[i]->NameHash() == hash ||
                             std::strncmp(providers[i]->GetName(name, sizeof(name)), text, length) == 0))
            return providers[i];
    }
    return fallback;
}

} // namespace

VariableBlock* CreateVariableBlock(const Database& database, std::int32_t providerCount,
                                   YOM::RegistryFolder* const* providers, YOM::RegistryFolder* defaultProvider)
{
    // Declarations take slots only when the database has a context.
    const bool withContext = database.GetContext() != nullptr;
    const std::int32_t declared = withContext ? VariableContext::DeclarationCount() : 0;
    // There is one slot per unbound parameter plus one per declaration; the declaration loop below
    // indexes slots 0 to declared - 1 directly.
    const std::int64_t count = std::int64_t{database.UnboundParameterCount()} + declared;
    // The byte size must fit AnimAlloc's 32-bit argument.
    if (count < 0 || count * sizeof(VariableSlot) > UINT32_MAX) return nullptr;
    VariableBlock* block = new VariableBlock;
    if (!block) return nullptr;
    if (count > 0) {
        block->slots_ = static_cast<VariableSlot*>(
            AnimAlloc(static_cast<std::uint32_t>(count * sizeof(VariableSlot)), "Dravo::VariableBlock", 1));
        if (!block->slots_) {
            delete block;
            return nullptr;
        }
        for (std::int64_t n = 0; n < count; ++n) block->slots_[n] = VariableSlot{};
        block->count_ = static_cast<std::int32_t>(count);
    }

    // A slot whose provider yields no data object keeps a plain value of its
    // type, so that its readers find one.
    auto give = [block](std::int32_t n, YOM::RegistryFolder* provider, std::uint32_t typeId, const char* name) {
        // Slot bounds-checks n, so parameters naming a slot outside the block are skipped.
        VariableSlot* slot = block->Slot(n);
        if (!slot) return;
        YOM::RegisteredDataObject* object = provider ? provider->Create(typeId, name, 0, nullptr, nullptr) : nullptr;
        if (object) {
            block->Adopt(n, object);
        } else if (slot->type != VariableSlot::kObject) {
            slot->value = {};
            slot->type = ScalarTypeOf(typeId);
        }
    };
    const ParameterTable& parameters = database.GetParameters();
    for (std::int32_t s = 0; s < parameters.SetCount(); ++s) {
        const ParameterSet& set = *parameters.GetSet(s);
        // One provider serves every parameter of the set.
        YOM::RegistryFolder* provider = ProviderOfSet(set, providerCount, providers, defaultProvider);
        for (const Parameter& parameter : set.parameters)
            give(parameter.slot, provider, parameter.typeId, parameter.name);
    }
    for (std::int32_t n = 0; n < declared; ++n) {
        const VariableDeclaration* declaration = VariableContext::GetDeclaration(n);
        // Undefined user declarations name nothing to provide.
        const bool undefined = !declaration->defined && n < VariableContext::UserCount();
        // A slot already given a type by a parameter keeps it, so parameters take precedence over
        // declarations at the same slot.
        if (block->slots_[n].type != VariableSlot::kUnset || undefined) continue;
        // For example, "character:time" splits into set "character" (length 9) and object name
        // "time". Without a colon, the whole name serves as both.
        const char* colon = std::strchr(declaration->name, ':');
        const std::size_t setLength =
            colon ? static_cast<std::size_t>(colon - declaration->name) : std::strlen(declaration->name);
        YOM::RegistryFolder* provider =
            ProviderStartingWith(declaration->name, setLength, providerCount, providers, defaultProvider);
        give(n, provider, declaration->typeId, colon ? colon + 1 : declaration->name);
    }
    for (std::int32_t n = 0; n < block->count_; ++n) {
        VariableSlot& slot = block->slots_[n];
        // Every scalar slot starts at zero in its own type; object slots are written through to
        // their objects.
        if (slot.IsScalar()) slot.Write(std::int32_t{0});
    }
    // The constants are written only when the database has a "constants" set. A name that is not
    // found gives a slot number Slot rejects.
    if (parameters.FindParameterSet("constants") >= 0) {
        for (const FloatConstant& constant : kFloatConstants) {
            if (VariableSlot* slot = block->Slot(parameters.LookupParameter(constant.name))) {
                slot->Write(constant.value);
                // Locking comes after the write because Write ignores locked slots.
                slot->writable = false;
            }
        }
        for (const IntConstant& constant : kIntConstants) {
            if (VariableSlot* slot = block->Slot(parameters.LookupParameter(constant.name))) {
                slot->Write(constant.value);
                slot->writable = false;
            }
        }
    }
    return block;
}

void SetCurrentBlock(VariableBlock* block) { g_currentBlock = block; }
VariableBlock* GetCurrentBlock() { return g_currentBlock; }
float GetFloat(std::int32_t slot) { return g_currentBlock ? g_currentBlock->GetFloat(slot) : 0.0f; }
std::int32_t GetInt(std::int32_t slot) { return g_currentBlock ? g_currentBlock->GetInt(slot) : 0; }
bool GetBool(std::int32_t slot) { return g_currentBlock && g_currentBlock->GetBool(slot); }
YOM::RegisteredDataObject* GetObject(std::int32_t slot)
{
    return g_currentBlock ? g_currentBlock->GetObject(slot) : nullptr;
}

void SetObject(std::int32_t slot, YOM::RegisteredDataObject* object)
{
    if (g_currentBlock) g_currentBlock->SetObject(slot, object);
}

void SetRandomSeed(std::uint32_t value) { g_randomState = value; }

float RandomFloat(float lo, float hi)
{
    const std::uint32_t next = StepRandom();
    // The low 31 bits are scaled into [0, 1) and then into [lo, hi). For example, 0x40000000 gives
    // 0.5, so the result is lo + 0.5 (hi - lo).
    return lo + static_cast<float>(next & 0x7FFFFFFF) * (1.0f / 2147483648.0f) * (hi - lo);
}

// Constructing any input restarts the shared sequence from its reset state.
VariableInput::VariableInput() { g_randomState = kRandomReset; }

void VariableInput::SetScale(float b)
{
    b_.Store(b);
    // c is the reciprocal of the scale, or 0 when |b| < 0.001; for example, b = 4 gives c = 0.25.
    // EvaluateFloat skips normalising when c is 0.
    c_.Store(std::fabs(b) < 0.001f ? 0.0f : 1.0f / b);
}

bool VariableInput::Read(DataStream& stream, Database& database)
{
    if (!stream.IsGood()) return false;
    char marker[kStringBufferSize];
    char variable[256];
    std::uint32_t typeId = 0;
    // Each input begins with a marker string, the variable's name and its type id.
    bool whole = stream.ReadString(marker, sizeof(marker)) != 0 && stream.ReadString(variable, sizeof(variable)) != 0 &&
                 stream.ReadUInt32(&typeId) == 4;
    // The slot is -1 when the name could not be read.
    slot_ = whole ? database.GetParameters().LookupParameter(variable) : -1;
    // Types other than float and int read no values and leave the four values as they were.
    if (whole && typeId == YOM::kTypeFloat) {
        float values[4] = {};
        // After a failed read, later values are not read and stay 0, yet all four setters still
        // run.
        for (float& v : values) whole = whole && stream.ReadFloat(&v) == 4;
        SetBase(values[0]);
        SetScale(values[1]);
        SetRangeStart(values[2]);
        SetRangeLength(values[3]);
    } else if (whole && typeId == YOM::kTypeInt) {
        std::int32_t values[4] = {};
        for (std::int32_t& v : values) whole = whole && stream.ReadInt32(&v) == 4;
        SetBase(values[0]);
        SetScale(values[1]);
        SetRangeStart(values[2]);
        SetRangeLength(values[3]);
    }
    bool unkept = false;
    // The entry ends with a flag that is read and dropped, the mode, and a closing marker string.
    whole = whole && stream.ReadBool(&unkept) == 1 && stream.ReadInt32(&mode_) == 4 &&
            stream.ReadString(marker, sizeof(marker)) != 0;
    return whole;
}

namespace {

bool IsRandomSlot(std::int32_t slot)
{
    // For example, with U = 3 the random built-in is slot 6, and BuiltinNumber(6) = 6 - 3 - 1 =
    // kNumberRandom.
    return VariableContext::DeclarationCount() > 0 &&
           VariableContext::BuiltinNumber(slot) == VariableContext::kNumberRandom;
}

} // namespace

float EvaluateFloat(const VariableInput& input)
{
    const float a = input.a_.AsFloat();
    const float b = input.b_.AsFloat();
    const float c = input.c_.AsFloat();
    const float d = input.d_.AsFloat();
    const float e = input.e_.AsFloat();
    if (IsRandomSlot(input.slot_)) {
        // This draws from [d, d + e) and writes the draw back to the slot so that other readers
        // see it; normalising and the mode are skipped.
        const float r = RandomFloat(d, d + e);
        if (g_currentBlock) g_currentBlock->SetFloat(input.slot_, r);
        return r;
    }
    float m = GetFloat(input.slot_);
    // For example, with a = 10 and c = 0.25, m = 12 becomes 0.5.
    if (c != 0.0f) m = (m - a) * c;
    // Mode 1 clamps below 0, mode 2 clamps above 1, mode 3 does both, and mode 4 wraps.
    switch (input.mode_) {
    case 1: m = m < 0.0f ? 0.0f : m; break;
    case 2: m = m > 1.0f ? 1.0f : m; break;
    case 3: m = m < 0.0f ? 0.0f : m > 1.0f ? 1.0f : m; break;
    case 4:
        // Whole steps of 1 in at most one go, as adding or subtracting 1
        // until the value lies in [0, 1] would take.
        if (std::isfinite(m) && m > 1.0f) m -= std::ceil(m - 1.0f);
        if (std::isfinite(m) && m < 0.0f) m += std::ceil(-m);
        break;
    default: break;
    }
    // Range mode 1 maps m into [d, d + e]; otherwise the normalising is undone, so with a = 10 and
    // b = 4, m = 0.5 returns 12.
    if (input.rangeMode_ == 1) return d + m * e;
    return c == 0.0f ? m : a + m * b;
}

std::int32_t EvaluateInt(const VariableInput& input)
{
    // The sums d + e and v - d are formed in 64 bits so they cannot overflow int32.
    const std::int64_t d = input.d_.AsInt();
    const std::int64_t e = input.e_.AsInt();
    if (IsRandomSlot(input.slot_)) {
        // Unlike the float path, the raw generator state is written as a float and then read back
        // through GetInt below.
        const float state = static_cast<float>(StepRandom());
        if (g_currentBlock) g_currentBlock->SetFloat(input.slot_, state);
    }
    std::int64_t v = GetInt(input.slot_);
    switch (input.mode_) {
    case 1: v = v < d ? d : v; break;
    case 2: v = v > d + e ? d + e : v; break;
    case 3: v = v < d ? d : v > d + e ? d + e : v; break;
    // An empty range has nothing to wrap into: the value is its start.
    case 4: v = e == 0 ? d : d + (v - d) % e; break;
    default: break;
    }
    // Range mode 1 caps the offset from d at e; for example, with d = 2, e = 3 and v = 9, the
    // result is 5.
    if (input.rangeMode_ == 1) v = d + (v - d < e ? v - d : e);
    // The 64-bit result is clamped into int32 before narrowing.
    return static_cast<std::int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

} // namespace Dravo
