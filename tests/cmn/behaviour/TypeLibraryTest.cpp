// Type libraries: the id table shift, registration, records found and bound
// by the game, type compatibility, struct members and images refused.
#include "BehaviourTestTypes.h"
#include "EngineFixture.h"

#include "cmn/behaviour/BehaviourClass.h"
#include "cmn/behaviour/TypeLibrary.h"
#include "support/LowMemory.h"
#include "support/YomModuleBuilder.h"

#include <memory>
#include <vector>

using namespace YOM;
using namespace behaviourtest;
using yomtest::Bytes;

namespace {

// The test's own type words. kShort's top byte 2 matches the 2-byte primitive it names. kDerived's
// 0x18 = 24 matches F ending at 20 + 4.
constexpr std::uint32_t kShort = 0x02F4A002;
constexpr std::uint32_t kIntLike = 0x04F4A003;
constexpr std::uint32_t kMixed = 0x10F4A004;
constexpr std::uint32_t kDerived = 0x18F4A005;
constexpr std::uint32_t kLoopA = 0x04F4A006;
constexpr std::uint32_t kLoopB = 0x04F4A007;

// Standard-like types of library 1957, with a few of the test's own.
Bytes TypesModule()
{
    // Uses id 1957 and name "stdtypes", the id the last test reads as the standard library.
    // Registering this module therefore puts these types under that id for the test. Time aliases
    // Angle, making a two-step chain to Float. LoopA and LoopB alias each other in a cycle.
    return ModuleWriter(1957, "stdtypes")
        .Primitive("Int", kInt, 3)
        .Primitive("Byte", kByte, 2)
        .Primitive("Char", kChar, 6)
        .Primitive("Float", kFloat, 7)
        .Primitive("Short", kShort, 4)
        .IntegerCompatible("IntLike", kIntLike)
        .Alias("Angle", kAngle, kFloat)
        .Alias("Time", kTime, kAngle)
        .Array("String4", kString4, kChar, 4)
        .Array("String8", kString8, kChar, 8)
        .Struct("Vector", kVector, 0, {{kFloat, "X"}, {kFloat, "Y"}, {kFloat, "Z"}})
        .Struct("Colour", kColour, 0, {{kByte, "Alpha"}, {kByte, "Red"}, {kByte, "Green"}, {kByte, "Blue"}},
                {255, 0, 0, 0})
        .Struct("Mixed", kMixed, 0, {{kByte, "A"}, {kShort, "B"}, {kByte, "C"}, {kFloat, "D"}})
        .Struct("Derived", kDerived, kMixed, {{kByte, "E"}, {kInt, "F"}})
        .Alias("LoopA", kLoopA, kLoopB)
        .Alias("LoopB", kLoopB, kLoopA)
        .Build();
}


// Lays out the same two behaviours and two functions, with local indices 1 to 4, for any library
// id. Tests therefore vary only the id and name.
Bytes ClassModule(std::uint32_t library, const std::string& name = "lib")
{
    return ModuleWriter(library, name)
        .Behaviour(TypeId(library, 1), "First", 1, 1, {kInt}, {})
        .Behaviour(TypeId(library, 2), "Second", 2, 0, {}, {kFloat})
        .Function(TypeId(library, 3), "Add", {kInt, kInt}, kInt)
        .Function(TypeId(library, 4), "GetPI", {}, kFloat)
        .Build();
}

// Its methods do nothing. Tests only compare its address after binding.
class RecordingClass : public BehaviourClass {
public:
    int Activate(NodeInstance*, int) override { return 0; }
    void Update(NodeInstance*, float) override {}
    void Release(NodeInstance*) override {}
};
// Does nothing when called. Only its address is compared.
class NullFunction : public NativeFunction {
public:
    void Call(void**, void*, int) override {}
};
// Static objects, so the pointers bound into records stay valid for every test.
RecordingClass g_classA, g_classB;
NullFunction g_function;

class TypeLibraries : public EngineTest {
protected:
    // Copies the bytes into an Image owned by images_, so the registered memory outlives this call
    // while the table may point into it. Registration is expected to succeed, and the returned
    // library views that image.
    TypeLibrary Register(const Bytes& bytes)
    {
        images_.push_back(std::make_unique<lowmem::Image>(bytes));
        lowmem::Image& image = *images_.back();
        EXPECT_EQ(LibraryTable::RegisterModule(image.Data(), image.Size()), kYomOk);
        return TypeLibrary::OfModule(image.Data());
    }
    // Images stay alive until the fixture ends. Their push order gives the indices that tests use,
    // such as images_[1].
    std::vector<std::unique_ptr<lowmem::Image>> images_;
};

} // namespace

