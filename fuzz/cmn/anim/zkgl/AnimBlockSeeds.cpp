// Writes the seed corpus of the animation block fuzzer: blocks of the tests'
// records, unlinked: raw clips (looping, held and with key times) beside
// masks with mirrored and event lists; compressed clips from the test
// encoder with 4-bit and 6-bit rotation deltas, mirrored and plain floats,
// constant channels and key times; morph, user, attribute, root and event
// channels; and a small rig's templates, skeleton and masks with two clips.
#include "cmn/anim/RigAsset.h"
#include "cmn/anim/zkgl/ChannelRecords.h"

#include "support/AnimRecordDeclarations.h"

#include "../../gfx/core/BlockSeed.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using zkgltest::AnimBlock;
using zkgltest::Range;
using zkgltest::RecordArena;
using ZkglCore::RegisteredName;

// The names a seed's records hold until it is written.
std::vector<ZkglCore::String> g_seedNames;

// Writes the block's builder to path and reports whether that worked.
bool Save(AnimBlock& block, const std::string& path) { return SaveBlockSeed(block.Builder(), path); }

// A seed of the records one writer adds.
std::function<bool(const std::string&)> Seed(std::function<void(RecordArena&, AnimBlock&)> add)
{
    // Every seed gets its own arena and block. The names collected in g_seedNames are released
    // after saving, even when the save fails, and the list is cleared so the next seed starts
    // empty.
    return [add](const std::string& path) {
        RecordArena arena;
        AnimBlock block;
        add(arena, block);
        const bool saved = Save(block, path);
        for (ZkglCore::String name : g_seedNames) ZkglCore::String::Release(name);
        g_seedNames.clear();
        return saved;
    };
}

// Builds a mask from one range list per inner vector, adds it as a record and exports it under the
// same type with the given name.
void ExportMask(RecordArena& arena, AnimBlock& block, const char* name, const std::vector<std::vector<ZkglAnim::DofRange>>& lists)
{
    const ZkglAnim::DofMask* mask = zkgltest::MakeMask(arena, lists);
    block.Add("ZkglAnim::DofMask_0", mask).Export("ZkglAnim::DofMask_0", name, mask);
}

// Three frames of a rotation (target 0), a mirrored vector (8), a vector
// (16) and two floats (12, 22).
zkgltest::RawParts RawClip(bool loop, std::vector<std::uint16_t> keyTimes)
{
    // One channel of each of the five kinds, so each frame holds 4 + 3 + 3 + 1 + 1 = 12 floats and
    // the three frames hold 36. The frames are given channel by channel, rotation first, in the
    // order of targets.
    zkgltest::RawParts parts;
    parts.frameCount = 3;
    parts.counts[ZkglAnim::RawAnimation::kRotations] = 1;
    parts.counts[ZkglAnim::RawAnimation::kVectorsA] = 1;
    parts.counts[ZkglAnim::RawAnimation::kVectorsB] = 1;
    parts.counts[ZkglAnim::RawAnimation::kFloatsA] = 1;
    parts.counts[ZkglAnim::RawAnimation::kFloatsB] = 1;
    parts.loop = loop;
    parts.targets = {0, 8, 16, 12, 22};
    parts.frames = {0, 0, 0, 1, 0, 0, 0.6f, 0.8f, 0, 0, -0.6f, -0.8f,
                    1, 2, 3, 3, 4, 5, 5, 6, 7,
                    1, 1, 1, 2, 2, 2, 3, 3, 3,
                    10, 20, 30,
                    -1, -2, -3};
    parts.keyTimes = std::move(keyTimes);
    return parts;
}

void AddRawClips(RecordArena& arena, AnimBlock& block)
{
    zkgltest::AddRaw(arena, block, "loop", RawClip(true, {}));
    zkgltest::AddRaw(arena, block, "once", RawClip(false, {}));
    // The same clip with two key times.
    zkgltest::AddRaw(arena, block, "timed", RawClip(true, {2, 6}));
    ExportMask(arena, block, "rotations", {{Range(0, 1)}, {Range(8, 1, ZkglAnim::kComponentsXyz)}, {Range(20, 1, 4)}});
    ExportMask(arena, block, "mirrored",
               {{Range(0, 1)}, {Range(8, 3, ZkglAnim::kComponentsXyz)}, {Range(20, 1, 15)}, {Range(0, 2)}, {Range(0, 1, 3)},
                {Range(4, 1)}, {Range(12, 2, ZkglAnim::kComponentsXyz)}, {Range(5, 2)}});
}

