// The character animation rig: its object tree built from the asset's
// symbols, the blend state with its layer slots, and layer evaluation,
// blending and conversion to matrices.
#include "cmn/anim/AnimRig.h"

#include "cmn/anim/AnimAlloc.h"
#include "cmn/anim/AnimManager.h"
#include "cmn/anim/Project.h"
#include "cmn/anim/zkgl/DofMask.h"
#include "cmn/anim/zkgl/Evaluator.h"
#include "cmn/anim/zkgl/ObjectTemplate.h"
#include "cmn/anim/zkgl/Pose.h"
#include "cmn/anim/zkgl/Skeleton.h"
#include "cmn/core/math/Quaternion.h"
#include "cmn/gfx/core/AssetName.h"
#include "cmn/gfx/core/ObjectTree.h"
#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/ScopedString.h"
#include "cmn/gfx/core/SymbolTable.h"
#include "cmn/gfx/core/TypeName.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

using ZkglCore::RegisteredName;

// Room for a rig name and suffix; snprintf cuts longer text short, so a long rig name yields a
// shortened symbol name.
constexpr int kRigNameLength = 256;
// The matrix object's array follows a header of this size.
constexpr int kMatrixObjectHeader = 64;
// Written into both transform modes when the blend state is built; PoseToMatrices and
// SkeletonMatrices overwrite them on each call.
constexpr std::int32_t kSkinningMode = 2;

// The symbol of the rig's name and a suffix under a type, or null.
template <typename T>
const T* LookUpRigPart(ZkglCore::SymbolTable& symbols, const ZkglCore::String& type, const char* rig, const char* suffix)
{
    char name[kRigNameLength];
    // A rig "Hero" and suffix ".Pose" give the symbol name "Hero.Pose".
    std::snprintf(name, sizeof name, "%s%s", rig, suffix);
    ZkglCore::AssetName asset;
    ZkglCore::AssetName::FromText(asset, name);
    void* value = nullptr;
    // A failed lookup yields null even if Lookup wrote something into value.
    if (ZkglCore::IsFailure(symbols.Lookup(type, asset, &value))) value = nullptr;
    ZkglCore::AssetName::Release(asset);
    return static_cast<const T*>(value);
}

const ZkglAnim::ObjectInfo* LookUpTemplate(ZkglCore::SymbolTable& symbols, const char* rig, const char* suffix)
{
    return LookUpRigPart<ZkglAnim::ObjectInfo>(symbols, *RegisteredName<"ZkglAnim::ObjectInfo_0">(), rig, suffix);
}

// Carves the blend state's arrays out of one block, each aligned to its
// element.
class BlockCarver {
public:
    explicit BlockCarver(std::uint8_t* base) : base_(base) {}
    template <typename T>
    T* Take(int count)
    {
        // Rounds the offset up to T's alignment: 13 bytes used with 4-byte alignment becomes 16.
        used_ = (used_ + alignof(T) - 1) / alignof(T) * alignof(T);
        // With a null base the carver only measures, handing out null pointers while still adding
        // up the size.
        T* at = base_ ? reinterpret_cast<T*>(base_ + used_) : nullptr;
        used_ += sizeof(T) * static_cast<std::size_t>(count);
        return at;
    }
    std::size_t Used() const { return used_; }

private:
    std::uint8_t* base_;
    std::size_t used_ = 0;
};

} // namespace

void AnimRig::Construct()
{
    // Resets every member without freeing anything; Release frees first and then calls this.
    tree_ = nullptr;
    rigNode_ = nullptr;
    layerNodeCounter_ = 0;
    skeleton_ = nullptr;
    matricesTemplate_ = nullptr;
    matricesObject_ = nullptr;
    poseMatrices_ = nullptr;
    matrixCount_ = 0;
    poseTemplate_ = layerEvaluatorTemplate_ = poseToMatricesTemplate_ = skelMatricesTemplate_ = poseBlendTemplate_ = nullptr;
    boneMask_ = nullptr;
    boneDictionary_ = nullptr;
    layerPoses_ = nullptr;
    layerPoseCount_ = 0;
    blendedPose_ = nullptr;
    // Zeroing the blend state makes its layer and free counts 0 and its pointers null.
    std::memset(static_cast<void*>(&blend_), 0, sizeof blend_);
    rootScale_ = false;
}

