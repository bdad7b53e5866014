// AnimRig: one character's graph of graphics-library animation objects. From
// the objects the character's loaded asset defines (skeleton, pose, matrix
// and evaluator templates, bone mask and bone dictionary, found in the
// graphics runtime's symbol table by the rig's name and a suffix) it builds
// an object tree of named data objects whose evaluators are bound to each
// other: one animation evaluator per layer slot, a pose blend, a pose-to-
// matrices and a skeleton-matrices evaluator. The game evaluates layers,
// blends them into a pose row and turns poses into matrices through it.
#pragma once

#include "cmn/gfx/core/String.h"

#include "cmn/core/Ptr32.h"

#include <cstdint>

namespace ZK::Math {
struct Matrix44;
}

namespace ZkglCore {
class DataObject;
class ObjectNode;
class ObjectTree;
class SymbolTable;
} // namespace ZkglCore

namespace ZkglAnim {
class Dictionary;
class DofMask;
class Evaluator;
class Pose;
class Skeleton;
struct ObjectInfo;
} // namespace ZkglAnim

class AnimRig {
public:
    // A layer slot: an animation evaluator with the data objects it reads.
    // The two links serve the controller's list of slots in use.
    struct LayerSlot {
        LayerSlot* previous;
        LayerSlot* next;
        const void* animation;
        float time;
        std::uint8_t mirror;
        ZkglAnim::Evaluator* evaluator;
        ZkglCore::DataObject* animationObject;
        ZkglCore::DataObject* poseObject;
    };

    // All fields null or zero, the transform modes 2.
    void Construct();
    // Releases what the rig held, then builds the objects of the named asset
    // from the symbol table: poseCount layer poses and layerCount blend
    // layers. A symbol the asset lacks leaves its part null.
    void Create(ZkglCore::SymbolTable& symbols, const char* name, int poseCount, int layerCount);
    // Destroys the tree and every object the rig made; all fields cleared.
    void Release();

    // The bone's index from the bone dictionary; -1 without a dictionary or
    // for a name it does not have.
    int GetBoneIndex(const char* name) const;
    // 0 without a skeleton.
    int GetBoneCount() const;
    ZkglCore::ObjectTree* GetObjectTree() const { return tree_; }

    // The next child of the rig node, "AnimNode_%d" by the node counter.
    ZkglCore::ObjectNode* CreateLayerNode();
    // Objects of the asset's templates; null without the template or memory.
    ZkglAnim::Pose* CreatePose();
    ZkglAnim::Evaluator* CreateLayerEvaluator();
    ZkglAnim::Evaluator* CreatePoseToMatricesEvaluator();
    ZkglAnim::Evaluator* CreateSkelMatricesEvaluator();
    ZkglAnim::Evaluator* CreatePoseBlendEvaluator();
    // Gives back a pose of CreatePose.
    void DestroyPose(ZkglAnim::Pose* pose);

    // Evaluates the slot's animation at the time (mirrored or not) into the
    // pose and stores it as blend layer index with the weight.
    void SetLayer(LayerSlot* slot, int index, const void* animation, float time, ZkglAnim::Pose* pose, float weight,
                  bool mirror);
    // Blends the first count layers into the pose row; nothing for 0.
    void BlendPoses(ZkglAnim::Pose* row, int count);
    // The pose row as matrices in the mode (0 local, 1 world, 2 skinning),
    // with the project's root orientation applied to bone 0 when it has one;
    // the row keeps its own bone 0 rotation.
    void PoseToMatrices(ZkglAnim::Pose* row, ZK::Math::Matrix44* matrices, int mode);
    // The skeleton-matrices pass over the matrices in the mode (0 local to
    // world, 1 times the inverse bind matrices, 2 both); only the masked
    // bones while the bone mask is on.
    void SkeletonMatrices(ZK::Math::Matrix44* matrices, int mode);
    // Binds the skeleton-matrices evaluator's mask to the rig's bone mask,
    // or unbinds it; nothing without a bone mask.
    void SetBoneMask(bool on);

