// Binding of the built-in libraries: every module registered and fully
// bound at start-up, objects allocated under their script names, records
// that keep the stub when allocation fails, and unbinding.
#include "LibraryFixture.h"

#include "cmn/behaviour/BehaviourClass.h"
#include "cmn/behaviour/NativeLibraries.h"
#include "cmn/behaviour/TypeLibrary.h"

#include <cstring>
#include <string>

using namespace YOM;
using namespace behaviourtest;

namespace {

using NativeBinding = LibraryTest;

// One row per built-in library: the name the registered library must report, its id, and how many
// functions, behaviour classes and types it must hold.
struct LibraryCase {
    const char* name;
    std::uint32_t id;
    int functions;
    int classes;
    int types;
};

// The expected figures for all twelve built-in libraries. The first test walks these rows in order
// and checks each one against the live library table.
const LibraryCase kLibraries[] = {
    {"colour", kColourLibraryId, 12, 0, 0},     {"control", kControlLibraryId, 8, 9, 1},
    {"floatmath", kFloatMathLibraryId, 28, 0, 0}, {"intmath", kIntMathLibraryId, 9, 0, 0},
    {"logic", kLogicLibraryId, 6, 0, 0},        {"misc", kMiscLibraryId, 2, 1, 0},
    {"native", kNativeLibraryId, 15, 0, 0},     {"string", kStringLibraryId, 4, 0, 0},
    {"time", kTimeLibraryId, 1, 3, 0},          {"vectormath", kVectorMathLibraryId, 74, 0, 0},
    {"global", kGlobalLibraryId, 0, 2, 0},      {"event", kEventLibraryId, 0, 2, 0},
};

} // namespace

TEST_F(NativeBinding, EveryBuiltInLibraryIsRegisteredAndFullyBound)
{
    // SCOPED_TRACE adds the library's name to every failure reported inside this iteration, so a
    // wrong count points straight at its row.
    for (const LibraryCase& c : kLibraries) {
        SCOPED_TRACE(c.name);
        const TypeLibrary library = LibraryTable::GetLibrary(c.id);
        // ASSERT rather than EXPECT: an unregistered library ends the test here, before its counts
        // and records are read.
        ASSERT_TRUE(library);
        EXPECT_EQ(library.Id(), c.id);
        EXPECT_STREQ(library.Name(), c.name);
        EXPECT_EQ(library.FunctionCount(), c.functions);
        EXPECT_EQ(library.BehaviourCount(), c.classes);
        EXPECT_EQ(library.TypeCount(), c.types);
        for (int i = 0; i < library.FunctionCount(); ++i) {
            // Every function id of a library holds the library id in bits 13-23.
            EXPECT_EQ((library.Function(i).Id() >> 13) & 0x7FF, c.id);
            // A record whose implementation is still the unregistered stub was never given a
            // native object when the library was bound.
            EXPECT_NE(library.Function(i).Implementation(), UnregisteredFunction());
        }
        for (int i = 0; i < library.BehaviourCount(); ++i)
            EXPECT_NE(library.Behaviour(i).Implementation(), UnregisteredBehaviour());
        // PrintUnregistered writes a line for each record still on the stub. Empty captured output
        // therefore confirms that nothing in this library was left unbound.
        library.PrintUnregistered();
        EXPECT_EQ(TakePrinted(), "");
    }
    // The built-in ids differ in their low 8 bits.
    EXPECT_EQ(LibraryTable::Shift(), 0);
    // The envelope key-frame type has two members, and the second one starts at byte offset 4.
    EXPECT_EQ(FindType(kTypeEnvelopeKeyFrame).MemberCount(), 2);
    EXPECT_EQ(FindType(kTypeEnvelopeKeyFrame).MemberOffset(1), 4);
}