void AnimRig::Create(ZkglCore::SymbolTable& symbols, const char* name, int poseCount, int layerCount)
{
    // Anything an earlier Create built is freed first.
    Release();
    // Without a name or a tree every part stays null, and SetLayer, BlendPoses and the matrix
    // calls then return at their checks.
    if (!name || ZkglCore::IsFailure(ZkglCore::ObjectTree::Create(&tree_))) return;
    ZkglCore::ObjectNode* root = nullptr;
    ZkglCore::ObjectTree::FindNode(tree_, "/", &root);
    char text[kRigNameLength];
    // The rig node is the name plus "Node"; BuildBlendState strips those four characters back off
    // for the pose node names.
    std::snprintf(text, sizeof text, "%s%s", name, "Node");
    ZkglCore::ObjectNode::CreateChild(root, text, &rigNode_);

    // Data made the skeleton and the mask: each is used only when it lies in its block.
    skeleton_ = LookUpRigPart<ZkglAnim::Skeleton>(symbols, *RegisteredName<"ZkglAnim::Skeleton_0">(), name, ".Skeleton");
    if (!ZkglAnim::Skeleton::IsUsable(skeleton_)) skeleton_ = nullptr;
    // Any template lookup may come back null, and the matching create call then returns null too.
    poseTemplate_ = LookUpTemplate(symbols, name, ".Pose");
    matricesTemplate_ = LookUpTemplate(symbols, name, ".MatricesObject");
    poseToMatricesTemplate_ = LookUpTemplate(symbols, name, ".PoseToMatricesEvaluator");
    skelMatricesTemplate_ = LookUpTemplate(symbols, name, ".SkelMatricesEvaluator");
    poseBlendTemplate_ = LookUpTemplate(symbols, name, ".PoseBlendEvaluator");
    layerEvaluatorTemplate_ = LookUpTemplate(symbols, name, ".AnimEvaluator");
    boneMask_ = LookUpRigPart<ZkglAnim::DofMask>(symbols, *RegisteredName<"ZkglAnim::DofMask_0">(), name, ".SkelMatBoneMask");
    if (!ZkglAnim::DofMask::IsUsable(boneMask_)) boneMask_ = nullptr;

    int result = ZkglCore::kResultOk;
    matricesObject_ = matricesTemplate_ ? ZkglAnim::ObjectTemplate::Create(matricesTemplate_, &result) : nullptr;
    const std::uint32_t matricesSize = ZkglAnim::ObjectTemplate::Size(matricesTemplate_);
    // The matrices start after a 64-byte header; the count is the remaining bytes over the matrix
    // size, so with 64-byte matrices a 704-byte object holds 10.
    if (matricesObject_ && matricesSize > kMatrixObjectHeader) {
        poseMatrices_ = reinterpret_cast<ZK::Math::Matrix44*>(static_cast<std::uint8_t*>(matricesObject_) + kMatrixObjectHeader);
        matrixCount_ = static_cast<int>((matricesSize - kMatrixObjectHeader) / sizeof(ZK::Math::Matrix44));
    }
    // Exposed even when the skeleton lookup failed, with null data.
    Expose(rigNode_, *RegisteredName<"ZkglAnim::Skeleton_0">(), "skeleton", const_cast<ZkglAnim::Skeleton*>(skeleton_), 0, 1);
    Expose(rigNode_, *RegisteredName<"ZK::Math::Matrix44">(), "poseMatrices", poseMatrices_, sizeof(ZK::Math::Matrix44),
           matrixCount_);

    if (poseCount > 0) {
        // If this allocation fails, layerPoseCount_ stays 0 and every layer slot later gets a null
        // pose.
        layerPoses_ = static_cast<ZkglAnim::Pose**>(AnimAlloc(sizeof(ZkglAnim::Pose*) * static_cast<std::uint32_t>(poseCount), "AnimRig", 1));
        if (layerPoses_) {
            layerPoseCount_ = poseCount;
            for (int i = 0; i < poseCount; ++i) layerPoses_[i] = CreatePose();
        }
    }
    blendedPose_ = CreatePose();
    // The poses must exist first, since BuildBlendState exposes layer i's pose for each i below
    // layerPoseCount_; its result is not checked.
    BuildBlendState(layerCount);
    boneDictionary_ = LookUpRigPart<ZkglAnim::Dictionary>(symbols, *RegisteredName<"ZkglAnim::Dictionary_0">(), name, ".BoneDictionary");
    const ZkglAnim::PoseDofMap* map = blendedPose_ ? blendedPose_->Map() : nullptr;
    // True only when bone 0 of the blended pose's map has every scale bit set; no pose or no bones
    // gives false.
    rootScale_ = map && map->boneCount > 0 &&
                 (map->bones.Get()[0].flags & ZkglAnim::BoneDof::kScaleBits) == ZkglAnim::BoneDof::kScaleBits;
    // Binds every evaluator to the objects around it; later pointer changes
    // reach them through their data objects.
    ZkglCore::ObjectTree::Update(tree_);
}