TEST_F(TypeLibraries, TheTableShiftSeparatesEveryRegisteredId)
{
    Register(ClassModule(921, "colour"));
    // With a single library, no shift is needed.
    EXPECT_EQ(LibraryTable::Shift(), 0);
    Register(ClassModule(1945, "other"));
    // 921 and 1945 agree in their low 10 bits: shifts 0 to 2 collide.
    EXPECT_EQ(LibraryTable::Shift(), 3);
    EXPECT_EQ(LibraryTable::GetLibrary(921).Id(), 921u);
    EXPECT_EQ(LibraryTable::GetLibrary(1945).Id(), 1945u);
    EXPECT_EQ(LibraryTable::GetLibraryOfType(TypeId(1945, 3)).Id(), 1945u);
    // Removing 1945 leaves 921 alone, so the table drops back to shift 0.
    LibraryTable::UnregisterModule(images_[1]->Data());
    EXPECT_EQ(LibraryTable::Shift(), 0);
    // After unregistering, records of the removed library are no longer found.
    EXPECT_FALSE(FindBehaviourRecord(TypeId(1945, 1)));
}

TEST_F(TypeLibraries, TheBuiltInIdsSettleOnShiftZero)
{
    // Fourteen ids all registered together must still fit at shift 0.
    for (std::uint32_t id : {1957u, 921u, 230u, 101u, 378u, 179u, 689u, 1292u, 2044u, 148u, 1250u, 2006u, 1031u, 13u})
        Register(ClassModule(id));
    EXPECT_EQ(LibraryTable::Shift(), 0);
    for (std::uint32_t id : {1957u, 921u, 13u}) EXPECT_EQ(LibraryTable::GetLibrary(id).Id(), id);
}

TEST_F(TypeLibraries, IdsNoShiftSeparatesAreRefusedAndTheTableKept)
{
    // 1, 2 and 3 differ only in their low two bits, and 257 agrees with 1 in
    // its low eight.
    Register(ClassModule(1));
    Register(ClassModule(2));
    Register(ClassModule(3));
    // Kept out of images_ because this registration is expected to be refused.
    lowmem::Image third(ClassModule(257));
    // Snapshots the bytes so the test can check that a refused image is left byte-for-byte
    // unchanged.
    const Bytes before(third.Data(), third.Data() + third.Size());
    EXPECT_EQ(LibraryTable::RegisterModule(third.Data(), third.Size()), kYomErrNoShift);
    // A refusal leaves no partial linking in the image.
    EXPECT_EQ(Bytes(third.Data(), third.Data() + third.Size()), before);
    EXPECT_EQ(LibraryTable::GetLibrary(1).Id(), 1u);
    EXPECT_EQ(LibraryTable::GetLibrary(2).Id(), 2u);
    // The libraries registered earlier still resolve their records after the refusal.
    EXPECT_TRUE(FindFunctionRecord(TypeId(2, 3)));
}

TEST_F(TypeLibraries, RegisteringAgainLeavesOneLibraryOfThatId)
{
    const TypeLibrary first = Register(ClassModule(921));
    // Registering the already-registered image again still returns kYomOk.
    EXPECT_EQ(LibraryTable::RegisterModule(images_[0]->Data(), images_[0]->Size()), kYomOk);
    const TypeLibrary second = Register(ClassModule(921, "newer"));
    // A second image with the same id takes over that id.
    EXPECT_EQ(LibraryTable::GetLibrary(921), second);
    // The replaced image cannot come back: its offsets have become pointers.
    EXPECT_EQ(LibraryTable::RegisterModule(images_[0]->Data(), images_[0]->Size()), kYomErrAlreadyLinked);
    // Unregistering the replaced image leaves the newer one in place.
    LibraryTable::UnregisterModule(first.Module());
    // The table entry still points at the newer image.
    EXPECT_EQ(LibraryTable::GetLibrary(921), second);
    LibraryTable::UnregisterModule(second.Module());
    // Once the newer image is also removed, id 921 has no library.
    EXPECT_FALSE(LibraryTable::GetLibrary(921));
}

