// Declarations of the records of the graphics library's animation part that
// the program's type declaration file gives in the game, in the layouts of
// the program's records: poses and channel maps, masks, skeletons and name
// tables, object templates, evaluator instances of every plug-in, and the
// animation channel data.
#pragma once

#include <string>

// The type names of the evaluator instances, all laid out alike.
inline constexpr const char* kAnimEvaluatorTypeNames[] = {
    "ZkglAnim::Evaluator_0", "ZkglAnim::RootFacingEval_0", "ZkglAnim::RootPosEval_0", "ZkglAnim::BlendAnimsEval_0",
    "ZkglAnim::IkEval_0", "ZkglAnim::UserAttributeEval_0", "ZkglAnim::MorphDeltaAnimEval_0",
    "ZkglAnim::UserDeltaAnimEval_0", "ZkglAnim::EventBitPackAnimEval_0", "ZkglAnim::SkelDeltaAnimEval_0",
    "ZkglAnim::BonePosEval_0", "ZkglAnim::BlendPosesEval_0", "ZkglAnim::RawAnimEval_0", "ZkglAnim::SkelMatricesEval_0",
    "ZkglAnim::PoseToMatricesEval_0", "ZkglAnim::SkelAnimCacheEval_0",
};

// Adjacent literals join into one string of "Type { fields }" declarations with nothing between
// one closing brace and the next type name. Continued lines begin with a space, so fields stay
// apart. Array lengths name earlier fields of the same type. For example, DeltaF1ConstData_0 with
// count 3 is a ptr, two i16 fields, then three f32 values. Each compound type used as a field type
// (Matrix44, BoneDof_0, DofRange_0, DictionaryEntry_0, Word_0, Rotation12_0, EventType_0) is
// declared earlier in the string than the type that uses it.
inline constexpr char kAnimRecordDeclarations[] =
    "ZK::Math::Matrix44 { f32 m[16]; }"
    "ZkglAnim::BoneDof_0 { i16 flags; i16 scale; i16 rotation; i16 translation; }"
    "ZkglAnim::DofRange_0 { i16 start; i16 countFlags; }"
    "ZkglAnim::DofMask_0 { i16 endBytes; i16 rangeCount; i8 ends[endBytes]; ZkglAnim::DofRange_0 ranges[rangeCount]; }"
    "ZkglAnim::PoseDofMap_0 { i16 boneCount; i16 runCount; i16 constantCount; i16 slotCount; ptr constants; ptr bones;"
    " ptr partners; ptr runCodes; ptr defaultMask; f32 constantData[constantCount]; ZkglAnim::BoneDof_0 boneData[boneCount];"
    " i16 partnerData[slotCount]; i16 runCodeData[runCount]; }"
    "ZkglAnim::Pose_0 { i32 reserved[2]; i32 floatCount; ptr map; f32 data[floatCount]; }"
    "ZkglAnim::Skeleton_0 { i16 boneCount; i16 bindCount; ptr parents; ptr poseMap; i32 reserved[13];"
    " ZK::Math::Matrix44 inverseBind[bindCount]; i16 parentData[boneCount]; }"
    "ZkglAnim::MatrixArray_0 { i32 count; i32 header[15]; ZK::Math::Matrix44 matrices[count]; }"
    "ZkglAnim::DictionaryEntry_0 { String name; i32 value; }"
    "ZkglAnim::Dictionary_0 { i32 count; ZkglAnim::DictionaryEntry_0 entries[count]; }"
    "ZkglAnim::ObjectInfo_0 { i16 flags; i16 childCount; i16 stringCount; i16 selfCount; i32 instanceSize; i32 childStart;"
    " i32 initialSize; ptr initialData; i32 repeatCount; i32 repeatSize; ptr repeatData; ptr stringOffsets; ptr selfOffsets;"
    " ptr childFields; ptr children; ptr childData[childCount]; i8 repeatBytes[repeatSize]; i16 stringData[stringCount];"
    " i16 selfData[selfCount]; i16 childFieldData[childCount]; }"
    "ZkglAnim::IndexTable_0 { i16 count; i16 values[count]; }"
    "ZkglAnim::FloatTable_0 { i32 count; f32 values[count]; }"
    "ZkglAnim::Word_0 { i8 bytes[4]; }"
    "ZkglAnim::Rotation12_0 { i16 words[3]; }"
    "ZkglAnim::TimeData_0 { i8 loop; i8 reserved; i16 keyCount; i16 times[keyCount]; }"
    "ZkglAnim::RawAnimEvalInitData_0 { String typeName; ptr keyTimes; ptr targets; i16 frameCount; i16 counts[5]; i8 loop;"
    " i8 reserved[3]; ptr frames; }"
    "ZkglAnim::DeltaF1AnimData_0 { ptr targets; i16 count; i16 startCount; i16 payloadWords; i16 shift;"
    " ZkglAnim::Word_0 payload[payloadWords]; }"
    "ZkglAnim::DeltaQAnimData_0 { ptr targets; i16 count; i16 startCount; i16 payloadWords; i16 shift; i16 count4;"
    " i16 area4Words; ZkglAnim::Word_0 payload[payloadWords]; }"
    "ZkglAnim::DeltaQConstData_0 { ptr targets; i16 count; ZkglAnim::Rotation12_0 rotations[count]; }"
    "ZkglAnim::DeltaF1ConstData_0 { ptr targets; i16 count; i16 reserved; f32 values[count]; }"
    "ZkglAnim::SkelDeltaAnimEvalInitData_0 { String typeName; ptr evaluatorTemplate; i16 frameCount; i16 reserved;"
    " ptr timeData; ptr rotations; ptr mirroredFloats; ptr floats; ptr constantRotations; ptr constantMirroredFloats;"
    " ptr constantFloats; }"
    "ZkglAnim::MorphDeltaAnimData_0 { String typeName; i16 frameCount; i16 reserved; ptr timeData; ptr weights; }"
    "ZkglAnim::UserAttributeData_0 { String typeName; ptr targets; i16 groupCounts[3]; i16 valueCount; i32 word;"
    " i32 values[valueCount]; }"
    "ZkglAnim::RootAnim_0 { String typeName; f32 rate; f32 scale; i16 sampleCount; i16 valueCount; i16 values[valueCount]; }"
    "ZkglAnim::EventType_0 { i16 typeValue; i16 idAndCount; i32 widths; }"
    "ZkglAnim::EventBitPackAnimData_0 { String typeName; ptr timeData; i16 frameCount; i16 typeCount; i16 indexBits;"
    " i16 offsetCount; i16 streamBytes; i16 reserved; ZkglAnim::EventType_0 types[typeCount]; i16 offsets[offsetCount];"
    " i8 stream[streamBytes]; }";

// The declaration of every evaluator instance type.
inline std::string AnimEvaluatorDeclarations()
{
    // Builds one declaration for each of the 16 names with an identical field list, so adding a
    // name to the array is enough to declare another evaluator type.
    std::string text;
    for (const char* name : kAnimEvaluatorTypeNames) {
        text += name;
        // The externals and state arrays come last and are sized by externalCount and stateSize;
        // declarations follow one another with no separator, as in the constant above.
        text += " { ptr plugin; ptr evaluate; i32 externalCount; ptr accessor; i16 flags; i16 stateSize;"
                " ExternalVariable externals[externalCount]; i8 state[stateSize]; }";
    }
    return text;
}
