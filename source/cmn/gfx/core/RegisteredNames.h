// The type names that the program registers at start-up, in registration
// order. A name listed twice is registered in two globals that share one
// String.
#pragma once

#include <string_view>

namespace ZkglCore {

// Positions are indices into this list, so entries are not merged: "ptr", "i32", "i16" and "i8"
// occur twice and "ZkglAnim::DofMask_0" three times, and moving or removing an entry shifts the
// index of every later one.
inline constexpr std::string_view kRegisteredNames[] = {
    // Direct3D and device enumerations, the types of the device's named parameters.
    "D3DFORMAT", "D3DTEXTUREFILTERTYPE", "D3DTEXTUREADDRESS", "D3DMULTISAMPLE_TYPE", "ColourWriteEnable",
    "D3DSWAPEFFECT", "DBType", "D3DGAMMARAMP", "D3DFOGMODE", "D3DFILLMODE", "D3DCMPFUNC", "StencilOperation",
    // Device objects.
    "ZkglRend::Morph", "ZkglRend::Geometry", "ZkglRend::FlipBookGeometry", "ZkglRend::MultiBufferGeometry",
    "ZkglRend::TextObject", "ZkglRend::Texture", "ZkglRend::CopyFrameBuffer", "ZkglRend::Camera",
    "ZkglRend::FrameBufferType", "ZkglRend::ProjectionType", "ZkglRend::IrradLightBlock",
    "ZkglRend::FrameBuffer", "ZkglRend::HardwareContext", "ZkglRend::StateDefaults",
    "ZkglRend::DirectionalLightBlock",
    // Scalar and library types.
    "Missing typename function", "void", "bool", "float", "double", "char", "short", "int", "long",
    "unsigned char", "unsigned short", "unsigned int", "unsigned long", "DataObject", "QfmFile",
    "ResultCodeHandlingMethod", "VorShape::ARGB", "VorShape::ShapeFile", "VorShape::Shape", "VorFont::Font",
    "ZK::Math::Matrix44", "ZK::Math::Vector2", "ZK::Math::Vector3", "ZK::Math::Vector4",
    // Kind names of the type registry's built-in scalars.
    "ptr", "String", "AssetName", "pad", "i8", "i16", "i32", "i64", "i128", "f32", "f64",
    // Animation runtime types and input names.
    "ZkglAnim::PoseDofMap_0", "ZkglAnim::Skeleton_0", "ZkglAnim::ObjectInfo_0", "ZkglAnim::Dictionary_0",
    "ZkglAnim::PoseTrasformMode", "ZkglAnim::MatrixTransformMode", "ZkglAnim::FloatArray", "time", "pose",
    "poseMatrices", "skeleton", "animation", "poseTransformMode", "matrixTransformMode", "numPoses",
    "blendPoses", "blendWeights", "mirror", "refTime", "query", "boneSqts", "boneMask", "relative",
    "previousTime", "eventHandler", "eventMask", "userObject", "weights", "positions", "ik", "blendAnims",
    "numAnims", "rootPosition", "rootFacing", "ZkglAnim::DofMask_0", "ZkglAnim::Pose_0",
    "ZkglAnim::PoseArray_0", "ZkglAnim::Animation_0", "ZkglAnim::Evaluator_0", "ZkglAnim::EvaluatorArray_0",
    "ZkglAnim::Evaluator::GetExternalVariable", "ZkglAnim::RootFacingEval_0", "ZkglAnim::RootPosEval_0",
    "ZkglAnim::BlendAnimsEval_0", "ZkglAnim::IkEval_0", "ZkglAnim::UserAttributeEvalPlugin",
    "ZkglAnim::UserAttributeEval_0", "ZkglAnim::MorphDeltaAnimEval_0", "ZkglAnim::MorphDeltaAnimEvalPlugin",
    "ZkglAnim::UserDeltaAnimEvalInitData_0", "ZkglAnim::UserDeltaAnimEval_0",
    "ZkglAnim::UserDeltaAnimEvalPlugin", "ZkglAnim::EventBitPackAnimEval_0",
    "ZkglAnim::EventBitPackAnimEvalPlugin", "ZkglAnim::SkelDeltaAnimEvalInitData_0",
    "ZkglAnim::SkelDeltaAnimEval_0", "ZkglAnim::SkelDeltaAnimEvalPlugin", "ZkglAnim::BonePosEval_0",
    "ZkglAnim::BlendPosesEval_0", "ZkglAnim::RawAnimEvalInitData_0", "ZkglAnim::RawAnimEval_0",
    "ZkglAnim::SkelMatricesEval_0", "ZkglAnim::PoseToMatricesEval_0", "Invalid Type", "ZkglAnim::DofMask_0",
    "ZkglAnim::EvalSwitchData_0", "ZkglAnim::RootAnim_0", "ZkglAnim::Ik_0", "ZkglAnim::UserObject_0",
    "ZkglAnim::AnimObject_0", "ZkglAnim::DeltaF1AnimData_0", "ZkglAnim::TimeData_0",
    "ZkglAnim::MorphAnimEval_0", "ZkglAnim::MorphAnimCacheEval_0", "ZkglAnim::DeltaF1ConstData_0",
    "ZkglAnim::DeltaQConstData_0", "ZkglAnim::DeltaQAnimData_0", "ZkglAnim::EventBitPackAnimData_0",
    "ZkglAnim::EventAnimEval_0", "ZkglAnim::SkelAnimEval_0", "ZkglAnim::SkelAnimCacheEval_0",
    "ZkglAnim::Sqt_0", "ZkglAnim::BonePosQuery_0", "ptr", "i32", "i16", "i8", "ZkglAnim::EvalPlugin_0",
    "ZkglAnim::DofMask_0", "ZkglAnim::EventHandler_0",
    // Game rendering.
    "CrowdStructure",
};

// The count follows from the array's size, so it changes with the list without edits here; it
// counts duplicates too, being the number of registrations rather than of distinct names.
inline constexpr int kRegisteredNameCount = static_cast<int>(sizeof kRegisteredNames / sizeof kRegisteredNames[0]);

// The index of the first registration of a name, -1 when it is not registered.
constexpr int RegisteredNameIndex(std::string_view name)
{
    // A linear scan from index 0 returns the earliest position: "ptr" is 51 and "i32" is 57, among
    // the built-in kind names, though both are listed again among the animation names; string_view
    // equality compares length and bytes, so "i3" does not match "i32".
    for (int i = 0; i < kRegisteredNameCount; ++i) {
        // Being constexpr, the search can also run in a constant expression such as a
        // static_assert.
        if (kRegisteredNames[i] == name) return i;
    }
    // Also -1 for a name that differs only in case or spacing, such as "Int", since matching is
    // exact.
    return -1;
}

} // namespace ZkglCore
