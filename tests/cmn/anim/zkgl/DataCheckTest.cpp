// Records that data made, checked against the block that holds them before
// use: channel maps with their tables and default mask, masks, skeletons,
// poses made from templates, and templates whose parts lie outside their
// block or whose name fields hold no String.
#include "EvalFixture.h"

#include "cmn/anim/zkgl/ObjectTemplate.h"

#include <cstring>
#include <functional>

namespace {

using ZkglAnim::DofMask;
using ZkglAnim::Pose;
using ZkglAnim::PoseDofMap;
using ZkglAnim::Skeleton;
using zkgltest::Range;

using DataChecks = EvalFixture;

// Views a record as raw bytes, so the cases below can reach a field by byte offset, such as the
// word two bytes into the mask, or can build an address one byte past a record's start.
const std::uint8_t* BytesOf(const void* record) { return static_cast<const std::uint8_t*>(record); }

// The records are built in the arena and then linked through a block. Every usable check runs on
// the linked copies that Find returns. Each corruption case changes one field, checks it, and then
// restores it.
TEST_F(DataChecks, MapsMasksSkeletonsAndPosesAreUsableOnlyWhenTheyLieInsideTheirBlock)
{
    // The same mask is exported on its own and is also set as the map's default mask, so damage to
    // the linked mask can reach the map check too.
    const DofMask* mask = zkgltest::MakeMask(arena, {{Range(0, 2)}, {Range(8, 2, ZkglAnim::kComponentsXyz)}});
    zkgltest::MapDescription outline;
    const std::uint16_t flags = ZkglAnim::BoneDof::kRotationBit | ZkglAnim::BoneDof::kTranslationBits;
    // Each bone has its rotation at the third field and its translation at the fourth: rotations
    // at 0 and 4, translations at 8 and 12. That is 16 floats in all, which matches the 16-float
    // pose made below.
    outline.bones = {{flags, ZkglAnim::kNoPosition, 0, 8}, {flags, ZkglAnim::kNoPosition, 4, 12}};
    // One run code starting at 0 covers the rotation and translation of both bones.
    outline.runCodes = {ZkglAnim::MakeRunCode(0, ZkglAnim::kRunRotation | ZkglAnim::kRunTranslation, 2)};
    outline.constants = {1, 2, 3, 4};
    outline.partners = {1, 0, 2, 3};
    outline.defaultMask = mask;
    const PoseDofMap* map = zkgltest::MakeMap(arena, outline);
    // Bone 0 has parent -1, which makes it the root, and bone 1 hangs from bone 0. No bind
    // matrices are given, and the skeleton refers to the map.
    const Skeleton* skeleton = zkgltest::MakeSkeleton(arena, {-1, 0}, {}, map);
    zkgltest::AnimBlock& block = NewBlock();
    block.Add("ZkglAnim::DofMask_0", mask).Export("ZkglAnim::DofMask_0", "mask", mask);
    block.Add("ZkglAnim::PoseDofMap_0", map).Export("ZkglAnim::PoseDofMap_0", "map", map);
    block.Add("ZkglAnim::Skeleton_0", skeleton).Export("ZkglAnim::Skeleton_0", "skeleton", skeleton);
    // Find only gives the linked records after a successful Link, so a failure here stops the test
    // before any null is dereferenced.
    ASSERT_TRUE(block.Link());
    auto* linkedMask = block.Find<DofMask>("ZkglAnim::DofMask_0", "mask");
    auto* linkedMap = block.Find<PoseDofMap>("ZkglAnim::PoseDofMap_0", "map");
    auto* linkedSkeleton = block.Find<Skeleton>("ZkglAnim::Skeleton_0", "skeleton");
    ASSERT_TRUE(DofMask::IsUsable(linkedMask));
    ASSERT_TRUE(PoseDofMap::IsUsable(linkedMap));
    ASSERT_TRUE(Skeleton::IsUsable(linkedSkeleton));
    // 16 floats take 64 bytes, so the pose passes with sizeof(Pose) + 64. At + 60 the last float
    // falls past the stated size.
    Pose* pose = zkgltest::MakePose(arena, linkedMap, std::vector<float>(16));
    EXPECT_TRUE(Pose::IsUsable(pose, sizeof(Pose) + 64));
    EXPECT_FALSE(Pose::IsUsable(pose, sizeof(Pose) + 60)) << "floats past the object";
    // The arena originals lie in no linked block, so they fail even though their contents match
    // the linked copies.
    EXPECT_FALSE(PoseDofMap::IsUsable(map)) << "in no linked block";
    EXPECT_FALSE(DofMask::IsUsable(mask));

    // Each damage is undone after its case.
    auto poke16 = [](const void* at, std::uint16_t value) {
        std::uint16_t old;
        std::memcpy(&old, at, 2);
        std::memcpy(const_cast<void*>(at), &value, 2);
        return old;
    };
    struct Case {
        const char* what;
        const void* field;
        std::uint16_t value;
    };
    // Most cases set a 16-bit count to 0xFFFF, the largest it can hold, which pushes the table it
    // sizes past the end of the block.
    const Case cases[] = {
        {"a partner table longer than the block", &linkedMap->slotCount, 0xFFFF},
        {"more bone entries than the block holds", &linkedMap->boneCount, 0xFFFF},
        {"run codes without a table", &linkedMap->runCount, 0},
        {"a default mask whose ranges run past the block", BytesOf(linkedMask) + 2, 0xFFFF},
        {"a skeleton's parents past the block", BytesOf(linkedSkeleton), 0xFFFF},
    };
    for (const Case& c : cases) {
        // A zero from poke alone cannot express this case, so the table pointer is cleared and the
        // count is set to 1, giving a count with no table. The value field is not used here.
        if (c.field == &linkedMap->runCount) {
            const Ptr32<const std::uint16_t> codes = linkedMap->runCodes;
            linkedMap->runCodes = nullptr;
            linkedMap->runCount = 1;
            EXPECT_FALSE(PoseDofMap::IsUsable(linkedMap)) << c.what;
            linkedMap->runCodes = codes;
            continue;
        }
        const std::uint16_t old = poke16(c.field, c.value);
        // Each case damages only one record, so it is enough that any one of the checks fails. The
        // pose is tested against a fixed 80-byte size.
        EXPECT_FALSE(PoseDofMap::IsUsable(linkedMap) && Skeleton::IsUsable(linkedSkeleton) && Pose::IsUsable(pose, 80)) << c.what;
        // Restoring the field makes every case start from intact records, so a failure can only
        // come from that case's own damage.
        poke16(c.field, old);
    }
    // An address one byte past the mask's start is not aligned, and the check rejects it even
    // though it lies inside the block.
    EXPECT_FALSE(DofMask::IsUsable(reinterpret_cast<const DofMask*>(BytesOf(linkedMask) + 1))) << "at an odd address";
    const Ptr32<const ZkglAnim::BoneDof> bones = linkedMap->bones;
    linkedMap->bones = reinterpret_cast<const ZkglAnim::BoneDof*>(BytesOf(bones.Get()) + 1);
    EXPECT_FALSE(PoseDofMap::IsUsable(linkedMap)) << "bone entries at an odd address";
    linkedMap->bones = bones;
    // Passing again after all the restorations shows that the earlier failures came from the
    // damage and not from lasting changes.
    EXPECT_TRUE(PoseDofMap::IsUsable(linkedMap) && Skeleton::IsUsable(linkedSkeleton));
}

TEST_F(DataChecks, TemplatesOfABlockMakeNothingWhenTheirPartsLieOutsideItOrTheirNamesAreNoStrings)
{
    // The interned String's handle becomes the prototype's first word, the name field. It is
    // released at the end of the test.
    const ZkglCore::String name = ZkglCore::String::Intern("a field name");
    // A name and a word.
    std::uint32_t* prototype = arena.Copy(std::vector<std::uint32_t>{name.Handle(), 5});
    // The template describes an 8-byte object whose 8 bytes are copied from the prototype, with a
    // String field at offset 0.
    const ZkglAnim::ObjectInfo* info =
        zkgltest::MakeTemplate(arena, {.instanceSize = 8, .initialData = prototype, .initialSize = 8, .strings = {0}});
    zkgltest::AnimBlock& block = NewBlock();
    // Adding the prototype as a record puts the initial data inside the block, which is needed for
    // the intact template to pass.
    block.Add("ZkglAnim::DictionaryEntry_0", prototype);
    block.Add("ZkglAnim::ObjectInfo_0", info).Export("ZkglAnim::ObjectInfo_0", "thing", info);
    ASSERT_TRUE(block.Link());
    auto* linked = block.Find<ZkglAnim::ObjectInfo>("ZkglAnim::ObjectInfo_0", "thing");
    // result starts as failed. Only the returned object is asserted, and the intact object is
    // destroyed at once, so the cases below start with nothing created.
    int result = ZkglCore::kResultFailed;
    void* object = ZkglAnim::ObjectTemplate::Create(linked, &result);
    ASSERT_NE(object, nullptr);
    ZkglAnim::ObjectTemplate::Destroy(linked, object);

    struct Case {
        const char* what;
        std::function<void(ZkglAnim::ObjectInfo&)> damage;
    };
    // Points at the linked template's initial data, whose first word is the name field. The second
    // case overwrites it with bytes that hold no String.
    auto* field = const_cast<std::uint8_t*>(linked->initialData.Get());
    const Case cases[] = {
        {"initial data running past the block", [](ZkglAnim::ObjectInfo& t) { t.instanceSize = t.initialSize = 0x40000; }},
        {"a name field that holds no String", [field](ZkglAnim::ObjectInfo&) { std::memcpy(field, "abcd", 4); }},
        {"a name field past the initial data", [](ZkglAnim::ObjectInfo& t) { t.initialSize = 2; }},
        {"a name table past the block", [](ZkglAnim::ObjectInfo& t) { t.stringCount = 0xFFFF; }},
        {"a child table past the block", [](ZkglAnim::ObjectInfo& t) {
             // 0x4000 entries, read from the template's own address, run past the block.
             // childFields reuses the name offsets, and childStart sits at the end of the
             // instance.
             t.childCount = 0x4000;
             t.children = reinterpret_cast<const Ptr32<const ZkglAnim::ObjectInfo>*>(&t);
             t.childFields = t.stringOffsets;
             t.childStart = t.instanceSize;
         }},
    };
    // A copy of the intact template and of the name word is taken, so both can be restored after
    // each case.
    const ZkglAnim::ObjectInfo intact = *linked;
    std::uint32_t fieldValue;
    std::memcpy(&fieldValue, field, 4);
    for (const Case& c : cases) {
        c.damage(*linked);
        // Resetting result to Ok means the next check only passes if Create itself writes
        // kResultFailed.
        result = ZkglCore::kResultOk;
        EXPECT_EQ(ZkglAnim::ObjectTemplate::Create(linked, &result), nullptr) << c.what;
        EXPECT_EQ(result, ZkglCore::kResultFailed) << c.what;
        *linked = intact;
        std::memcpy(field, &fieldValue, 4);
    }
    ZkglCore::String::Release(name);
}

} // namespace