bool AnimRig::BuildBlendState(int layerCount)
{
    // The blend node is a fresh "AnimNode_N" child of the rig node, null without one, and every
    // Expose on a null node returns null.
    blend_.node = CreateLayerNode();
    // A negative layer count is treated as 0.
    const int layers = std::max(layerCount, 0);
    // One lambda serves both passes, so the measured size and the carved layout cannot disagree;
    // each array is aligned after the one before it.
    auto carve = [layers](BlockCarver& carver, BlendState& state) {
        state.slots = carver.Take<LayerSlot>(layers);
        state.freeSlots = carver.Take<LayerSlot*>(layers);
        state.animations = carver.Take<const void*>(layers);
        state.layerNodes = carver.Take<ZkglCore::ObjectNode*>(layers);
        state.poses = carver.Take<Ptr32<ZkglAnim::Pose>>(layers);
        state.weights = carver.Take<float>(layers);
        state.times = carver.Take<float>(layers);
        state.poseTransformMode = carver.Take<std::int32_t>(1);
        state.matrixTransformMode = carver.Take<std::int32_t>(1);
        state.numPoses = carver.Take<std::uint16_t>(1);
        state.mirrors = carver.Take<std::uint8_t>(layers);
    };
    BlockCarver measure(nullptr);
    // First pass with a null base: only the total size, padding included.
    carve(measure, blend_);
    blend_.memory = AnimAlloc(static_cast<std::uint32_t>(measure.Used()), "AnimRig::BlendState", 1);
    // On failure the layer and free counts stay 0, so SetLayer and TakeFreeSlot refuse every call.
    if (!blend_.memory) return false;
    std::memset(blend_.memory, 0, measure.Used());
    BlockCarver carver(static_cast<std::uint8_t*>(blend_.memory));
    // The second pass carves the same offsets out of the real block.
    carve(carver, blend_);
    blend_.layerCount = layers;
    *blend_.poseTransformMode = kSkinningMode;
    *blend_.matrixTransformMode = kSkinningMode;

    char name[kRigNameLength];
    const char* rigName = rigNode_ ? rigNode_->Name().Text() : "";
    // For "HeroNode" the stem is 4 characters, giving pose node names "Hero:PoseNode_0",
    // "Hero:PoseNode_1" and so on; a name of 4 characters or fewer gives an empty stem.
    const std::size_t stem = std::strlen(rigName) > 4 ? std::strlen(rigName) - 4 : 0;  // without "Node"
    for (int i = 0; i < layers; ++i) {
        LayerSlot& slot = blend_.slots[i];
        // A null evaluator is skipped by ExposeEvaluator but the slot is still built.
        slot.evaluator = CreateLayerEvaluator();
        std::snprintf(name, sizeof name, "%.*s:PoseNode_%d", static_cast<int>(stem), rigName, i);
        ZkglCore::ObjectNode* node = nullptr;
        if (blend_.node) ZkglCore::ObjectNode::CreateChild(blend_.node, name, &node);
        blend_.layerNodes[i] = node;
        // Layers beyond layerPoseCount_ get a null pose until SetLayer supplies one.
        ZkglAnim::Pose* pose = i < layerPoseCount_ ? layerPoses_[i] : nullptr;
        slot.poseObject = Expose(node, *RegisteredName<"ZkglAnim::Pose_0">(), "pose", pose, 0, 1);
        slot.animationObject = Expose(node, *RegisteredName<"ZkglAnim::Animation_0">(), "animation", nullptr, 0, 1);
        // Time and mirror are exposed by the slot fields' addresses, so SetLayer's writes to them
        // reach the evaluator.
        Expose(node, *RegisteredName<"float">(), "time", &slot.time, sizeof(float), 1);
        Expose(node, *RegisteredName<"bool">(), "mirror", &slot.mirror, 1, 1);
        ExposeEvaluator(node, ".AnimEvaluator", slot.evaluator);
        // Filled in reverse: with 3 layers the stack is {slots[2], slots[1], slots[0]}, so
        // TakeFreeSlot hands out slots[0] first.
        blend_.freeSlots[blend_.freeCount++] = &blend_.slots[layers - 1 - i];
    }

    blend_.poseBlend = CreatePoseBlendEvaluator();
    // Starts at the blended pose; BlendPoses and PoseToMatrices repoint it to the row they are
    // given.
    blend_.pose = Expose(blend_.node, *RegisteredName<"ZkglAnim::Pose_0">(), "pose", blendedPose_, 0, 1);
    // Element size 2 for the 16-bit pose count, which BlendPoses writes through blend_.numPoses
    // before each evaluation.
    blend_.numPosesObject = Expose(blend_.node, *RegisteredName<"unsigned short">(), "numPoses", blend_.numPoses, 2, 1);
    // Each pose entry is a 4-byte Ptr32, one per layer.
    blend_.blendPosesObject =
        Expose(blend_.node, *RegisteredName<"ZkglAnim::PoseArray_0">(), "blendPoses", blend_.poses, 4, layers);
    // The blend evaluator's weights are floats.
    blend_.blendWeightsObject = Expose(blend_.node, *RegisteredName<"float">(), "blendWeights", blend_.weights, 4, layers);
    ExposeEvaluator(blend_.node, "PoseBlendEvaluator", blend_.poseBlend);
    blend_.poseToMatrices = CreatePoseToMatricesEvaluator();
    Expose(blend_.node, *RegisteredName<"ZkglAnim::PoseTrasformMode">(), "poseTransformMode", blend_.poseTransformMode, 4, 1);
    // The matrices array is exposed again under the blend node; PoseToMatrices and
    // SkeletonMatrices repoint this object.
    blend_.poseMatrices = Expose(blend_.node, *RegisteredName<"ZK::Math::Matrix44">(), "poseMatrices", poseMatrices_,
                                 sizeof(ZK::Math::Matrix44), matrixCount_);
    ExposeEvaluator(blend_.node, ".PoseToMatricesEvaluator", blend_.poseToMatrices);

    ZkglCore::ObjectNode* skelNode = nullptr;
    // The skeleton-matrices evaluator and its inputs live under their own "SME_Node" child.
    if (blend_.node) ZkglCore::ObjectNode::CreateChild(blend_.node, "SME_Node", &skelNode);
    // Without a usable mask no mask object exists, and SetBoneMask does nothing.
    if (boneMask_) {
        blend_.boneMask = Expose(skelNode, *RegisteredName<"ZkglAnim::DofMask_0">(), "boneMask",
                                 const_cast<ZkglAnim::DofMask*>(boneMask_), 0, 1);
    }
    blend_.skelMatrices = CreateSkelMatricesEvaluator();
    Expose(skelNode, *RegisteredName<"ZkglAnim::MatrixTransformMode">(), "matrixTransformMode", blend_.matrixTransformMode, 4, 1);
    ExposeEvaluator(skelNode, ".SkelMatricesEvaluator", blend_.skelMatrices);
    // True once the block exists, whether or not the evaluators could be made.
    return true;
}

