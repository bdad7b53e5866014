// The standard type library: look-ups by name and type word, its module
// layout, alias and struct compatibility, struct members and defaults.
#include "EngineFixture.h"

#include "cmn/behaviour/ModuleFormat.h"
#include "cmn/behaviour/StdTypes.h"
#include "cmn/behaviour/TypeLibrary.h"

#include <cstring>
#include <string>
#include <vector>

using namespace YOM;

namespace {

class StdTypes : public EngineTest {
protected:
    static TypeLibrary Library() { return LibraryTable::GetLibrary(kStdTypesLibraryId); }

    static TypeDescriptor ByName(const char* name)
    {
        const TypeLibrary library = Library();
        for (int i = 0; i < library.TypeCount(); ++i) {
            // strncmp stops after kRecordNameSize bytes, so the scan never reads past a record's
            // fixed name field, even when a full-length name has no terminator. If no name
            // matches, a default TypeDescriptor comes back, and tests read it as false.
            if (std::strncmp(library.Type(i).Name(), name, kRecordNameSize) == 0) return library.Type(i);
        }
        return TypeDescriptor();
    }

    // Kind data follows the header and the default value; the module has no
    // attribute records.
    static const std::uint8_t* KindData(TypeDescriptor type)
    {
        // The default value is padded to a multiple of 4 bytes before the kind data. A 1-byte Byte
        // gives (1+3)/4*4 = 4, a 12-byte Vector stays 12 and a 108-byte IrradLightBlock stays 108.
        return type.Record() + TypeDescriptor::kRecordHeader + (type.ValueSize() + 3) / 4 * 4;
    }
    static std::string MemberName(TypeDescriptor type, int index)
    {
        // Member entries start 8 bytes into the kind data and are 20 bytes apart, with the name 4
        // bytes into each entry. For member 2 that is 8 + 40 + 4 = 52 bytes past the kind data.
        const char* name = reinterpret_cast<const char*>(KindData(type) + 8 + 20 * index + 4);
        // strnlen caps the length at kRecordNameSize, so a name that fills its field without a
        // terminator still gives a bounded string.
        return std::string(name, strnlen(name, kRecordNameSize));
    }
};

// Holds one row per standard type, checked against the library's own records. What `data` means
// depends on `kind`, as its comment says.
struct TypeCase {
    const char* name;
    std::uint32_t word;
    int size;
    int kind;
    std::uint32_t data;  // primitive code, alias target, array element, struct member count
    std::uint32_t count; // array element count
};

// The row count must equal the library's TypeCount, so adding or removing a standard type means
// editing this table. In every row the word's top byte equals the size (0x6C = 108 for
// IrradLightBlock). Array rows satisfy element size × count = size, for example Matrix is 4 ×
// 16-byte MatrixRow = 64.
const TypeCase kTypes[] = {
    {"Int", 0x04F4B810, 4, kTypePrimitive, kPrimS32, 0},
    {"Byte", 0x01F4B299, 1, kTypePrimitive, kPrimU8, 0},
    {"Char", 0x01F4B443, 1, kTypePrimitive, kPrimChar, 0},
    {"Float", 0x04F4B17B, 4, kTypePrimitive, kPrimFloat, 0},
    {"Bool", 0x04F4A771, 4, kTypePrimitive, 8, 0},
    {"Pointer", 0x04F4B106, 4, kTypePrimitive, 9, 0},
    {"Global", 0x04F4ABB6, 4, kTypePrimitive, 13, 0},
    {"DataType", 0x04F4AE21, 4, kTypePrimitive, 10, 0},
    {"EventListener", 0x04F4BF4D, 4, kTypePrimitive, 11, 0},
    {"EventEmitter", 0x04F4B261, 4, kTypePrimitive, 12, 0},
    {"String4", 0x04F4B790, 4, kTypeArray, 0x01F4B443, 4},
    {"String8", 0x08F4B794, 8, kTypeArray, 0x01F4B443, 8},
    {"String16", 0x10F4A963, 16, kTypeArray, 0x01F4B443, 16},
    {"String32", 0x20F4A9A1, 32, kTypeArray, 0x01F4B443, 32},
    {"String64", 0x40F4AA06, 64, kTypeArray, 0x01F4B443, 64},
    {"String128", 0x80F4B577, 128, kTypeArray, 0x01F4B443, 128},
    {"Angle", 0x04F4AF0C, 4, kTypeAlias, 0x04F4B17B, 0},
    {"Time", 0x04F4AC74, 4, kTypeAlias, 0x04F4B17B, 0},
    {"Vector2", 0x08F4AAAA, 8, kTypeStruct, 2, 0},
    {"Vector", 0x0CF4BB78, 12, kTypeStruct, 3, 0},
    {"Euler", 0x0CF4BC22, 12, kTypeStruct, 3, 0},
    {"Quaternion", 0x10F4B0EB, 16, kTypeStruct, 4, 0},
    {"MatrixRow", 0x10F4B652, 16, kTypeArray, 0x04F4B17B, 4},
    {"Matrix", 0x40F4B4FA, 64, kTypeArray, 0x10F4B652, 4},
    {"IrradLightBlock", 0x6CF4AF5A, 108, kTypeArray, 0x04F4B17B, 27},
    {"Colour", 0x04F4A779, 4, kTypeStruct, 4, 0},
    {"ColourScale", 0x10F4A161, 16, kTypeStruct, 4, 0},
    {"HermiteCurve", 0x10F4AE78, 16, kTypeStruct, 4, 0},
    {"HermiteCurve3D", 0x30F4B34F, 48, kTypeStruct, 3, 0},
};

// Copies the floats' bytes as they lie in memory, 4 per value, so four values give the 16 bytes of
// a Quaternion.
std::vector<std::uint8_t> FloatBytes(std::initializer_list<float> values)
{
    std::vector<std::uint8_t> bytes(4 * values.size());
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

} // namespace

TEST_F(StdTypes, EveryStandardTypeIsFoundByNameAndByTypeWord)
{
    const TypeLibrary library = Library();
    // ASSERT rather than EXPECT, because every later call would act on an empty library.
    ASSERT_TRUE(library);
    EXPECT_EQ(library.Id(), kStdTypesLibraryId);
    EXPECT_STREQ(library.Name(), "stdtypes");
    // The control module's key-frame type belongs to library 230, not here.
    EXPECT_EQ(library.TypeCount(), static_cast<int>(std::size(kTypes)));
    // The name is written in its 15-character stored form, so the bounded compare in ByName would
    // match it if the type were present.
    EXPECT_FALSE(ByName("EnvelopeKeyFram"));
    EXPECT_EQ(library.BehaviourCount(), 0);
    EXPECT_EQ(library.FunctionCount(), 0);
    for (const TypeCase& c : kTypes) {
        SCOPED_TRACE(c.name);
        const TypeDescriptor type = ByName(c.name);
        ASSERT_TRUE(type);
        // The descriptor found by word must be the same one found by name, so the word lookup and
        // the name list agree for every row.
        EXPECT_EQ(FindType(c.word), type);
        EXPECT_EQ(type.Word(), c.word);
        // Bits 13 to 23 of each type word carry the owning library's id, which is what lets a type
        // word lead back to its library.
        EXPECT_EQ((c.word >> 13) & 0x7FF, kStdTypesLibraryId);
        EXPECT_EQ(LibraryTable::GetLibraryOfType(c.word), library);
        EXPECT_EQ(type.Library(), library);
        EXPECT_EQ(type.ValueSize(), c.size);
        // Reads the raw record's 16-bit size at byte 2, so the stored field and the ValueSize
        // accessor are checked against each other.
        EXPECT_EQ(LoadLE16(type.Record() + 2), c.size); // the record's own size field
        EXPECT_EQ(type.Kind(), c.kind);
        switch (c.kind) {
        case kTypePrimitive: EXPECT_EQ(type.PrimitiveCodeOf(), c.data); break;
        case kTypeAlias: EXPECT_EQ(type.AliasTarget(), c.data); break;
        case kTypeArray:
            EXPECT_EQ(type.ElementType(), c.data);
            EXPECT_EQ(type.ElementCount(), c.count);
            // Element size times count must give the row's size: String8 is 1 × 8 = 8 and
            // IrradLightBlock is 4 × 27 = 108.
            EXPECT_EQ(ValueSizeOf(c.data) * c.count, static_cast<std::uint32_t>(c.size));
            break;
        case kTypeStruct: {
            EXPECT_EQ(type.MemberCount(), static_cast<int>(c.data));
            // None of the standard structs has a base type.
            EXPECT_EQ(type.BaseType(), 0u);
            const int last = type.MemberCount() - 1;
            // The last member's end must equal the struct size, so these structs have no trailing
            // padding. Vector ends at 8 + 4 = 12 and HermiteCurve3D at 32 + 16 = 48.
            EXPECT_EQ(type.MemberOffset(last) + ValueSizeOf(type.MemberType(last)), c.size);
            break;
        }
        }
    }
}

TEST_F(StdTypes, TheModuleHasTheBuiltInLayout)
{
    const std::uint8_t* module = Library().Module();
    EXPECT_EQ(std::memcmp(module, kModuleMagic, sizeof(kModuleMagic)), 0);
    EXPECT_EQ(LoadLE32(module + 8), kModuleVersion);
    // Offset 36 holds the count of dependency records.
    EXPECT_EQ(LoadLE32(module + 36), 0u); // no dependency records
    // The section table starts at 88 and the section data right behind its
    // end marker.
    EXPECT_EQ(LoadLE32(module + 88), kSectionTypes);
    // The types section starts at offset 0 of the data area.
    EXPECT_EQ(LoadLE32(module + 92), 0u);
    EXPECT_EQ(LoadLE32(module + 96), kSectionEnd);
    EXPECT_EQ(LoadLE32(module + 100), kSectionEndOffset);
    // Offset 32 holds where the data area starts: 104 = 88 plus two 8-byte table entries, the
    // types section and the end marker.
    EXPECT_EQ(LoadLE32(module + 32), 104u);
    // Exactly one live allocation carries this tag, so the built-in image is allocated once.
    EXPECT_EQ(allocator_.Live("StdTypesModule"), 1);
}

TEST_F(StdTypes, AliasesAndStructsFollowTheCompatibilityRules)
{
    struct Case {
        std::uint32_t type;
        std::uint32_t other;
        bool accepts;
    };
    // Aliases accept their target and each other in both directions. Primitives of equal size but
    // different codes refuse each other (Byte and Char, Pointer and Global). Arrays accept only
    // themselves. Vector and Euler, both three 12-byte members, still refuse each other.
    const Case cases[] = {
        {kTypeAngle, kTypeFloat, true},       {kTypeFloat, kTypeAngle, true},
        {kTypeTime, kTypeAngle, true},        {kTypeFloat, kTypeTime, true},
        {kTypeFloat, kTypeInt, false},        {kTypeAngle, kTypeInt, false},
        {kTypeInt, kTypeBool, false},         {kTypeByte, kTypeChar, false},
        {kTypePointer, kTypeGlobal, false},   {kTypeEventListener, kTypeEventEmitter, false},
        {kTypeString4, kTypeString4, true},   {kTypeString4, kTypeString8, false},
        {kTypeString4, kTypeMatrixRow, false}, {kTypeMatrix, kTypeMatrix, true},
        {kTypeVector, kTypeVector, true},     {kTypeVector, kTypeEuler, false},
        {kTypeEuler, kTypeVector, false},     {kTypeQuaternion, kTypeColourScale, false},
        {kTypeVector, kTypeFloat, false},     {kTypeFloat, kTypeVector, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.type << " accepts " << c.other);
        EXPECT_EQ(FindType(c.type).Accepts(FindType(c.other)), c.accepts);
    }
    // Resolve follows each alias down to Float.
    EXPECT_EQ(FindType(kTypeAngle).Resolve(), FindType(kTypeFloat));
    EXPECT_EQ(FindType(kTypeTime).Resolve(), FindType(kTypeFloat));
    EXPECT_TRUE(FindType(kTypeAngle).HasPrimitiveCode(kPrimFloat));
    EXPECT_TRUE(FindType(kTypeTime).HasPrimitiveCode(kPrimFloat));
    // HasPrimitiveCode is false for an array of Char and for a struct of floats. In these cases it
    // holds only for a primitive or an alias of one.
    EXPECT_FALSE(FindType(kTypeString4).HasPrimitiveCode(kPrimChar));
    EXPECT_FALSE(FindType(kTypeVector).HasPrimitiveCode(kPrimFloat));
}

TEST_F(StdTypes, StructMembersHaveTheirNamesTypesAndOffsets)
{
    struct Case {
        std::uint32_t type;
        int index;
        const char* name;
        std::uint32_t memberType;
        int offset;
    };
    // Float members sit 4 bytes apart and Byte members 1 apart. HermiteCurve3D's members are 16
    // apart because each is a 16-byte HermiteCurve. Euler's Z keeps its declared type Angle rather
    // than the resolved Float.
    const Case cases[] = {
        {kTypeVector2, 1, "Y", kTypeFloat, 4},
        {kTypeVector, 0, "X", kTypeFloat, 0},
        {kTypeVector, 1, "Y", kTypeFloat, 4},
        {kTypeVector, 2, "Z", kTypeFloat, 8},
        {kTypeEuler, 2, "Z", kTypeAngle, 8},
        {kTypeQuaternion, 3, "W", kTypeFloat, 12},
        {kTypeColour, 0, "Alpha", kTypeByte, 0},
        {kTypeColour, 1, "Red", kTypeByte, 1},
        {kTypeColour, 2, "Green", kTypeByte, 2},
        {kTypeColour, 3, "Blue", kTypeByte, 3},
        {kTypeColourScale, 0, "RedScale", kTypeFloat, 0},
        {kTypeColourScale, 3, "AlphaScale", kTypeFloat, 12},
        {kTypeHermiteCurve, 0, "P1", kTypeFloat, 0},
        {kTypeHermiteCurve, 1, "V1", kTypeFloat, 4},
        {kTypeHermiteCurve, 2, "P2", kTypeFloat, 8},
        {kTypeHermiteCurve, 3, "V2", kTypeFloat, 12},
        {kTypeHermiteCurve3D, 1, "Y", kTypeHermiteCurve, 16},
        {kTypeHermiteCurve3D, 2, "Z", kTypeHermiteCurve, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.type << " member " << c.index);
        const TypeDescriptor type = FindType(c.type);
        // MemberName reads the raw entry bytes, while MemberType and MemberOffset go through the
        // descriptor, so each row checks both paths.
        EXPECT_EQ(MemberName(type, c.index), c.name);
        EXPECT_EQ(type.MemberType(c.index), c.memberType);
        EXPECT_EQ(type.MemberOffset(c.index), c.offset);
    }
    // Vector has members 0 to 2, so index 3 is past the end and gives -1.
    EXPECT_EQ(FindType(kTypeVector).MemberOffset(3), -1);
}

TEST_F(StdTypes, DefaultsAreTheTablesOrZero)
{
    struct Case {
        std::uint32_t type;
        std::vector<std::uint8_t> value;
    };
    const Case cases[] = {
        {kTypeQuaternion, FloatBytes({0, 0, 0, 1})},
        {kTypeMatrix, FloatBytes({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
        {kTypeColour, {255, 0, 0, 0}},
        {kTypeColourScale, FloatBytes({1, 1, 1, 1})},
        {kTypeHermiteCurve, FloatBytes({0, 0, 1, 0})},
    };
    for (const TypeCase& t : kTypes) {
        SCOPED_TRACE(t.name);
        // A zero-filled buffer of the type's size is the expected default unless a case below
        // names this type.
        std::vector<std::uint8_t> expected(t.size, 0);
        for (const Case& c : cases) {
            // No type appears twice in the cases, so at most one row replaces the zeros.
            if (c.type == t.word) expected = c.value;
        }
        const std::uint8_t* value = FindType(t.word).DefaultValue();
        // Compares exactly t.size bytes. For Colour the 255 lands in Alpha, member 0 at offset 0.
        EXPECT_EQ(std::vector<std::uint8_t>(value, value + t.size), expected);
    }
}
