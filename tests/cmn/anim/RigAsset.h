// A character asset for rig tests and benchmarks, as the loaded asset of a
// character defines it in the graphics runtime's symbol table: under the
// rig's name and a suffix, the skeleton with its pose map, the pose and
// matrix templates, the four evaluator templates (an animation evaluator,
// pose blend, pose to matrices, skeleton matrices), optionally the bone
// mask, and the bone dictionary. The skeleton is a chain of bones, each
// with an animated rotation and translation. Also still poses of the chain.
#pragma once

#include "zkgl/AnimBlock.h"
#include "zkgl/AnimRecordImage.h"
#include "zkgl/ChannelRecords.h"

#include "cmn/anim/zkgl/EvalPlugins.h"
#include "cmn/anim/zkgl/Evaluator.h"
#include "cmn/gfx/core/TypeName.h"

#include <array>
#include <string>
#include <vector>

namespace rigasset {

struct RigDescription {
    std::string name;
    std::vector<std::string> bones = {};     // the chain, root first
    bool boneMask = false;                   // list 3 holding maskCount bones from maskFirst
    int maskFirst = 0;
    int maskCount = 2;
    int samplerState = 4096;                 // private bytes of the animation evaluator
};

inline std::string Symbol(const RigDescription& outline, const char* suffix) { return outline.name + suffix; }

// A prototype of the plug-in's evaluator, its slots imported from the
// plug-in's symbols, and a template over it exported under the name.
inline void AddEvaluatorTemplate(zkgltest::RecordArena& arena, zkgltest::AnimBlock& block, const ZkglAnim::EvalPlugin& plugin,
                                 int stateSize, const std::string& name)
{
    const int size = ZkglAnim::Evaluator::InstanceSize(&plugin, stateSize);
    std::uint8_t* memory = arena.Allocate(static_cast<std::size_t>(size));
    ZkglAnim::Evaluator::Construct(memory, &plugin, stateSize);
    const char* type = plugin.typeName->Text();
    block.Add(type, memory)
        .Import("ZkglAnim::EvalPlugin_0", type, memory)
        .Import("ptr", (std::string(type) + "_Evaluate").c_str(), memory + 4)
        .Import("ptr", "ZkglAnim::Evaluator::GetExternalVariable", memory + 12);
    zkgltest::TemplateDescription outline{.instanceSize = static_cast<std::uint32_t>(size), .initialData = memory,
                                .initialSize = static_cast<std::uint32_t>(size)};
    for (int i = 0; i < plugin.externalCount; ++i) {
        outline.strings.push_back(static_cast<std::uint16_t>(ZkglAnim::Evaluator::kHeaderSize + 20 * i));
        outline.strings.push_back(static_cast<std::uint16_t>(ZkglAnim::Evaluator::kHeaderSize + 20 * i + 4));
    }
    const ZkglAnim::ObjectInfo* info = zkgltest::MakeTemplate(arena, outline);
    block.Add("ZkglAnim::ObjectInfo_0", info).Export("ZkglAnim::ObjectInfo_0", name.c_str(), info);
}

// Floats of the pose: per bone a rotation (4) and a translation (4), all
// rotations first.
inline int PoseFloats(const RigDescription& outline) { return 8 * static_cast<int>(outline.bones.size()); }

inline void AddRig(zkgltest::RecordArena& arena, zkgltest::AnimBlock& block, const RigDescription& outline, std::vector<ZkglCore::String>& held)
{
    const int bones = static_cast<int>(outline.bones.size());
    // The default mask: every rotation and every translation's x, y and z.
    const ZkglAnim::DofMask* all =
        zkgltest::MakeMask(arena, {{zkgltest::Range(0, bones)}, {zkgltest::Range(4 * bones, bones, ZkglAnim::kComponentsXyz)}});
    block.Add("ZkglAnim::DofMask_0", all);
    zkgltest::MapDescription mapOutline;
    const std::uint16_t flags = ZkglAnim::BoneDof::kRotationBit | ZkglAnim::BoneDof::kTranslationBits;
    for (int b = 0; b < bones; ++b) {
        mapOutline.bones.push_back({flags, ZkglAnim::kNoPosition, static_cast<std::uint16_t>(4 * b), static_cast<std::uint16_t>(4 * (bones + b))});
    }
    for (int slot = 0; slot < 2 * bones; ++slot) mapOutline.partners.push_back(static_cast<std::uint16_t>(slot));
    mapOutline.runCodes = {ZkglAnim::MakeRunCode(0, ZkglAnim::kRunRotation | ZkglAnim::kRunTranslation, bones)};
    mapOutline.defaultMask = all;
    const ZkglAnim::PoseDofMap* map = zkgltest::MakeMap(arena, mapOutline);
    block.Add("ZkglAnim::PoseDofMap_0", map);

    std::vector<float> rest(PoseFloats(outline), 0.0f);
    for (int b = 0; b < bones; ++b) rest[4 * b + 3] = 1.0f, rest[4 * (bones + b) + 3] = 1.0f;
    ZkglAnim::Pose* prototype = zkgltest::MakePose(arena, map, rest);
    block.Add("ZkglAnim::Pose_0", prototype);
    const auto poseSize = static_cast<std::uint32_t>(sizeof(ZkglAnim::Pose) + 4 * rest.size());
    const ZkglAnim::ObjectInfo* pose = zkgltest::MakeTemplate(arena, {.instanceSize = poseSize, .initialData = prototype, .initialSize = poseSize});
    block.Add("ZkglAnim::ObjectInfo_0", pose).Export("ZkglAnim::ObjectInfo_0", Symbol(outline, ".Pose").c_str(), pose);

    std::vector<std::int16_t> parents;
    for (int b = 0; b < bones; ++b) parents.push_back(static_cast<std::int16_t>(b - 1));
    const ZkglAnim::Skeleton* skeleton = zkgltest::MakeSkeleton(arena, parents, {}, map);
    block.Add("ZkglAnim::Skeleton_0", skeleton).Export("ZkglAnim::Skeleton_0", Symbol(outline, ".Skeleton").c_str(), skeleton);

    const std::uint32_t matricesSize = 64 + 64 * static_cast<std::uint32_t>(bones);
    std::uint8_t* matrices = arena.Allocate(matricesSize);
    const std::int32_t count = bones;
    std::memcpy(matrices, &count, 4);
    block.Add("ZkglAnim::MatrixArray_0", matrices);
    const ZkglAnim::ObjectInfo* matrixTemplate = zkgltest::MakeTemplate(arena, {.instanceSize = matricesSize, .initialData = matrices, .initialSize = matricesSize});
    block.Add("ZkglAnim::ObjectInfo_0", matrixTemplate).Export("ZkglAnim::ObjectInfo_0", Symbol(outline, ".MatricesObject").c_str(), matrixTemplate);

    AddEvaluatorTemplate(arena, block, ZkglAnim::kRawAnimEvalPlugin, outline.samplerState, Symbol(outline, ".AnimEvaluator"));
    AddEvaluatorTemplate(arena, block, ZkglAnim::kBlendPosesEvalPlugin, 0, Symbol(outline, ".PoseBlendEvaluator"));
    AddEvaluatorTemplate(arena, block, ZkglAnim::kPoseToMatricesEvalPlugin, 0, Symbol(outline, ".PoseToMatricesEvaluator"));
    AddEvaluatorTemplate(arena, block, ZkglAnim::kSkelMatricesEvalPlugin, 0, Symbol(outline, ".SkelMatricesEvaluator"));

    if (outline.boneMask) {
        const ZkglAnim::DofMask* mask = zkgltest::MakeMask(arena, {{}, {}, {}, {zkgltest::Range(outline.maskFirst, outline.maskCount)}});
        block.Add("ZkglAnim::DofMask_0", mask).Export("ZkglAnim::DofMask_0", Symbol(outline, ".SkelMatBoneMask").c_str(), mask);
    }

    auto* dictionary = reinterpret_cast<std::uint32_t*>(arena.Allocate(4 + 8 * outline.bones.size()));
    dictionary[0] = static_cast<std::uint32_t>(bones);
    for (int b = 0; b < bones; ++b) {
        held.push_back(ZkglCore::String::Intern(outline.bones[b].c_str()));
        dictionary[1 + 2 * b] = held.back().Handle();
        dictionary[2 + 2 * b] = static_cast<std::uint32_t>(b);
    }
    block.Add("ZkglAnim::Dictionary_0", dictionary).Export("ZkglAnim::Dictionary_0", Symbol(outline, ".BoneDictionary").c_str(), dictionary);
}

// Each bone at rest with a translation from its parent; frame 0 only.
inline zkgltest::RawParts StillPose(const std::vector<std::array<float, 3>>& translations)
{
    zkgltest::RawParts parts;
    const int bones = static_cast<int>(translations.size());
    parts.frameCount = 1;
    parts.counts[ZkglAnim::RawAnimation::kRotations] = static_cast<std::uint16_t>(bones);
    parts.counts[ZkglAnim::RawAnimation::kVectorsB] = static_cast<std::uint16_t>(bones);
    for (int b = 0; b < bones; ++b) parts.targets.push_back(static_cast<std::uint16_t>(4 * b));
    for (int b = 0; b < bones; ++b) parts.targets.push_back(static_cast<std::uint16_t>(4 * (bones + b)));
    for (int b = 0; b < bones; ++b) parts.frames.insert(parts.frames.end(), {0, 0, 0, 1});
    for (const auto& t : translations) parts.frames.insert(parts.frames.end(), t.begin(), t.end());
    return parts;
}

} // namespace rigasset