TEST_F(NativeBinding, ObjectsAreAllocatedUnderTheirScriptNamesAndRecordsKeepFifteenCharacters)
{
    // allocator_ counts live blocks by the name each was allocated under, so a count of 1 means
    // exactly one native object exists for that script name.
    EXPECT_EQ(allocator_.Live("SetColour_Byte_Byte_Byte_Byte__Colour"), 1);
    EXPECT_EQ(allocator_.Live("GetPI__Float"), 1);
    EXPECT_EQ(allocator_.Live("Multiplexer_Int_ex__Vector"), 1);
    EXPECT_EQ(allocator_.Live("ActivationSplitter"), 1);
    EXPECT_EQ(allocator_.Live("EnvelopeProgression"), 1);
    EXPECT_EQ(allocator_.Live("EventListener"), 1);
    // The record keeps kRecordNameSize bytes, which is 16 going by the expected strings: the first
    // fifteen characters of the script name followed by a zero, so longer names are cut.
    EXPECT_EQ(std::string(FindFunctionRecord(0x7338E3).Name(), kRecordNameSize), std::string("SetColour_Byte_\0", 16));
    EXPECT_EQ(std::string(FindBehaviourRecord(0x1CC1AE).Name(), kRecordNameSize), std::string("ActivationSplit\0", 16));
    // Binding again replaces the objects rather than adding to them.
    BindColourLibrary();
    // The count is still 1 after the second bind, so binding freed the earlier object before it
    // allocated the new one.
    EXPECT_EQ(allocator_.Live("SetColour_Byte_Byte_Byte_Byte__Colour"), 1);
}

TEST_F(NativeBinding, AnObjectThatCannotBeAllocatedLeavesItsIdWithTheStub)
{
    UnbindColourLibrary();
    // Allows exactly three more blocks beyond those already outstanding. The colour library can
    // then allocate its first three objects, and every later allocation fails.
    allocator_.LimitBlocks = allocator_.Outstanding() + 3;
    BindColourLibrary();
    // The limit goes back to the largest size_t, so later allocations and teardown are not
    // refused.
    allocator_.LimitBlocks = ~std::size_t{0};
    // A function bound before the limit was hit runs normally and prints nothing.
    EXPECT_EQ(CallAs<std::uint8_t>(0x732DF6, {{9, 8, 7, 6}}), 9); // the first three functions are bound
    EXPECT_EQ(TakePrinted(), "");
    const TypeLibrary colour = LibraryTable::GetLibrary(kColourLibraryId);
    // A record whose object could not be allocated still points at the stub rather than at a null
    // or half-built object.
    EXPECT_EQ(colour.FindFunctionRecord(0x73345A).Implementation(), UnregisteredFunction());
    // Calling such a record runs the stub, which prints the unregistered-function message instead
    // of stopping the program.
    CallFunction(0x73345A, {{9, 8, 7, 6}});
    EXPECT_NE(TakePrinted().find("Attempt to activate an unregistered function"), std::string::npos);
}

TEST_F(NativeBinding, UnbindingGivesTheRecordsBackToTheStubAndFreesTheObjects)
{
    UnbindControlLibrary();
    // Unbinding frees every object of the library: both the behaviour and the function objects now
    // have no live blocks.
    EXPECT_EQ(allocator_.Live("ActivationSplitter"), 0);
    EXPECT_EQ(allocator_.Live("Multiplexer_Int_ex__Int"), 0);
    const TypeLibrary control = LibraryTable::GetLibrary(kControlLibraryId);
    for (int i = 0; i < control.FunctionCount(); ++i)
        EXPECT_EQ(control.Function(i).Implementation(), UnregisteredFunction());
    // After unbinding, each behaviour is listed under the library's heading, indented by four
    // spaces. Its name is cut to fifteen characters, as in the record.
    control.PrintUnregistered();
    const std::string printed = TakePrinted();
    EXPECT_NE(printed.find("Unregistered behaviours in type library control:"), std::string::npos);
    EXPECT_NE(printed.find("    ActivationSplit\n"), std::string::npos);

    // UnregisterBehaviourLibraries removes every library from the table and frees the objects
    // bound in any of them, as the colour, vectormath and floatmath checks show.
    UnregisterBehaviourLibraries();
    EXPECT_FALSE(LibraryTable::GetLibrary(kColourLibraryId));
    EXPECT_EQ(allocator_.Live("VectorMathModule"), 0);
    EXPECT_EQ(allocator_.Live("GetPI__Float"), 0);
    // Binding an unregistered library does nothing.
    BindFloatMathLibrary();
    // The bind above finds no library, so it allocates nothing.
    EXPECT_EQ(allocator_.Live("GetPI__Float"), 0);
}
