// Vertex formats: attributes and their element access, index maps, and the
// module's list of formats.
#include "cmn/gfx/core/VertexFormat.h"

#include "cmn/gfx/core/ResultCodes.h"

#include "cmn/core/MemHelpers.h"

#include <cstring>

namespace ZkglRend {

namespace {

// Head of the doubly linked list of registered formats; registration inserts at the head.
VertexFormat* g_vertexFormatHead = nullptr;

// What a faulty read gives: zeros as wide as the widest element.
alignas(16) const std::uint8_t kZeroElement[64] = {};
// The box of a format without a quantisation context.
const float kZeroBox[6] = {};

struct AttributeType {
    const char* name;
    int width;
    bool floats;
};

// Widths are in bytes. A type name not in this table gets width 4 and is not treated as floats, as
// the attribute constructor sets up.
const AttributeType kAttributeTypes[] = {
    {"float2", 8, true}, {"float3", 12, true}, {"float4", 16, true}, {"matrix4", 64, true},
    {"colour", 4, false}, {"int", 4, false}, {"short", 2, false}, {"int4", 16, false},
    {"PrimitiveType", 4, false}, {"PCPrimitiveType", 4, false},
};

const AttributeType* FindAttributeType(const char* name)
{
    for (const AttributeType& type : kAttributeTypes) {
        if (std::strcmp(type.name, name) == 0) return &type;
    }
    return nullptr;
}

// Compares as 4-byte floats, so 0.0 equals -0.0 and a NaN never equals anything, itself included;
// the width is taken in steps of 4.
bool FloatsEqual(const std::uint8_t* a, const std::uint8_t* b, int width)
{
    for (int at = 0; at < width; at += 4) {
        float x, y;
        std::memcpy(&x, a + at, 4);
        std::memcpy(&y, b + at, 4);
        if (!(x == y)) return false;
    }
    return true;
}

} // namespace

void DestroyIndexMaps(IndexMap* first)
{
    while (first) {
        IndexMap* next = first->next;
        // A remap holds 16-bit entries, so its byte size is twice remapCount.
        if (first->remap) ZkglCore::Free(first->remap, first->remapCount * 2);
        ZkglCore::Free(first, sizeof(IndexMap));
        first = next;
    }
}

VertexAttribute::VertexAttribute(VertexFormat& owner, AttributeKind kind, const char* type, const char* name)
    : kind_(kind), type_(type), name_(name), owner_(owner)
{
    // Appends to the owner's input or output list by kind, keeping the order of construction;
    // FindInput and FindOutput therefore return the first-added match.
    const AttributeType* known = FindAttributeType(type);
    width_ = known ? known->width : 4;
    floats_ = known && known->floats;
    colour_ = std::strcmp(type, "colour") == 0;
    VertexAttribute*& first = IsOutput() ? owner.firstOutput_ : owner.firstInput_;
    VertexAttribute*& last = IsOutput() ? owner.lastOutput_ : owner.lastInput_;
    previousAdded_ = last;
    if (last) {
        last->nextAdded_ = this;
    } else {
        first = this;
    }
    last = this;
}

void VertexAttribute::SetData(void* data, std::uint32_t usedCount, std::int32_t capacity)
{
    data_ = data;
    usedCount_ = usedCount;
    capacity_ = capacity;
}

void VertexAttribute::SetConverters(std::int32_t pack, std::int32_t unpack)
{
    packConverter_ = pack;
    unpackConverter_ = unpack;
}

IndexMap* VertexAttribute::FindMap(const VertexAttribute* key) const
{
    for (IndexMap* map = firstMap_; map; map = map->next) {
        if (map->key == key) return map;
    }
    return nullptr;
}

void VertexAttribute::ReleaseMaps()
{
    DestroyIndexMaps(firstMap_);
    firstMap_ = nullptr;
}

const std::uint8_t* VertexAttribute::Read(std::int64_t i) const
{
    // Outputs may be read up to their capacity, inputs only up to their used count. A bad index or
    // no data sets the fault and returns the shared zero block, 64 bytes, as wide as a matrix4, so
    // callers need no null check.
    const std::int64_t limit = IsOutput() ? capacity_ : static_cast<std::int64_t>(usedCount_);
    if (data_ && i >= 0 && i < limit) return static_cast<const std::uint8_t*>(data_) + i * width_;
    owner_.SetFault(ZkglCore::kResultFailed);
    return kZeroElement;
}

std::uint8_t* VertexAttribute::Write(std::int64_t i)
{
    // No data gives null without a fault; an index outside the capacity gives null and sets the
    // fault.
    if (!data_) return nullptr;
    if (i >= 0 && i < capacity_) return static_cast<std::uint8_t*>(data_) + i * width_;
    owner_.SetFault(ZkglCore::kResultFailed);
    return nullptr;
}

std::int32_t VertexAttribute::ReadInt(std::int64_t i) const
{
    std::int32_t value;
    // Always 4 bytes; a faulty read gives 0.
    std::memcpy(&value, Read(i), 4);
    return value;
}

void VertexAttribute::WriteInt(std::int64_t i, std::int32_t value)
{
    if (std::uint8_t* at = Write(i)) std::memcpy(at, &value, 4);
}

bool VertexAttribute::Equals(std::int64_t i, const VertexAttribute& source, std::int64_t j) const
{
    // For indexed attributes the elements are equal when this element's remap entry for the source
    // records index j; without such a map, or with i outside it, they are not equal.
    if (indexed_ || source.indexed_) {
        const IndexMap* map = FindMap(&source);
        return map && i >= 0 && i < map->remapCount && map->remap[i] == j;
    }
    const std::uint8_t* mine = Read(i);
    const std::uint8_t* theirs = source.Read(j);
    if (floats_) return FloatsEqual(mine, theirs, width_);
    // A colour is compared in stored form: the source element is first packed with the source's
    // converter and the box, then the 4 bytes are compared.
    if (colour_ && source.packConverter_) {
        std::uint32_t packed;
        GetConverter(source.packConverter_)(&packed, theirs, owner_.GetQuantisationBox());
        return std::memcmp(mine, &packed, 4) == 0;
    }
    return std::memcmp(mine, theirs, static_cast<std::size_t>(width_)) == 0;
}

void VertexAttribute::CopyFrom(std::int64_t i, const VertexAttribute& source, std::int64_t j, bool convert)
{
    std::uint8_t* to = Write(i);
    const std::uint8_t* from = source.Read(j);
    if (!to) return;
    std::int32_t pack = 0, unpack = 0;
    // Without conversion the shorter width is copied and the rest zeroed; a float2 copied into a
    // float3 copies 8 bytes and zeroes the last 4.
    if (convert && source.packConverter_) {
        pack = source.packConverter_;
        unpack = source.unpackConverter_;
        GetConverter(pack)(to, from, owner_.GetQuantisationBox());
    } else {
        const int width = width_ < source.width_ ? width_ : source.width_;
        MemCopy(to, from, static_cast<std::size_t>(width));
        if (width < width_) MemZero(to + width, static_cast<std::size_t>(width_ - width));
    }
    // The converter slots used (0, 0 when copied raw) are recorded in any map this copy creates.
    UpdateMaps(i, source, j, pack, unpack);
}

void VertexAttribute::UpdateMaps(std::int64_t i, const VertexAttribute& source, std::int64_t j, std::int32_t pack,
                                 std::int32_t unpack)
{
    // An element copied from a non-input attribute inherits, for each of the source's keys, the
    // source element's remap entry. An allocation failure stops the loop and leaves the remaining
    // maps unset.
    if (source.kind_ != kVertexInput) {
        // The element came from where the source's came from.
        for (const IndexMap* theirs = source.firstMap_; theirs; theirs = theirs->next) {
            IndexMap* mine = MapFor(theirs->key, theirs->keyVariable, theirs->packConverter, theirs->unpackConverter);
            if (!mine) return;
            if (j >= 0 && j < theirs->remapCount && i < mine->remapCount) mine->remap[i] = theirs->remap[j];
        }
        return;
    }
    if (!source.indexed_) return;
    IndexMap* mine = MapFor(&source, source.boundVariable_, pack, unpack);
    if (!mine || i >= mine->remapCount) return;
    // Indices above 0xFFFF cannot be recorded, so they set the fault instead.
    if (j > 0xFFFF) {
        owner_.SetFault(ZkglCore::kResultFailed);  // a remap holds 16-bit indices
        return;
    }
    mine->remap[i] = static_cast<std::uint16_t>(j);
}

IndexMap* VertexAttribute::MapFor(const VertexAttribute* key, const RenderMethodInputVariable* keyVariable,
                                  std::int32_t pack, std::int32_t unpack)
{
    if (IndexMap* map = FindMap(key)) return map;
    auto* map = static_cast<IndexMap*>(ZkglCore::AllocateNamed(sizeof(IndexMap), "", 1));
    // The remap has one entry per element of capacity; a zero or negative capacity gives a map
    // with no remap.
    const int entries = capacity_ > 0 ? capacity_ : 0;
    auto* remap = entries ? static_cast<std::uint16_t*>(ZkglCore::AllocateNamed(entries * 2, "", 1)) : nullptr;
    if (!map || (entries && !remap)) {
        if (map) ZkglCore::Free(map, sizeof(IndexMap));
        owner_.SetFault(ZkglCore::kResultOutOfMemory);
        return nullptr;
    }
    // Zeroed, so elements never written map to index 0.
    if (remap) MemZero(remap, static_cast<std::size_t>(entries) * 2);
    *map = IndexMap{keyVariable, key, this, nullptr, 0, remap, entries, pack, unpack, firstMap_};
    // The new map is pushed at the head of this attribute's list.
    firstMap_ = map;
    return map;
}

VertexFormat::VertexFormat(bool registerFormat)
{
    // A format built with false is not listed; the destructor's unregister then returns at once
    // because listed_ is false.
    if (registerFormat) RegisterVertexFormat(this);
}

VertexFormat::~VertexFormat() { UnregisterVertexFormat(this); }

VertexAttribute* VertexFormat::FindInput(const char* name, const char* type) const
{
    for (VertexAttribute* a = firstInput_; a; a = a->nextAdded_) {
        if (std::strcmp(a->name_, name) == 0 && std::strcmp(a->type_, type) == 0) return a;
    }
    return nullptr;
}

VertexAttribute* VertexFormat::FindOutput(const char* name, const char* type) const
{
    for (VertexAttribute* a = firstOutput_; a; a = a->nextAdded_) {
        if (std::strcmp(a->name_, name) == 0 && std::strcmp(a->type_, type) == 0) return a;
    }
    return nullptr;
}

const float* VertexFormat::GetQuantisationBox() const
{
    if (!quantisation_) return kZeroBox;
    // The six floats of the box lie 16 bytes into the quantisation context.
    return reinterpret_cast<const float*>(static_cast<const std::uint8_t*>(quantisation_) + 16);
}

void VertexFormat::SetFault(int code)
{
    // The first nonzero code is kept and only 0 clears it, so kResultFailed followed by
    // kResultOutOfMemory leaves kResultFailed.
    if (fault_ == 0 || code == 0) fault_ = code;
}

VertexFormat* RegisterVertexFormat(VertexFormat* format)
{
    // Unlinking first makes registering a listed format move it to the head instead of linking it
    // twice.
    UnregisterVertexFormat(format);
    format->next_ = g_vertexFormatHead;
    if (g_vertexFormatHead) g_vertexFormatHead->previous_ = format;
    g_vertexFormatHead = format;
    format->listed_ = true;
    return format;
}

void UnregisterVertexFormat(VertexFormat* format)
{
    // The listed_ flag makes a repeated unregister a no-op.
    if (!format->listed_) return;
    if (format->previous_) {
        format->previous_->next_ = format->next_;
    } else {
        g_vertexFormatHead = format->next_;
    }
    if (format->next_) format->next_->previous_ = format->previous_;
    format->next_ = format->previous_ = nullptr;
    format->listed_ = false;
}

VertexFormat* FindVertexFormat(const char* name, std::uint32_t platform)
{
    for (VertexFormat* format = g_vertexFormatHead; format; format = format->GetNext()) {
        // Both name and platform must match; with duplicates, the most recently registered format
        // is found first.
        if (std::strcmp(format->GetName(), name) == 0 && format->GetPlatform() == platform) return format;
    }
    return nullptr;
}

VertexFormat* GetVertexFormatListHead() { return g_vertexFormatHead; }

void FindConverterIndices(VertexConverter pack, VertexConverter unpack, VertexAttribute& attribute)
{
    std::int32_t packSlot = attribute.GetPackConverter();
    std::int32_t unpackSlot = attribute.GetUnpackConverter();
    bool packFound = false, unpackFound = false;
    // Each routine is matched at its first slot, the lowest one, since repeated slots hold earlier
    // routines. The loop stops once both routines are found; a routine not found, null included,
    // leaves the attribute's current slot in place.
    for (int slot = 1; slot < kConverterSlots && !(packFound && unpackFound); ++slot) {
        if (!packFound && GetConverter(slot) == pack) {
            packSlot = slot;
            packFound = true;
        }
        if (!unpackFound && GetConverter(slot) == unpack) {
            unpackSlot = slot;
            unpackFound = true;
        }
    }
    attribute.SetConverters(packSlot, unpackSlot);
}

} // namespace ZkglRend