void AnimRig::Release()
{
    // The tree first: its objects let go of the evaluators' variables.
    ZkglCore::ObjectTree::Destroy(tree_);
    // Objects made from a template are destroyed through the same template.
    DestroyObject(matricesTemplate_, matricesObject_);
    // Layer poses are destroyed before the array that lists them is freed.
    for (int i = 0; i < layerPoseCount_; ++i) DestroyPose(layerPoses_[i]);
    AnimFree(layerPoses_);
    DestroyPose(blendedPose_);
    // Needs blend_.layerCount and the templates still set, so it runs before Construct clears
    // them.
    ReleaseBlendState();
    Construct();
}

void AnimRig::ReleaseBlendState()
{
    for (int i = 0; i < blend_.layerCount; ++i) DestroyObject(layerEvaluatorTemplate_, blend_.slots[i].evaluator);
    DestroyObject(poseBlendTemplate_, blend_.poseBlend);
    DestroyObject(poseToMatricesTemplate_, blend_.poseToMatrices);
    DestroyObject(skelMatricesTemplate_, blend_.skelMatrices);
    AnimFree(blend_.memory);
    // Zeroing sets layerCount to 0, so a second call skips the layer loop.
    std::memset(static_cast<void*>(&blend_), 0, sizeof blend_);
}

