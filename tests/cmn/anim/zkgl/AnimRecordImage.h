// Records of the graphics library's animation part laid out in library
// memory (below 4 GB) for the tests: channel maps, masks and poses, each in
// one allocation whose layout is the record's declaration, so the same
// memory can be added to a block builder as an instance.
#pragma once

#include "cmn/anim/zkgl/DofMask.h"
#include "cmn/anim/zkgl/ObjectTemplate.h"
#include "cmn/anim/zkgl/Pose.h"
#include "cmn/anim/zkgl/Skeleton.h"
#include "cmn/gfx/core/Allocation.h"
#include "cmn/gfx/core/QfmLayout.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace zkgltest {

// Owns the allocations it hands out.
class RecordArena {
public:
    RecordArena() = default;
    ~RecordArena()
    {
        for (const Allocation& a : allocations_) ZkglCore::Free(a.block, a.size);
    }
    RecordArena(const RecordArena&) = delete;
    RecordArena& operator=(const RecordArena&) = delete;

    // Zero-filled, 16-byte aligned.
    std::uint8_t* Allocate(std::size_t size)
    {
        const int bytes = static_cast<int>(size == 0 ? 4 : size);
        auto* block = static_cast<std::uint8_t*>(ZkglCore::Allocate(bytes, 16, 0, 0));
        std::memset(block, 0, static_cast<std::size_t>(bytes));
        allocations_.push_back({block, bytes});
        return block;
    }
    // A value in library memory, which 4-byte data addresses can hold.
    template <typename T>
    T* Make(const T& value)
    {
        auto* at = reinterpret_cast<T*>(Allocate(sizeof(T)));
        std::memcpy(static_cast<void*>(at), &value, sizeof(T));
        return at;
    }
    template <typename T>
    T* Copy(const std::vector<T>& values)
    {
        auto* at = reinterpret_cast<T*>(Allocate(values.size() * sizeof(T)));
        if (!values.empty()) std::memcpy(at, values.data(), values.size() * sizeof(T));
        return at;
    }

private:
    struct Allocation {
        void* block;
        int size;
    };
    std::vector<Allocation> allocations_;
};

// A range entry.
inline ZkglAnim::DofRange Range(int start, int count, int flags = 0)
{
    return {static_cast<std::uint16_t>(start), static_cast<std::uint16_t>((count << 7) | flags)};
}

// A mask of lists 0, 1, 2 ... as given ("ZkglAnim::DofMask_0": the byte size
// of the list ends, the range count, the ends, the ranges).
inline ZkglAnim::DofMask* MakeMask(RecordArena& arena, const std::vector<std::vector<ZkglAnim::DofRange>>& lists)
{
    std::vector<std::uint16_t> words{static_cast<std::uint16_t>(2 * lists.size()), 0};
    std::vector<ZkglAnim::DofRange> ranges;
    for (const auto& list : lists) {
        ranges.insert(ranges.end(), list.begin(), list.end());
        words.push_back(static_cast<std::uint16_t>(ranges.size()));
    }
    words[1] = static_cast<std::uint16_t>(ranges.size());
    std::uint8_t* at = arena.Allocate(2 * words.size() + 4 * ranges.size());
    std::memcpy(at, words.data(), 2 * words.size());
    if (!ranges.empty()) std::memcpy(at + 2 * words.size(), ranges.data(), 4 * ranges.size());
    return reinterpret_cast<ZkglAnim::DofMask*>(at);
}

// The parts of a channel map.
struct MapDescription {
    std::vector<ZkglAnim::BoneDof> bones;
    std::vector<std::uint16_t> runCodes;
    std::vector<float> constants;
    std::vector<std::uint16_t> partners;   // one per four-float slot of the pose
    const ZkglAnim::DofMask* defaultMask = nullptr;
};

// A channel map ("ZkglAnim::PoseDofMap_0"): the header, then the constant
// data, the bone entries, the partner table and the run codes, which the
// header's pointers name.
inline ZkglAnim::PoseDofMap* MakeMap(RecordArena& arena, const MapDescription& outline)
{
    const std::size_t header = sizeof(ZkglAnim::PoseDofMap);
    const std::size_t constants = 4 * outline.constants.size();
    const std::size_t bones = 8 * outline.bones.size();
    const std::size_t partners = 2 * outline.partners.size();
    const std::size_t runs = 2 * outline.runCodes.size();
    std::uint8_t* at = arena.Allocate(header + constants + bones + partners + runs);
    auto* map = reinterpret_cast<ZkglAnim::PoseDofMap*>(at);
    map->boneCount = static_cast<std::uint16_t>(outline.bones.size());
    map->runCount = static_cast<std::uint16_t>(outline.runCodes.size());
    map->constantCount = static_cast<std::uint16_t>(outline.constants.size());
    map->slotCount = static_cast<std::uint16_t>(outline.partners.size());
    std::uint8_t* cursor = at + header;
    auto place = [&cursor](const void* data, std::size_t size) {
        std::uint8_t* here = cursor;
        if (size) std::memcpy(here, data, size);
        cursor += size;
        return here;
    };
    // Empty tables have no address: a block's pointers name its records.
    map->constants = constants ? reinterpret_cast<const float*>(place(outline.constants.data(), constants)) : nullptr;
    map->bones = bones ? reinterpret_cast<const ZkglAnim::BoneDof*>(place(outline.bones.data(), bones)) : nullptr;
    map->partners = partners ? reinterpret_cast<const std::uint16_t*>(place(outline.partners.data(), partners)) : nullptr;
    map->runCodes = runs ? reinterpret_cast<const std::uint16_t*>(place(outline.runCodes.data(), runs)) : nullptr;
    map->defaultMask = outline.defaultMask;
    return map;
}