TEST_F(TypeLibraries, RecordsAreFoundByIdAndBoundByTheGame)
{
    const TypeLibrary library = Register(ClassModule(230));
    ASSERT_EQ(library.BehaviourCount(), 2);
    ASSERT_EQ(library.FunctionCount(), 2);
    const BehaviourRecord first = FindBehaviourRecord(TypeId(230, 1));
    ASSERT_TRUE(first);
    EXPECT_STREQ(first.Name(), "First");
    EXPECT_EQ(first.ValueInputs(), 1);
    EXPECT_EQ(first.InputType(0), kInt);
    EXPECT_EQ(FindBehaviourRecord(TypeId(230, 2)).OutputType(0), kFloat);
    EXPECT_EQ(FindFunctionRecord(TypeId(230, 3)).ParameterType(1), kInt);
    EXPECT_FALSE(FindBehaviourRecord(TypeId(230, 9)));
    // An unregistered library id lands on whatever the slot holds: no record.
    EXPECT_FALSE(FindFunctionRecord(TypeId(230 + 256, 3)));

    // An unbound record yields the shared UnregisteredBehaviour stub, not null, which is why later
    // tests can call Activate through it.
    EXPECT_EQ(FindBehaviourClass(TypeId(230, 1)), UnregisteredBehaviour());
    library.SetBehaviourClass(TypeId(230, 1), &g_classA);
    library.SetBehaviourClass(TypeId(230, 7), &g_classB); // not listed: ignored
    library.SetFunction(TypeId(230, 3), &g_function);
    EXPECT_EQ(FindBehaviourClass(TypeId(230, 1)), &g_classA);
    EXPECT_EQ(FindFunction(TypeId(230, 3)), &g_function);

    // Only records still holding the default take a new default.
    library.SetDefaultBehaviourClass(&g_classB);
    EXPECT_EQ(FindBehaviourClass(TypeId(230, 1)), &g_classA);
    // Record 2 was still on the default, so it takes g_classB. Record 1 keeps g_classA.
    EXPECT_EQ(FindBehaviourClass(TypeId(230, 2)), &g_classB);
}

TEST_F(TypeLibraries, NamesAreCutToFifteenCharacters)
{
    // Every name is longer than 15 characters. The type word puts 4 in its top byte, as the 4-byte
    // standard types do.
    const TypeLibrary library = Register(ModuleWriter(231, "behaviourlibrary1")
                                             .Primitive("IntegerOfTheGame", (4u << 24) | TypeId(231, 1), 3)
                                             .Behaviour(TypeId(231, 2), "ActivationSplitter", 1, 1, {}, {})
                                             .Function(TypeId(231, 3), "MultiplexerOfInts", {}, kInt)
                                             .Build());
    // "behaviourlibrary1" keeps only its first 15 characters.
    EXPECT_STREQ(library.Name(), "behaviourlibrar");
    EXPECT_STREQ(library.Type(0).Name(), "IntegerOfTheGam");
    EXPECT_STREQ(FindBehaviourRecord(TypeId(231, 2)).Name(), "ActivationSplit");
    EXPECT_STREQ(FindFunctionRecord(TypeId(231, 3)).Name(), "MultiplexerOfIn");
}

TEST_F(TypeLibraries, UnboundRecordsPrintTheirStubMessages)
{
    const TypeLibrary library = Register(ClassModule(179, "logic"));
    // Lists behaviours and then functions, each in record order, under the library's name.
    library.PrintUnregistered();
    EXPECT_EQ(TakePrinted(), "Unregistered behaviours in type library logic:\n"
                             "    First\n"
                             "    Second\n"
                             "Unregistered functions in type library logic:\n"
                             "    Add\n"
                             "    GetPI\n");
    // Calls the stubs with null arguments; they only print.
    FindBehaviourClass(TypeId(179, 1))->Activate(nullptr, 0);
    FindFunction(TypeId(179, 4))->Call(nullptr, nullptr, 0);
    EXPECT_EQ(TakePrinted(), "YOMENGINE: Attempt to activate an unregistered behaviour\n"
                             "YOMENGINE: Attempt to activate an unregistered function\n");

    library.SetBehaviourClass(TypeId(179, 1), &g_classA);
    library.SetBehaviourClass(TypeId(179, 2), &g_classA);
    library.SetFunction(TypeId(179, 3), &g_function);
    library.SetFunction(TypeId(179, 4), &g_function);
    // With every record bound, nothing is printed, not even the headers.
    library.PrintUnregistered();
    EXPECT_EQ(TakePrinted(), "");
}