// Key k rotates about the unit axis (0.6, 0.8, 0) by a half angle of 0.5 * rate * k; 0.36 + 0.64 =
// 1 keeps the quaternion unit length. Key 0 is (0, 0, 0, 1).
std::vector<animchannels::Rotation> Turning(int keys, float rate)
{
    std::vector<animchannels::Rotation> rotations;
    for (int k = 0; k < keys; ++k) {
        const float half = 0.5f * rate * static_cast<float>(k);
        rotations.push_back({0.6f * std::sin(half), 0.8f * std::sin(half), 0.0f, std::cos(half)});
    }
    return rotations;
}

// Key k is amplitude * sin(0.3 * k), so key 0 is always 0.
std::vector<float> Wave(int keys, float amplitude)
{
    std::vector<float> values;
    for (int k = 0; k < keys; ++k) values.push_back(amplitude * std::sin(0.3f * static_cast<float>(k)));
    return values;
}

// 13 keys in blocks of 4: two rotations, the first with 4-bit deltas, two
// mirrored floats and a plain one, a constant of each kind; once with one
// key per frame, once with key times and looping.
void AddCompressedClips(RecordArena& arena, AnimBlock& block)
{
    const animchannels::Encoding rotations = animchannels::EncodeDeltaQ({Turning(13, 0.1f), Turning(13, 0.4f)}, 2, 1);
    const animchannels::Encoding floats = animchannels::EncodeDeltaF1({Wave(13, 2.0f), Wave(13, 0.5f)}, 2);
    const animchannels::Encoding plain = animchannels::EncodeDeltaF1({Wave(13, 1.0f)}, 2);
    zkgltest::SkelDeltaParts parts;
    parts.frameCount = 12;
    // The target lists match the channel counts: two rotations, two mirrored floats and one plain
    // float.
    parts.rotations = zkgltest::AddRotations(arena, block, rotations, {0, 4});
    parts.mirroredFloats = zkgltest::AddFloats(arena, block, floats, {10, 14});
    parts.floats = zkgltest::AddFloats(arena, block, plain, {20});
    parts.constantRotations = zkgltest::AddConstantRotations(arena, block, {{0, 0, 0.6f, 0.8f}}, {24});
    parts.constantMirroredFloats = zkgltest::AddConstantFloats(arena, block, {0.25f}, {30});
    parts.constantFloats = zkgltest::AddConstantFloats(arena, block, {4.0f, 5.0f}, {28, 29});
    zkgltest::AddSkelDelta(arena, block, "walk", parts);
    // The second clip reuses every channel record of the first; only its frame count and the added
    // time data differ.
    parts.frameCount = 14;
    parts.timeData = zkgltest::AddTimes(arena, block, true, {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14});
    zkgltest::AddSkelDelta(arena, block, "timed walk", parts);
    ExportMask(arena, block, "upper", {{Range(4, 1)}, {Range(8, 2, ZkglAnim::kComponentsXyz)}, {Range(28, 1, 3)}});
}

