// The instance walk over a block's sections: every instance of every
// sub-entry, and within it every scalar, by the type's members. Counts of
// variable members are read through their count paths. Every access stays
// inside the instance's section; a walk that would leave it fails. Also the
// value rules its visitors share (references, byte swapping, counts), so the
// linker and the block builder read instances alike.
#pragma once

#include "cmn/gfx/core/QfmLayout.h"
#include "cmn/gfx/core/TypeDescription.h"

#include <cstdint>
#include <cstring>

namespace ZkglCore::Qfm {

// Deeper nesting than this is refused (types may contain themselves).
constexpr int kMaxWalkDepth = 32;

// Values that become addresses or Strings when a block is linked.
inline bool IsReference(TypeKind kind) { return kind == kKindPtr || kind == kKindString || kind == kKindAssetName; }

// Only 2- and 4-byte values change with the byte order.
inline bool Swaps(int size) { return size == 2 || size == 4; }

// Counts are i32 (signed: a negative one counts nothing), i16 or i8 (both
// unsigned); a counted member of any other type counts nothing.
inline int CountSize(TypeKind kind) { return kind == kKindI32 ? 4 : kind == kKindI16 ? 2 : kind == kKindI8 ? 1 : 0; }

inline std::uint32_t LoadSized(const std::uint8_t* at, int size)
{
    return size == 4 ? LoadLE32(at) : size == 2 ? LoadLE16(at) : *at;
}

inline std::uint32_t CountValue(TypeKind kind, std::uint32_t raw)
{
    return kind == kKindI32 && static_cast<std::int32_t>(raw) < 0 ? 0 : raw;
}

// A count stored in native byte order at base + offset.
inline bool ReadNativeCount(const std::uint8_t* base, TypeKind kind, std::uint32_t offset, std::uint32_t& count)
{
    const int size = CountSize(kind);
    count = size ? CountValue(kind, LoadSized(base + offset, size)) : 0;
    return true;
}

// A visitor provides:
//   bool Descend(const TypeDescription&)  whether the members of the type are visited
//   bool Scalar(const TypeDescription&, std::uint32_t offset)
//   bool Structure(const TypeDescription&, std::uint32_t offset)
//   bool ReadCount(TypeKind kind, std::uint32_t offset, std::uint32_t& count)
template <typename Visitor>
class InstanceWalker {
public:
    InstanceWalker(Visitor& visitor, std::uint32_t begin, std::uint32_t end) : visitor_(visitor), begin_(begin), end_(end) {}

    // Walks one instance at offset; its size comes back in size.
    bool Walk(const TypeDescription& type, std::uint32_t offset, std::uint32_t countBase, bool visit,
              std::uint32_t& size, int depth = 0)
    {
        if (depth > kMaxWalkDepth || offset < begin_ || offset > end_) return false;
        if (type.IsScalar()) {
            size = static_cast<std::uint32_t>(type.Size());
            if (size > end_ - offset) return false;
            return !visit || visitor_.Scalar(type, offset);
        }
        if (visit && !visitor_.Structure(type, offset)) return false;
        std::uint64_t cursor = offset;
        for (int m = 0; m < type.MemberCount(); ++m) {
            const TypeMember& member = type.Member(m);
            std::uint32_t count = static_cast<std::uint32_t>(member.count);
            if (member.count == 0 && !ReadPath(type, countBase, member.countPath.Text(), count, depth)) return false;
            if (count > end_ - begin_) return false;
            if (count == 0) continue;
            const bool visitMembers = visit && visitor_.Descend(*member.type);
            const auto at = static_cast<std::uint32_t>(cursor);
            std::uint32_t elementSize = static_cast<std::uint32_t>(member.type->Size());
            // Elements after the first read their counts where the first does.
            if ((visitMembers || elementSize == 0) &&
                !Walk(*member.type, at, at, visitMembers, elementSize, depth + 1)) {
                return false;
            }
            for (std::uint32_t i = 1; visitMembers && i < count; ++i) {
                std::uint32_t ignored;
                const std::uint64_t element = cursor + std::uint64_t(i) * elementSize;
                if (element > end_ || !Walk(*member.type, static_cast<std::uint32_t>(element), at, true, ignored, depth + 1)) {
                    return false;
                }
            }
            cursor += std::uint64_t(count) * elementSize;
            if (cursor > end_) return false;
        }
        size = static_cast<std::uint32_t>(cursor - offset);
        return true;
    }

private:
    // Reads the count named by a path of member names from the instance at base.
    bool ReadPath(const TypeDescription& structure, std::uint32_t base, const char* path, std::uint32_t& count, int depth)
    {
        count = 0;
        const TypeDescription* type = &structure;
        std::uint32_t at = base;
        for (;;) {
            const char* dot = std::strchr(path, '.');
            const int length = dot ? static_cast<int>(dot - path) : static_cast<int>(std::strlen(path));
            const TypeMember* member = type->FindMember(path, length);
            if (!member) return true;
            if (!MemberOffset(*type, at, member, at, depth)) return false;
            if (!dot) return visitor_.ReadCount(member->type->Kind(), at, count);
            if (member->type->IsScalar()) return true;
            type = member->type;
            path = dot + 1;
        }
    }