TEST_F(TypeLibraries, TypeCompatibility)
{
    Register(TypesModule());
    struct Case {
        std::uint32_t type;
        std::uint32_t other;
        bool accepts;
    };
    // Int and IntLike accept each other, but Short and IntLike refuse each other in both
    // directions. Derived accepts its base Mixed but not the other way round. Time accepts Float
    // through the chain Time→Angle→Float. The LoopA cycle is refused in both directions.
    const Case cases[] = {
        {kInt, kInt, true},          {kFloat, kInt, false},       {kFloat, kAngle, true},
        {kFloat, kTime, true},       {kAngle, kFloat, true},      {kTime, kFloat, true},
        {kInt, kIntLike, true},      {kShort, kIntLike, false},   {kIntLike, kInt, true},
        {kIntLike, kShort, false},   {kString4, kString4, true},  {kString4, kString8, false},
        {kVector, kVector, true},    {kVector, kColour, false},   {kColour, kVector, false},
        {kDerived, kMixed, true},    {kMixed, kDerived, false},   {kLoopA, kInt, false},
        {kInt, kLoopA, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.type << " accepts " << c.other);
        const TypeDescriptor type = FindType(c.type);
        ASSERT_TRUE(type);
        EXPECT_EQ(type.Accepts(FindType(c.other)), c.accepts);
    }
    EXPECT_TRUE(FindType(kTime).HasPrimitiveCode(kPrimFloat));
    EXPECT_TRUE(FindType(kIntLike).HasPrimitiveCode(kPrimS32));
    EXPECT_FALSE(FindType(kVector).HasPrimitiveCode(kPrimFloat));
    EXPECT_FALSE(FindType(kLoopA).HasPrimitiveCode(kPrimFloat));
    EXPECT_EQ(FindType(kTime).Resolve(), FindType(kFloat));
    // The alias cycle gives no resolved type instead of looping.
    EXPECT_FALSE(FindType(kLoopA).Resolve());
    // The {255, 0, 0, 0} table passed to Struct becomes Colour's stored default.
    EXPECT_EQ(FindType(kColour).DefaultValue()[0], 255);
    EXPECT_EQ(FindType(kColour).Library().Id(), 1957u);
}

TEST_F(TypeLibraries, StructMembersFollowTheBaseAndTheirAlignment)
{
    Register(TypesModule());
    struct Case {
        std::uint32_t type;
        int index;
        std::uint32_t memberType;
        int offset;
    };
    // In Mixed, B (Short) rounds from 1 up to 2, C follows at 4, and D (Float) rounds from 5 up to
    // 8. Derived keeps Mixed's four members as indices 0 to 3, then E at 16 and F (Int) at 20,
    // rounded up from 17. Index 6 is past the end: type 0, offset -1.
    const Case cases[] = {
        {kColour, 0, kByte, 0}, {kColour, 3, kByte, 3},   {kMixed, 0, kByte, 0},   {kMixed, 1, kShort, 2},
        {kMixed, 2, kByte, 4},  {kMixed, 3, kFloat, 8},   {kDerived, 3, kFloat, 8}, {kDerived, 4, kByte, 16},
        {kDerived, 5, kInt, 20}, {kDerived, 6, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.type << " member " << c.index);
        EXPECT_EQ(FindType(c.type).MemberType(c.index), c.memberType);
        EXPECT_EQ(FindType(c.type).MemberOffset(c.index), c.offset);
    }
    EXPECT_EQ(FindType(kDerived).MemberCount(), 6);
    // A non-struct type reports -1 members.
    EXPECT_EQ(FindType(kFloat).MemberCount(), -1);
}

TEST_F(TypeLibraries, TheReservedHeaderBytesAreRebuiltNotTrusted)
{
    Bytes bytes = ClassModule(230);
    for (std::size_t i = 44; i < 88; ++i) bytes[i] = 0xA5; // only the first word marks a linked image
    const TypeLibrary library = Register(bytes);
    // The counts come from the module's sections, not from the filled header bytes, so the 0xA5
    // fill shows as no scripts and no types.
    EXPECT_EQ(library.ScriptCount(), 0);
    EXPECT_EQ(library.TypeCount(), 0);
    EXPECT_EQ(library.BehaviourCount(), 2);
}

TEST_F(TypeLibraries, DependencyRecordsAreSkipped)
{
    // Dependency records 0 and 12 come before the function. Registration must step over them and
    // still find the function.
    Register(ModuleWriter(101, "floatmath")
                 .Dependency(0)
                 .Dependency(12)
                 .Function(TypeId(101, 5), "Sin", {kFloat}, kFloat)
                 .Build());
    EXPECT_TRUE(FindFunctionRecord(TypeId(101, 5)));
}