ZkglCore::DataObject* AnimRig::Expose(ZkglCore::ObjectNode* node, const ZkglCore::String& type, const char* name,
                                      void* data, int elementSize, int elementCount, bool withVariables)
{
    // An empty name is the runtime's bad name: nothing is made.
    if (!node || !name || !*name) return nullptr;
    const ZkglCore::ScopedString text(name);
    ZkglCore::DataObject* object = nullptr;
    // object stays null when creation fails; evaluators are created with variables, everything
    // else plain.
    ZkglCore::ObjectNode::CreateObject(node, type, text.Get(), {}, data, elementSize, elementCount,
                                       withVariables ? ZkglCore::kObjectWithVariables : ZkglCore::kObjectPlain, nullptr,
                                       &object);
    return object;
}

ZkglCore::DataObject* AnimRig::ExposeEvaluator(ZkglCore::ObjectNode* node, const char* name, ZkglAnim::Evaluator* evaluator)
{
    if (!evaluator) return nullptr;
    return Expose(node, *RegisteredName<"ZkglAnim::Evaluator_0">(), name, evaluator, 0, 1, true);
}

int AnimRig::GetBoneIndex(const char* name) const { return boneDictionary_ ? boneDictionary_->Find(name) : -1; }

int AnimRig::GetBoneCount() const { return skeleton_ ? skeleton_->BoneCount() : 0; }

ZkglCore::ObjectNode* AnimRig::CreateLayerNode()
{
    if (!rigNode_) return nullptr;
    char name[32];
    // The counter keeps sibling names unique: AnimNode_0, AnimNode_1 and so on.
    std::snprintf(name, sizeof name, "AnimNode_%d", layerNodeCounter_++);
    ZkglCore::ObjectNode* node = nullptr;
    ZkglCore::ObjectNode::CreateChild(rigNode_, name, &node);
    return node;
}

ZkglAnim::Pose* AnimRig::CreatePose()
{
    if (!poseTemplate_) return nullptr;
    int result;
    auto* pose = static_cast<ZkglAnim::Pose*>(ZkglAnim::ObjectTemplate::Create(poseTemplate_, &result));
    // Data made the pose: it is used only when its floats and its map fit.
    if (pose && !ZkglAnim::Pose::IsUsable(pose, ZkglAnim::ObjectTemplate::Size(poseTemplate_))) {
        // An unusable pose is destroyed through its template and null returned, so callers receive
        // only poses that passed the check.
        ZkglAnim::ObjectTemplate::Destroy(poseTemplate_, pose);
        return nullptr;
    }
    return pose;
}

void AnimRig::DestroyPose(ZkglAnim::Pose* pose) { DestroyObject(poseTemplate_, pose); }

ZkglAnim::Evaluator* AnimRig::CreateEvaluator(const ZkglAnim::ObjectInfo* info)
{
    if (!info) return nullptr;
    int result;
    auto* evaluator = static_cast<ZkglAnim::Evaluator*>(ZkglAnim::ObjectTemplate::Create(info, &result));
    // Data made the instance: it runs only as what it claims to be.
    if (evaluator && !ZkglAnim::Evaluator::IsUsable(evaluator, ZkglAnim::ObjectTemplate::Size(info))) {
        // Same rule as CreatePose: an instance that fails the check is destroyed and null
        // returned.
        ZkglAnim::ObjectTemplate::Destroy(info, evaluator);
        return nullptr;
    }
    return evaluator;
}

ZkglAnim::Evaluator* AnimRig::CreateLayerEvaluator() { return CreateEvaluator(layerEvaluatorTemplate_); }
ZkglAnim::Evaluator* AnimRig::CreatePoseToMatricesEvaluator() { return CreateEvaluator(poseToMatricesTemplate_); }
ZkglAnim::Evaluator* AnimRig::CreateSkelMatricesEvaluator() { return CreateEvaluator(skelMatricesTemplate_); }
ZkglAnim::Evaluator* AnimRig::CreatePoseBlendEvaluator() { return CreateEvaluator(poseBlendTemplate_); }

void AnimRig::DestroyObject(const ZkglAnim::ObjectInfo* info, void* object) { ZkglAnim::ObjectTemplate::Destroy(info, object); }

ZkglAnim::Pose* AnimRig::GetLayerPose(int index) const
{
    // Out-of-range indices give null rather than reading past the array.
    return index >= 0 && index < layerPoseCount_ ? layerPoses_[index] : nullptr;
}