void AddOtherChannels(RecordArena& arena, AnimBlock& block)
{
    // Two channels of four values each, shared by the morph and user clips.
    const animchannels::Encoding curves = animchannels::EncodeDeltaF1({{0, 0.25f, 0.5f, 1}, {1, 0.5f, 0, 0}}, 1);
    zkgltest::AddMorph(arena, block, "blink", 3, curves, {0, 1});

    zkgltest::SkelDeltaParts user;
    user.frameCount = 3;
    user.timeData = zkgltest::AddTimes(arena, block, false, {1, 3});
    user.floats = zkgltest::AddFloats(arena, block, curves, {2, 5});
    user.constantFloats = zkgltest::AddConstantFloats(arena, block, {7.0f}, {6});
    // Passing the user delta type name makes this clip carry that name instead of the one
    // AddSkelDelta would use by default.
    zkgltest::AddSkelDelta(arena, block, "user", user, *RegisteredName<"ZkglAnim::UserDeltaAnimEval_0">());

    // The 12 extra bytes hold the three 32-bit values copied after the struct.
    auto* attributes = reinterpret_cast<ZkglAnim::UserAttributeAnimation*>(arena.Allocate(sizeof(ZkglAnim::UserAttributeAnimation) + 12));
    attributes->typeName = *RegisteredName<"ZkglAnim::UserAttributeEval_0">();
    attributes->targets = zkgltest::AddTable(arena, block, {5, 0, 9});
    // Three groups of one value each, so the total equals valueCount and the three targets.
    attributes->groupCounts[0] = attributes->groupCounts[1] = attributes->groupCounts[2] = 1;
    attributes->valueCount = 3;
    attributes->word = 77;
    const std::uint32_t stored[3] = {100, 200, 300};
    std::memcpy(static_cast<void*>(attributes + 1), stored, sizeof stored);
    // Added as attribute data but exported as an animation, so the block fuzzer takes it into its
    // animation list.
    block.Add("ZkglAnim::UserAttributeData_0", attributes).Export("ZkglAnim::Animation_0", "kit", attributes);

    zkgltest::AddRoot(arena, block, "path", 1.0f, 0.5f, 3, {10, 20, 30, 40, -50, 60});
    zkgltest::AddRoot(arena, block, "turn", 2.0f, 1.0f, 3, {-536, 200, 1000});

    // Type 0: id 5, two parameters of 4 and 7 bits; type 1: id 6, none.
    // Key 0: type 0; key 1: nothing; key 2: types 1 and 0.
    zkgltest::BitWriter stream;
    // Each offset is the bit position where a key's events start. Key 0 uses 1 + 4 + 7 = 12 bits
    // and key 1 adds none, so the offsets become 0, 12, 12 and then 12 + 1 + 1 + 4 + 7 = 25.
    std::vector<std::uint16_t> offsets{0};
    stream.Put(0, 1), stream.Put(3, 4), stream.Put(100, 7);
    offsets.push_back(static_cast<std::uint16_t>(stream.Bits()));
    offsets.push_back(static_cast<std::uint16_t>(stream.Bits()));
    stream.Put(1, 1), stream.Put(0, 1), stream.Put(9, 4), stream.Put(1, 7);
    // In the types below, 5 | (2 << 13) places the id 5 and the parameter count 2, and 4 | (7 <<
    // 5) the widths 4 and 7.
    offsets.push_back(static_cast<std::uint16_t>(stream.Bits()));
    zkgltest::AddEventTrack(arena, block, "events",
                            {.frameCount = 2, .indexBits = 1,
                             .types = {{11, static_cast<std::uint16_t>(5 | (2 << 13)), 4 | (7 << 5)}, {22, 6, 0}},
                             .offsets = offsets, .stream = stream.Bytes()});
    // Event indices that name no type.
    zkgltest::AddEventTrack(arena, block, "stray events",
                            {.frameCount = 9, .indexBits = 1, .types = {{11, 5, 0}}, .offsets = {0, 1, 2, 3}, .stream = {0xFF}});
    // Eight lists, with a range only in the eighth.
    ExportMask(arena, block, "event 6", {{}, {}, {}, {}, {}, {}, {}, {Range(6, 1)}});
}

void AddSmallRig(RecordArena& arena, AnimBlock& block)
{
    const std::vector<std::string> bones = {"Hips", "Spine", "Head"};
    // AddRig appends the names it makes to g_seedNames, which Seed releases once this seed is
    // written.
    rigasset::AddRig(arena, block, {.name = "Skater", .bones = bones, .boneMask = true}, g_seedNames);
    // One position per bone, in the order of bones.
    zkgltest::AddRaw(arena, block, "stand", rigasset::StillPose({{0, 0, 0}, {0, 1, 0}, {0, 1, 0}}));
    zkgltest::AddRaw(arena, block, "reach", rigasset::StillPose({{0, 0, 0}, {1, 0, 0}, {0, 0, 2}}));
    ExportMask(arena, block, "spine", {{Range(4, 1)}, {Range(16, 1, ZkglAnim::kComponentsXyz)}, {}, {Range(1, 1)}, {Range(0, 2, 1)}});
}

} // namespace

int main(int argc, char** argv)
{
    // Static, so that the pointer returned by c_str stays valid for the whole run.
    static const std::string evaluators = AnimEvaluatorDeclarations();
    // The seed writer's result is returned unchanged as the exit status.
    const int written = WriteBlockSeeds(argc, argv, {kAnimRecordDeclarations, evaluators.c_str()},
                                        {{"raw.qfm", Seed(AddRawClips)},
                                         {"compressed.qfm", Seed(AddCompressedClips)},
                                         {"channels.qfm", Seed(AddOtherChannels)},
                                         {"rig.qfm", Seed(AddSmallRig)}});
    return written;
}