TEST(TypeLibraryImages, ABadImageIsRefusedAndLeftUntouched)
{
    // A plain test with its own allocator, so that every allocation can be checked after
    // StopEngineCore.
    LowAllocator allocator;
    EngineConfig config;
    config.allocator = &allocator;
    ASSERT_TRUE(StartEngineCore(config));
    // Kept so each case can check that a refused image leaves the standard library in place.
    const TypeLibrary stdTypes = LibraryTable::GetLibrary(1957);
    ASSERT_TRUE(stdTypes);
    const Bytes good = ClassModule(230);
    // Section data offsets are taken from the undamaged images, so the damage functions can aim at
    // fields inside those sections.
    const std::uint32_t behaviours = yomtest::SectionOffset(good, 16004);
    const std::uint32_t functions = yomtest::SectionOffset(good, 16005);
    const Bytes types = TypesModule();
    const std::uint32_t typeSection = yomtest::SectionOffset(types, 16001);
    struct Case {
        const char* name;
        const Bytes* base;
        std::function<void(Bytes&)> damage;
    };
    // Each case damages one field of a copy. "class offset into the header" writes 0 - behaviours,
    // an offset relative to the section start, so the pointer wraps to byte 0 of the image. The
    // type-record cases skip a 4-byte count and sixteen 4-byte words, one for each type
    // TypesModule declares.
    const Case cases[] = {
        {"short header", &good, [](Bytes& b) { b.resize(80); }},
        {"wrong magic", &good, [](Bytes& b) { b[3] = 'X'; }},
        {"data area beyond the end", &good, [](Bytes& b) { yomtest::WriteU32(b, 32, 0x7FFFFFF0); }},
        {"dependency beyond the end", &good, [](Bytes& b) { yomtest::WriteU32(b, 36, 1000); }},
        {"no end of the section table", &good, [](Bytes& b) { b.resize(88 + 16 + 4); }},
        {"class count beyond the end", &good, [&](Bytes& b) { yomtest::WriteU32(b, behaviours, 0x40000000); }},
        {"class offset beyond the end", &good, [&](Bytes& b) { yomtest::WriteU32(b, behaviours + 4, 0xFFFFFF00); }},
        {"class offset into the header", &good,
         [&](Bytes& b) { yomtest::WriteU32(b, behaviours + 4, 0u - behaviours); }},
        {"two classes on one record", &good,
         [&](Bytes& b) { yomtest::WriteU32(b, behaviours + 8, yomtest::ReadU32(b, behaviours + 4)); }},
        {"class type words beyond the end", &good,
         [&](Bytes& b) { b[behaviours + yomtest::ReadU32(b, behaviours + 8) + 28] = 0xFF; }},
        {"attribute records beyond the end", &good,
         [&](Bytes& b) { yomtest::WriteU32(b, functions + yomtest::ReadU32(b, functions + 4) + 32, 5000); }},
        {"truncated function section", &good, [&](Bytes& b) { b.resize(functions + 30); }},
        {"type record too short", &types, [&](Bytes& b) { b[typeSection + 4 + 4 * 16] = 40; }},
        {"type record beyond the end", &types, [&](Bytes& b) { b[typeSection + 4 + 4 * 16 + 1] = 0xFF; }},
        {"unknown type kind", &types, [&](Bytes& b) { b[typeSection + 4 + 4 * 16 + 12] = 9; }},
        {"type count beyond the end", &types, [&](Bytes& b) { yomtest::WriteU32(b, typeSection, 5000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = *c.base;
        c.damage(bytes);
        lowmem::Image image(bytes);
        EXPECT_EQ(LibraryTable::RegisterModule(image.Data(), image.Size()), kYomErrBadImage);
        // A refused image must come back byte-for-byte as it was given.
        EXPECT_EQ(Bytes(image.Data(), image.Data() + image.Size()), bytes);
        // No library 230 is left behind by any refused image.
        EXPECT_FALSE(LibraryTable::GetLibrary(230));
        EXPECT_EQ(LibraryTable::GetLibrary(1957), stdTypes);
    }
    StopEngineCore();
    // After stopping, every allocation made through this allocator has been returned.
    EXPECT_EQ(allocator.Outstanding(), 0u);
}