void AnimRig::SetLayer(LayerSlot* slot, int index, const void* animation, float time, ZkglAnim::Pose* pose, float weight,
                       bool mirror)
{
    // Slot and index are independent: index chooses the entry in the blend arrays, while the slot
    // holds the values its own exposed objects read.
    if (!slot || index < 0 || index >= blend_.layerCount) return;
    slot->animation = animation;
    slot->time = time;
    slot->mirror = mirror;
    if (slot->poseObject) slot->poseObject->SetData(pose);
    blend_.animations[index] = animation;
    blend_.times[index] = time;
    blend_.mirrors[index] = mirror;
    blend_.poses[index] = pose;
    blend_.weights[index] = weight;
    // Without an animation object the blend arrays are still updated but nothing is evaluated.
    if (!slot->animationObject) return;
    slot->animationObject->SetData(const_cast<void*>(animation));
    // The animation is bound only for this evaluation and unbound right after, so the data object
    // never keeps the caller's pointer between calls.
    ZkglAnim::Evaluator::Evaluate(slot->evaluator);
    slot->animationObject->SetData(nullptr);
}

void AnimRig::BlendPoses(ZkglAnim::Pose* row, int count)
{
    if (count == 0 || !blend_.pose || !blend_.numPoses) return;
    // The pose count that follows is clamped to the layer count: 20 poses with 8 layers evaluate
    // 8, a negative count evaluates 0.
    blend_.pose->SetData(row);
    *blend_.numPoses = static_cast<std::uint16_t>(std::clamp(count, 0, blend_.layerCount));
    ZkglAnim::Evaluator::Evaluate(blend_.poseBlend);
}

void AnimRig::PoseToMatrices(ZkglAnim::Pose* row, ZK::Math::Matrix44* matrices, int mode)
{
    if (!blend_.pose || !blend_.poseMatrices || !row) return;
    *blend_.poseTransformMode = mode;
    blend_.pose->SetData(row);
    blend_.poseMatrices->SetData(matrices);
    ZK::Math::Quaternion own{};
    // Bone 0's own rotation is saved; hasRoot is false when the row has no rotation for bone 0.
    const bool hasRoot = row->GetBoneRotation(0, &own.x);
    const Dravo::Project* project = GetAnimManager() ? GetAnimManager()->GetProject() : nullptr;
    // A non-zero root yaw turns on root rotation: bone 0 becomes the project orientation times its
    // own rotation for the matrix evaluation.
    if (hasRoot && project && project->GetRootYaw() != 0.0f) {
        const float* root = project->GetRootRotation();
        const ZK::Math::Quaternion orientation{root[0], root[1], root[2], root[3]};
        ZK::Math::Quaternion turned;
        ZK::Math::Quaternion::Multiply(&orientation, &own, &turned);
        row->SetBoneRotation(0, &turned.x);
    }
    ZkglAnim::Evaluator::Evaluate(blend_.poseToMatrices);
    // Bone 0 gets its saved rotation back, so the row is unchanged for later use.
    if (hasRoot) row->SetBoneRotation(0, &own.x);
}

void AnimRig::SkeletonMatrices(ZK::Math::Matrix44* matrices, int mode)
{
    if (!blend_.poseMatrices || !blend_.matrixTransformMode) return;
    *blend_.matrixTransformMode = mode;
    blend_.poseMatrices->SetData(matrices);
    ZkglAnim::Evaluator::Evaluate(blend_.skelMatrices);
}

void AnimRig::SetBoneMask(bool on)
{
    // On points the mask object at the mask, off clears its data.
    if (boneMask_ && blend_.boneMask) blend_.boneMask->SetData(on ? const_cast<ZkglAnim::DofMask*>(boneMask_) : nullptr);
}

AnimRig::LayerSlot* AnimRig::TakeFreeSlot()
{
    if (blend_.freeCount == 0) return nullptr;
    LayerSlot* slot = blend_.freeSlots[--blend_.freeCount];
    // mostInUse keeps the peak: with 8 layers and 5 still free after the pop, 3 are in use.
    blend_.mostInUse = std::max(blend_.mostInUse, blend_.layerCount - blend_.freeCount);
    slot->previous = slot->next = nullptr;
    return slot;
}

void AnimRig::ReturnSlot(LayerSlot* slot)
{
    if (slot && blend_.freeCount < blend_.layerCount) blend_.freeSlots[blend_.freeCount++] = slot;
}