// A pose of the map with the given data.
inline ZkglAnim::Pose* MakePose(RecordArena& arena, const ZkglAnim::PoseDofMap* map, const std::vector<float>& data)
{
    auto* pose = reinterpret_cast<ZkglAnim::Pose*>(arena.Allocate(sizeof(ZkglAnim::Pose) + 4 * data.size()));
    pose->SetMap(map);
    pose->SetFloatCount(static_cast<int>(data.size()));
    if (!data.empty()) std::memcpy(pose->Data(), data.data(), 4 * data.size());
    return pose;
}

// A skeleton ("ZkglAnim::Skeleton_0"): the 64-byte header, the inverse bind
// matrices (when given), then the parent array.
inline ZkglAnim::Skeleton* MakeSkeleton(RecordArena& arena, const std::vector<std::int16_t>& parents,
                                        const std::vector<ZK::Math::Matrix44>& inverseBind = {},
                                        const ZkglAnim::PoseDofMap* map = nullptr)
{
    const std::size_t matrices = 64 * inverseBind.size();
    std::uint8_t* at = arena.Allocate(ZkglAnim::Skeleton::kHeaderSize + matrices + 2 * parents.size());
    const std::uint16_t counts[2] = {static_cast<std::uint16_t>(parents.size()), static_cast<std::uint16_t>(inverseBind.size())};
    std::memcpy(at, counts, sizeof counts);
    std::uint8_t* parentData = at + ZkglAnim::Skeleton::kHeaderSize + matrices;
    ZkglCore::Qfm::StoreAddress(at + 4, parentData);
    ZkglCore::Qfm::StoreAddress(at + 8, map);
    if (matrices) std::memcpy(at + ZkglAnim::Skeleton::kHeaderSize, inverseBind.data(), matrices);
    if (!parents.empty()) std::memcpy(parentData, parents.data(), 2 * parents.size());
    return reinterpret_cast<ZkglAnim::Skeleton*>(at);
}

// The tables of an object template.
struct TemplateDescription {
    std::uint32_t instanceSize = 0;
    const void* initialData = nullptr;
    std::uint32_t initialSize = 0;
    std::uint32_t repeatCount = 0;
    std::vector<std::uint8_t> repeatBlock = {};
    std::vector<std::uint16_t> strings = {};
    std::vector<std::uint16_t> selfFields = {};
    std::uint32_t childStart = 0;
    std::vector<std::uint16_t> childFields = {};
    std::vector<const ZkglAnim::ObjectInfo*> children = {};
};

// An object template ("ZkglAnim::ObjectInfo_0"), its tables right behind it.
inline ZkglAnim::ObjectInfo* MakeTemplate(RecordArena& arena, const TemplateDescription& outline)
{
    const std::size_t tables = outline.repeatBlock.size() + 2 * (outline.strings.size() + outline.selfFields.size() + outline.childFields.size()) +
                               4 * outline.children.size() + 4;
    std::uint8_t* at = arena.Allocate(sizeof(ZkglAnim::ObjectInfo) + tables);
    auto* info = reinterpret_cast<ZkglAnim::ObjectInfo*>(at);
    info->flags = static_cast<std::uint16_t>(ZkglAnim::ObjectInfo::kHasLayout |
                                             (outline.children.empty() ? 0 : ZkglAnim::ObjectInfo::kHasChildren));
    info->childCount = static_cast<std::uint16_t>(outline.children.size());
    info->stringCount = static_cast<std::uint16_t>(outline.strings.size());
    info->selfCount = static_cast<std::uint16_t>(outline.selfFields.size());
    info->instanceSize = outline.instanceSize;
    info->childStart = outline.childStart;
    info->initialSize = outline.initialSize;
    info->initialData = static_cast<const std::uint8_t*>(outline.initialData);
    info->repeatCount = outline.repeatCount;
    info->repeatSize = static_cast<std::uint32_t>(outline.repeatBlock.size());
    std::uint8_t* cursor = at + sizeof(ZkglAnim::ObjectInfo);
    // Empty tables have no address: a block's pointers name its records.
    auto place = [&cursor](const void* data, std::size_t size) -> std::uint8_t* {
        if (!size) return nullptr;
        std::uint8_t* here = cursor;
        std::memcpy(here, data, size);
        cursor += size;
        return here;
    };
    // The pointer table first: it wants 4-byte alignment.
    auto* children = reinterpret_cast<Ptr32<const ZkglAnim::ObjectInfo>*>(cursor);
    for (std::size_t i = 0; i < outline.children.size(); ++i) children[i] = outline.children[i];
    cursor += 4 * outline.children.size();
    info->children = outline.children.empty() ? nullptr : children;
    info->repeatData = place(outline.repeatBlock.data(), outline.repeatBlock.size());
    info->stringOffsets = reinterpret_cast<const std::uint16_t*>(place(outline.strings.data(), 2 * outline.strings.size()));
    info->selfOffsets = reinterpret_cast<const std::uint16_t*>(place(outline.selfFields.data(), 2 * outline.selfFields.size()));
    info->childFields = reinterpret_cast<const std::uint16_t*>(place(outline.childFields.data(), 2 * outline.childFields.size()));
    return info;
}

} // namespace zkgltest