    // The free-slot stack: a slot not in use, or null when all are; and the
    // return of one.
    LayerSlot* TakeFreeSlot();
    void ReturnSlot(LayerSlot* slot);

    const ZkglAnim::Skeleton* GetSkeleton() const { return skeleton_; }
    ZK::Math::Matrix44* GetPoseMatrices() const { return poseMatrices_; }
    ZkglAnim::Pose* GetLayerPose(int index) const;
    int GetLayerPoseCount() const { return layerPoseCount_; }
    ZkglAnim::Pose* GetBlendedPose() const { return blendedPose_; }
    const ZkglAnim::DofMask* GetBoneMask() const { return boneMask_; }
    int GetLayerCount() const { return blend_.layerCount; }
    int GetMostSlotsInUse() const { return blend_.mostInUse; }
    // Set when the blended pose's first bone animates all three scales.
    bool HasRootScale() const { return rootScale_; }

private:
    // The values the evaluators read live in the state's animation block,
    // which data addresses of 4 bytes reach wherever the rig itself lies.
    struct BlendState {
        std::uint16_t* numPoses;
        ZkglAnim::Evaluator* poseBlend;
        ZkglCore::DataObject* numPosesObject;
        ZkglCore::DataObject* blendPosesObject;
        ZkglCore::DataObject* blendWeightsObject;
        ZkglAnim::Evaluator* poseToMatrices;
        std::int32_t* poseTransformMode;
        ZkglAnim::Evaluator* skelMatrices;
        std::int32_t* matrixTransformMode;
        int layerCount;
        // Per layer, parallel arrays.
        const void** animations;
        float* times;
        std::uint8_t* mirrors;
        Ptr32<ZkglAnim::Pose>* poses;          // "blendPoses"
        float* weights;                        // "blendWeights"
        ZkglCore::ObjectNode** layerNodes;
        ZkglCore::ObjectNode* node;
        ZkglCore::DataObject* pose;
        ZkglCore::DataObject* poseMatrices;
        ZkglCore::DataObject* boneMask;
        LayerSlot* slots;
        LayerSlot** freeSlots;
        int freeCount;
        int mostInUse;
        void* memory;
    };

    bool BuildBlendState(int layerCount);
    void ReleaseBlendState();
    // A data object in the node (null data for a missing part is fine); null
    // for an empty name (the runtime's bad name) or a failure.
    ZkglCore::DataObject* Expose(ZkglCore::ObjectNode* node, const ZkglCore::String& type, const char* name, void* data,
                                 int elementSize, int elementCount, bool withVariables = false);
    // An evaluator as a data object; nothing, and null, for a null one.
    ZkglCore::DataObject* ExposeEvaluator(ZkglCore::ObjectNode* node, const char* name, ZkglAnim::Evaluator* evaluator);
    ZkglAnim::Evaluator* CreateEvaluator(const ZkglAnim::ObjectInfo* info);
    void DestroyObject(const ZkglAnim::ObjectInfo* info, void* object);

    ZkglCore::ObjectTree* tree_;
    ZkglCore::ObjectNode* rigNode_;
    int layerNodeCounter_;
    const ZkglAnim::Skeleton* skeleton_;
    const ZkglAnim::ObjectInfo* matricesTemplate_;
    void* matricesObject_;
    ZK::Math::Matrix44* poseMatrices_;
    int matrixCount_;
    const ZkglAnim::ObjectInfo* poseTemplate_;
    const ZkglAnim::ObjectInfo* layerEvaluatorTemplate_;
    const ZkglAnim::ObjectInfo* poseToMatricesTemplate_;
    const ZkglAnim::ObjectInfo* skelMatricesTemplate_;
    const ZkglAnim::ObjectInfo* poseBlendTemplate_;
    const ZkglAnim::DofMask* boneMask_;
    const ZkglAnim::Dictionary* boneDictionary_;
    ZkglAnim::Pose** layerPoses_;
    int layerPoseCount_;
    ZkglAnim::Pose* blendedPose_;
    BlendState blend_;
    bool rootScale_;
};