    // The offset of a member in an instance of a structure at base.
    bool MemberOffset(const TypeDescription& type, std::uint32_t base, const TypeMember* target, std::uint32_t& offset,
                      int depth)
    {
        std::uint64_t cursor = base;
        for (int m = 0; m < type.MemberCount() && &type.Member(m) != target; ++m) {
            const TypeMember& member = type.Member(m);
            std::uint32_t count = static_cast<std::uint32_t>(member.count);
            if (member.count == 0 && !ReadPath(type, base, member.countPath.Text(), count, depth + 1)) return false;
            std::uint32_t elementSize = static_cast<std::uint32_t>(member.type->Size());
            if (count && elementSize == 0 &&
                !Walk(*member.type, static_cast<std::uint32_t>(cursor), static_cast<std::uint32_t>(cursor), false,
                      elementSize, depth + 1)) {
                return false;
            }
            cursor += std::uint64_t(count) * elementSize;
            if (cursor > end_) return false;
        }
        offset = static_cast<std::uint32_t>(cursor);
        return true;
    }

    Visitor& visitor_;
    std::uint32_t begin_;
    std::uint32_t end_;
};

// One sub-entry's instances, as the block lists them.
struct SubEntryInstances {
    const TypeDescription* type;
    bool plain;             // the section or the sub-entry needs no fix-up
    std::uint32_t begin;    // the section's extent
    std::uint32_t end;
    std::int64_t first;     // offset of the first instance
    std::uint32_t count;
    std::uint32_t stride;
};

// Calls visit(SubEntryInstances) for every sub-entry of a checked block.
template <typename Visit>
bool ForEachSubEntry(const std::uint8_t* block, const TypeDescription* const* types, Visit visit)
{
    const std::uint32_t end = LoadLE32(block + kTypeNames);
    for (std::uint32_t at = LoadLE32(block + kFirstSection); at < end; at += LoadLE32(block + at + kSectionSize)) {
        const std::uint8_t* section = block + at;
        const std::uint32_t sectionEnd = at + LoadLE32(section + kSectionSize);
        for (std::uint32_t i = 0; i < LoadLE16(section + kSubEntryCount); ++i) {
            const std::uint32_t sub = at + LoadLE32(section + kSubEntries) + i * kSubEntrySize;
            const std::uint8_t* record = block + sub;
            SubEntryInstances instances{types[LoadLE16(record + kSubTypeIndex)],
                                        LoadLE16(section + kSectionPlain) == 1 || LoadLE16(record + kSubPlain) == 1,
                                        at, sectionEnd, std::int64_t(sub) + Relative(record + kFirstInstance),
                                        LoadLE32(record + kInstanceCount), LoadLE32(record + kStride)};
            if (!visit(instances)) return false;
        }
    }
    return true;
}

// Walks every instance of one sub-entry with a visitor.
template <typename Visitor>
bool WalkInstances(Visitor& visitor, const SubEntryInstances& sub)
{
    InstanceWalker<Visitor> walker(visitor, sub.begin, sub.end);
    for (std::uint32_t i = 0; i < sub.count; ++i) {
        const std::int64_t at = sub.first + std::int64_t(i) * sub.stride;
        std::uint32_t size;
        if (at < sub.begin || at > sub.end || !walker.Walk(*sub.type, static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(at), true, size)) {
            return false;
        }
    }
    return true;
}

} // namespace ZkglCore::Qfm
