// The standard types module, a built-in module of the engine.
#include "cmn/behaviour/StdTypes.h"

#include "cmn/behaviour/BuiltInModule.h"
#include "cmn/behaviour/ModuleRecords.h"
#include "cmn/behaviour/ModuleWriter.h"

namespace YOM {
namespace {

// Holds the stdtypes image between RegisterStdTypesModule and UnregisterStdTypesModule.
BuiltInModule g_stdTypesModule;

// Writes the floats one after another as 32-bit values to form default value bytes, so four values
// give 16 bytes.
ImageBytes Floats(std::initializer_list<float> values)
{
    ImageWriter w;
    for (float value : values) w.F32(value);
    return w.Take();
}

// Builds a new stdtypes image under kStdTypesLibraryId on each call.
ImageBytes WriteStdTypes()
{
    // Vector2 and Euler spell out their members inline because they differ from this list in
    // member count or member type.
    const std::vector<ModuleMember> xyzFloat = {{kTypeFloat, "X"}, {kTypeFloat, "Y"}, {kTypeFloat, "Z"}};
    // Each call appends one type with its name and type word, and a default may follow the member
    // list. Quaternion defaults to 0,0,0,1. Matrix defaults to the 4x4 identity, written row by
    // row as 16 floats. Colour takes four raw bytes because its members are Bytes, giving Alpha
    // 255 and the channels 0. ColourScale defaults to all ones. HermiteCurve defaults to P1 0, V1
    // 0, P2 1, V2 0.
    return ModuleWriter(kStdTypesLibraryId, "stdtypes")
        .Primitive("Int", kTypeInt, kPrimS32)
        .Primitive("Byte", kTypeByte, kPrimU8)
        .Primitive("Char", kTypeChar, kPrimChar)
        .Primitive("Float", kTypeFloat, kPrimFloat)
        .Primitive("Bool", kTypeBool, kPrimBool)
        .Primitive("Pointer", kTypePointer, kPrimPointer)
        .Primitive("Global", kTypeGlobal, kPrimGlobal)
        .Primitive("DataType", kTypeDataType, kPrimDataType)
        .Primitive("EventListener", kTypeEventListener, kPrimEventListener)
        .Primitive("EventEmitter", kTypeEventEmitter, kPrimEventEmitter)
        .Array("String4", kTypeString4, kTypeChar, 4)
        .Array("String8", kTypeString8, kTypeChar, 8)
        .Array("String16", kTypeString16, kTypeChar, 16)
        .Array("String32", kTypeString32, kTypeChar, 32)
        .Array("String64", kTypeString64, kTypeChar, 64)
        .Array("String128", kTypeString128, kTypeChar, 128)
        .Alias("Angle", kTypeAngle, kTypeFloat)
        .Alias("Time", kTypeTime, kTypeFloat)
        .Struct("Vector2", kTypeVector2, 0, {{kTypeFloat, "X"}, {kTypeFloat, "Y"}})
        .Struct("Vector", kTypeVector, 0, xyzFloat)
        .Struct("Euler", kTypeEuler, 0, {{kTypeAngle, "X"}, {kTypeAngle, "Y"}, {kTypeAngle, "Z"}})
        .Struct("Quaternion", kTypeQuaternion, 0,
                {{kTypeFloat, "X"}, {kTypeFloat, "Y"}, {kTypeFloat, "Z"}, {kTypeFloat, "W"}}, Floats({0, 0, 0, 1}))
        .Array("MatrixRow", kTypeMatrixRow, kTypeFloat, 4)
        .Array("Matrix", kTypeMatrix, kTypeMatrixRow, 4,
               Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}))
        .Array("IrradLightBlock", kTypeIrradLightBlock, kTypeFloat, 27)
        .Struct("Colour", kTypeColour, 0,
                {{kTypeByte, "Alpha"}, {kTypeByte, "Red"}, {kTypeByte, "Green"}, {kTypeByte, "Blue"}},
                {255, 0, 0, 0})
        .Struct("ColourScale", kTypeColourScale, 0,
                {{kTypeFloat, "RedScale"}, {kTypeFloat, "GreenScale"}, {kTypeFloat, "BlueScale"},
                 {kTypeFloat, "AlphaScale"}},
                Floats({1, 1, 1, 1}))
        .Struct("HermiteCurve", kTypeHermiteCurve, 0,
                {{kTypeFloat, "P1"}, {kTypeFloat, "V1"}, {kTypeFloat, "P2"}, {kTypeFloat, "V2"}},
                Floats({0, 0, 1, 0}))
        .Struct("HermiteCurve3D", kTypeHermiteCurve3D, 0,
                {{kTypeHermiteCurve, "X"}, {kTypeHermiteCurve, "Y"}, {kTypeHermiteCurve, "Z"}})
        .Build();
}

} // namespace

bool RegisterStdTypesModule()
{
    // The image is written again on each call and handed to the holder with its registration name,
    // and the call returns what Register reports.
    return g_stdTypesModule.Register(WriteStdTypes(), "StdTypesModule");
}

void UnregisterStdTypesModule()
{
    // Counterpart of RegisterStdTypesModule, acting on the same holder.
    g_stdTypesModule.Unregister();
}

} // namespace YOM
