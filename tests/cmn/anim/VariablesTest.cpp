// Animation variables: blocks built from a database's parameters and the
// context's declarations with their providers, plain slots where a provider
// yields nothing, read-only constants, variable inputs read from "#INS"
// blocks and evaluated over floats and integers, the random generator, and
// the curve tables of variable script records.
#include "AnimDatabaseFixture.h"

#include "cmn/anim/MemoryStream.h"
#include "cmn/anim/Variables.h"
#include "cmn/anim/VariableScriptRecord.h"
#include "cmn/behaviour/Registry.h"
#include "cmn/behaviour/StdTypes.h"

#include <memory>

namespace {

using animdb::Body;
using animdb::DatabaseWriter;

// Deleter for the tests' blocks: when the block being destroyed is the current one, it clears the
// current block first, so the global current-block pointer is never left pointing at a deleted
// block.
struct BlockDeleter {
    void operator()(Dravo::VariableBlock* block) const
    {
        if (Dravo::GetCurrentBlock() == block) Dravo::SetCurrentBlock(nullptr);
        delete block;
    }
};
using BlockPointer = std::unique_ptr<Dravo::VariableBlock, BlockDeleter>;

// The random generator's draws from its reset state 0x12345.
constexpr std::uint32_t kFirstDraw = 0xA30091A2;   // 0x12345 >> 1, with the feedback of its bit 0
constexpr std::uint32_t kSecondDraw = 0x518048D1;  // kFirstDraw >> 1

// Each test starts from a context made with two declarations, of which only declaration 0 is
// defined, as the float "game:speed"; declaration 1 stays undefined unless a test defines it, as
// the per-character test does with "Player:speed".
class Variables : public AnimDatabaseTest {
protected:
    void SetUp() override
    {
        AnimDatabaseTest::SetUp();
        ASSERT_TRUE(context_.CreateVariables(2));
        ASSERT_TRUE(Dravo::VariableContext::DefineVariable("game:speed", YOM::kTypeFloat, 0));
    }
    void TearDown() override
    {
        // Clears the global current block before the base tear-down, so no test leaves a block set
        // for the next one.
        Dravo::SetCurrentBlock(nullptr);
        AnimDatabaseTest::TearDown();
    }

    // "motion" (speed, gait) and "character" (handedness, which binds to the
    // built-in, and lean).
    void LoadParameters(std::vector<animdb::ParameterSet> extra = {})
    {
        std::vector<animdb::ParameterSet> sets = {
            {"motion", {{"speed", YOM::kTypeFloat}, {"gait", YOM::kTypeInt}}},
            {"character", {{"handedness", YOM::kTypeFloat}, {"lean", YOM::kTypeFloat}}},
        };
        // Extra sets are appended after the two standard ones, so callers add parameters without
        // replacing "motion" and "character".
        sets.insert(sets.end(), extra.begin(), extra.end());
        ASSERT_TRUE(Load(DatabaseWriter().ParameterSets(sets).Build()));
    }
    std::int32_t SlotOf(const char* name) const { return database_.GetParameters().LookupParameter(name); }

    // A float input over the slot, set directly.
    static Dravo::VariableInput FloatInput(std::int32_t slot, float a, float b, float d, float e, int mode,
                                           int rangeMode = 1)
    {
        // SetAll takes the slot, then A and B, then D and E, the limiting mode and the range mode;
        // the float cases below use the same names.
        Dravo::VariableInput input;
        input.SetAll(slot, a, b, d, e, mode, rangeMode);
        return input;
    }
};

} // namespace

TEST_F(Variables, BlocksHoldTheDeclarationsThenTheDatabasesOwnParameters)
{
    LoadParameters();
    // U = 2: the built-ins use 2 to 6, "character:handedness" binds to 2,
    // and the three other parameters are numbered from 7.
    EXPECT_EQ(SlotOf("character:handedness"), 2);
    EXPECT_EQ(SlotOf("motion:speed"), 7);
    EXPECT_EQ(SlotOf("motion:gait"), 8);
    EXPECT_EQ(SlotOf("character:lean"), 9);
    // The block's objects are compared by address with these folders' own entries, so a match
    // shows that a slot is bound to the registry's data object itself.
    YOM::RegistryFolder* motion = YOM::GetRegistry()->FindFolder("motion", true);
    YOM::RegistryFolder* fallback = YOM::GetRegistry()->FindFolder("fallback", true);
    YOM::RegistryFolder* providers[] = {motion, nullptr};
    // Called with the two-entry provider array and the fallback folder; the tests without
    // providers pass 0 and null for both.
    const BlockPointer block(Dravo::CreateVariableBlock(database_, 2, providers, fallback));
    ASSERT_NE(block, nullptr);
    // 10 = 2 declarations (0 and 1) + 5 built-ins (2 to 6) + 3 remaining parameters (7 to 9).
    EXPECT_EQ(block->Count(), 10);
    // The "motion" parameters come from the provider of that name, the
    // others and the declarations from the default one.
    ASSERT_NE(block->GetObject(7), nullptr);
    EXPECT_EQ(block->GetObject(7)->Type(), YOM::kTypeFloat);
    EXPECT_EQ(block->GetObject(7), motion->Find("speed"));
    EXPECT_EQ(block->GetObject(8), motion->Find("gait"));
    EXPECT_EQ(block->GetObject(9), fallback->Find("lean"));
    EXPECT_EQ(block->GetObject(2), fallback->Find("handedness"));
    EXPECT_EQ(block->GetObject(5), fallback->Find("random"));
    EXPECT_EQ(block->GetObject(0), fallback->Find("speed")) << "the game's declaration \"game:speed\"";
    EXPECT_EQ(block->GetObject(1), nullptr) << "an undefined declaration";
    // Values go through the data objects, in their own types.
    block->SetFloat(7, 2.5f);
    // Slot 8 holds the int object "gait", so the written 3.75 is stored as 3 with its fraction
    // dropped.
    block->SetFloat(8, 3.75f);
    EXPECT_EQ(block->GetFloat(7), 2.5f);
    EXPECT_EQ(block->GetInt(8), 3);
    float stored = 0;
    // Reading the registry object's raw value shows that the block wrote into that object rather
    // than keeping its own copy.
    std::memcpy(&stored, motion->Find("speed")->Value(), sizeof(stored));
    EXPECT_EQ(stored, 2.5f);
    // The free functions read through the current block, so they only see this block after it is
    // set.
    Dravo::SetCurrentBlock(block.get());
    EXPECT_EQ(Dravo::GetFloat(7), 2.5f);
    EXPECT_EQ(Dravo::GetInt(8), 3);
    // GetBool on the int slot holding 3 is true because the value is nonzero.
    EXPECT_TRUE(Dravo::GetBool(8));
    EXPECT_EQ(Dravo::GetObject(9), fallback->Find("lean"));
    EXPECT_EQ(Dravo::GetFloat(99), 0.0f) << "slots outside the block read 0";
    // Rebinding slot 9 to motion's "speed" object makes slots 7 and 9 share one object, so slot 9
    // now reads the 2.5 written through slot 7.
    Dravo::SetObject(9, motion->Find("speed"));
    EXPECT_EQ(Dravo::GetFloat(9), 2.5f);
}

// As a motion set lays its folders out: each character's own folder is
// named like the set of the game's "Player:*" variables. The compact
// registry keeps only the folders' name hashes.
TEST_F(Variables, EachCharacterKeepsItsOwnVariablesInEitherRegistry)
{
    // Declaration 1 is "Player:*", so each block binds it from its own provider folder named
    // "Player", while "game:speed" comes from the shared default folder.
    ASSERT_TRUE(Dravo::VariableContext::DefineVariable("Player:speed", YOM::kTypeFloat, 1));
    LoadParameters();
    for (const int mode : {1, 0}) {
        SCOPED_TRACE(mode == 1 ? "compact registry" : "named registry");
        // The registry is reset and restarted in each mode, so the folders made in the compact
        // pass are gone before the named pass builds its own.
        YOM::ResetRegistry();
        ASSERT_TRUE(YOM::StartRegistry(mode));
        YOM::RegistryFolder* registry = YOM::GetRegistry();
        YOM::RegistryFolder* fallback = registry->FindFolder("motion/MotionDefault", true);
        YOM::RegistryFolder* team = registry->FindFolder("motion/Team", true);
        YOM::RegistryFolder* first[] = {team, registry->FindFolder("motion/MotionLocal0/Player", true)};
        YOM::RegistryFolder* second[] = {team, registry->FindFolder("motion/MotionLocal1/Player", true)};
        const BlockPointer one(Dravo::CreateVariableBlock(database_, 2, first, fallback));
        const BlockPointer two(Dravo::CreateVariableBlock(database_, 2, second, fallback));
        ASSERT_NE(one, nullptr);
        ASSERT_NE(two, nullptr);
        EXPECT_EQ(one->GetObject(1), first[1]->Find("speed"));
        EXPECT_EQ(two->GetObject(1), second[1]->Find("speed"));
        EXPECT_EQ(one->GetObject(0), two->GetObject(0)) << "\"game:speed\" is the default folder's, shared";
        // The two writes go to the two characters' own "speed" objects, so neither overwrites the
        // other.
        one->SetFloat(1, 1.5f);
        two->SetFloat(1, 4.0f);
        EXPECT_EQ(one->GetFloat(1), 1.5f);
        EXPECT_EQ(two->GetFloat(1), 4.0f);
    }
}

TEST_F(Variables, WithoutAProviderASlotKeepsAPlainValueOfItsType)
{
    LoadParameters();
    // With no provider count, no providers and no fallback, every slot gets plain storage of its
    // parameter's type and no data object.
    const BlockPointer block(Dravo::CreateVariableBlock(database_, 0, nullptr, nullptr));
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->Count(), 10);
    EXPECT_EQ(block->Slot(7)->type, Dravo::VariableSlot::kFloat);
    EXPECT_EQ(block->Slot(8)->type, Dravo::VariableSlot::kInt);
    EXPECT_EQ(block->Slot(5)->type, Dravo::VariableSlot::kFloat) << "\"character:random\"";
    EXPECT_EQ(block->GetObject(7), nullptr);
    EXPECT_EQ(block->GetFloat(7), 0.0f);
    // The int slot drops the fraction: 4.9 is stored as 4.
    block->SetFloat(8, 4.9f);
    EXPECT_EQ(block->GetInt(8), 4);
    // The float slot takes an int by conversion: 6 reads back as 6.0.
    block->SetInt(7, 6);
    EXPECT_EQ(block->GetFloat(7), 6.0f);
}

TEST_F(Variables, ConstantsAreWrittenAndReadOnly)
{
    LoadParameters({{"constants",
                     {{"one", YOM::kTypeFloat},
                      {"zero", YOM::kTypeFloat},
                      {"intOne", YOM::kTypeInt},
                      {"intNegativeOne", YOM::kTypeInt}}}});
    // The database gives the constants only names and types; the values checked below (1, 0, 1,
    // -1) are supplied by name, not by the database.
    YOM::RegistryFolder* fallback = YOM::GetRegistry()->FindFolder("fallback", true);
    const BlockPointer block(Dravo::CreateVariableBlock(database_, 0, nullptr, fallback));
    ASSERT_NE(block, nullptr);
    const std::int32_t one = SlotOf("constants:one");
    EXPECT_EQ(one, 4) << "bound to the built-in";
    EXPECT_EQ(block->GetFloat(one), 1.0f);
    // The write to a constant is ignored: the slot still reads 1.
    block->SetFloat(one, 5.0f);
    EXPECT_EQ(block->GetFloat(one), 1.0f);
    EXPECT_EQ(block->GetInt(SlotOf("constants:intNegativeOne")), -1);
    EXPECT_EQ(block->GetInt(SlotOf("constants:intOne")), 1);
    EXPECT_EQ(block->GetFloat(SlotOf("constants:zero")), 0.0f);
    block->SetFloat(SlotOf("motion:speed"), 3.0f);
    EXPECT_EQ(block->GetFloat(SlotOf("motion:speed")), 3.0f) << "other slots stay writable";
}

TEST_F(Variables, FloatInputsNormaliseLimitAndMapOntoTheirRange)
{
    LoadParameters();
    const BlockPointer block(Dravo::CreateVariableBlock(database_, 0, nullptr, nullptr));
    Dravo::SetCurrentBlock(block.get());
    const std::int32_t slot = SlotOf("motion:speed");
    // Each case puts v in the slot; the input forms m = (v - a) / b, limits m by mode (1 keeps it
    // at least 0, 2 at most 1, 3 both, 4 wraps it by whole steps into [0, 1], others not at all),
    // then returns d + m e, or a + m b when rangeMode is 0; with b 0 the value is returned as it
    // is. E.g. mode 1, v 4: m = 2, 10 + 2 * 5 = 20.
    struct Case {
        float a, b, d, e;
        int mode, rangeMode;
        float v, expected;
    };
    const Case cases[] = {
        {0, 2, 10, 5, 3, 1, 1.0f, 12.5f},   // (1 - 0) / 2 = 0.5 of the range
        {0, 2, 10, 5, 3, 1, 4.0f, 15.0f},   // clamped to 1
        {0, 2, 10, 5, 3, 1, -4.0f, 10.0f},  // clamped to 0
        {0, 2, 10, 5, 1, 1, 4.0f, 20.0f},   // only at least 0
        {0, 2, 10, 5, 2, 1, -4.0f, 0.0f},   // only at most 1
        {0, 1, 0, 1, 4, 1, 2.25f, 0.25f},   // wrapped by whole steps
        {0, 1, 0, 1, 4, 1, -0.25f, 0.75f},
        {0, 1, 0, 1, 4, 1, 2.0f, 1.0f},     // 1 lies inside [0, 1]
        {1, 4, 10, 5, 5, 1, 3.0f, 12.5f},   // another mode leaves (3 - 1) / 4
        {1, 4, 10, 5, 3, 0, 3.0f, 3.0f},    // without the range: A + m B
        {1, 0, 10, 5, 3, 0, 0.4f, 0.4f},    // no scale: the value as it is
    };
    for (const Case& c : cases) {
        block->SetFloat(slot, c.v);
        const Dravo::VariableInput input = FloatInput(slot, c.a, c.b, c.d, c.e, c.mode, c.rangeMode);
        EXPECT_FLOAT_EQ(Dravo::EvaluateFloat(input), c.expected) << c.v << " in mode " << c.mode;
    }
}

TEST_F(Variables, IntInputsLimitAndWrapIntoTheirRange)
{
    LoadParameters();
    const BlockPointer block(Dravo::CreateVariableBlock(database_, 0, nullptr, nullptr));
    Dravo::SetCurrentBlock(block.get());
    const std::int32_t slot = SlotOf("motion:gait");
    // Mode 1 keeps v at least d, 2 at most d + e, 3 both, and 4 gives d + (v - d) % e with C++'s
    // remainder sign (-7 % 3 = -1); e.g. d 2, e 5, mode 3 turns 100 into 7 and -100 into 2. Other
    // modes clamp to [d, d + e] only when rangeMode is 1.
    struct Case {
        std::int32_t d, e;
        int mode, rangeMode;
        std::int32_t v, expected;
    };
    const Case cases[] = {
        {0, 3, 4, 1, 7, 1},
        {0, 3, 4, 1, -7, -1},  // the remainder's sign follows v - d
        {0, 3, 4, 0, 8, 2},
        {2, 5, 1, 1, 0, 2},
        {2, 5, 2, 1, 9, 7},
        {2, 5, 3, 1, 100, 7},
        {2, 5, 3, 1, -100, 2},
        {0, 0, 4, 1, 9, 0},    // an empty range wraps to its start
        {2, 5, 9, 1, 100, 7},  // another mode is still kept in the range
        {2, 5, 9, 0, 100, 100},
    };
    for (const Case& c : cases) {
        block->SetInt(slot, c.v);
        Dravo::VariableInput input;
        input.SetAll(slot, 0, 1, c.d, c.e, c.mode, c.rangeMode);
        EXPECT_EQ(Dravo::EvaluateInt(input), c.expected) << c.v << " in mode " << c.mode;
    }
}

TEST_F(Variables, RandomDrawsStartFromTheResetOfEachInput)
{
    LoadParameters({{"character", {{"random", YOM::kTypeFloat}}}});
    const BlockPointer block(Dravo::CreateVariableBlock(database_, 0, nullptr, nullptr));
    Dravo::SetCurrentBlock(block.get());
    const std::int32_t random = SlotOf("character:random");
    // "character:random" binds to the built-in random slot, so evaluating an input over it draws a
    // number instead of reading a stored value.
    ASSERT_EQ(random, Dravo::VariableContext::BuiltinSlot(Dravo::VariableContext::kBuiltinRandom));
    // Maps a generator state onto [lo, hi) through its low 31 bits divided by 2^31.
    auto draw = [](std::uint32_t state, float lo, float hi) {
        return lo + static_cast<float>(state & 0x7FFFFFFF) / 2147483648.0f * (hi - lo);
    };
    // The expected draws follow from the reset state regardless of this seed: the sequence
    // restarts for each input, not for each seed.
    Dravo::SetRandomSeed(99);
    // Mode 3 over d 10 and e 5, so the draw lands in [10, 15).
    const Dravo::VariableInput input = FloatInput(random, 0, 1, 10, 5, 3);
    const float first = Dravo::EvaluateFloat(input);
    EXPECT_FLOAT_EQ(first, draw(kFirstDraw, 10, 15));
    EXPECT_EQ(block->GetFloat(random), first) << "the draw is stored in its slot";
    // A second evaluation of the same input continues its sequence and yields the second draw.
    EXPECT_FLOAT_EQ(Dravo::EvaluateFloat(input), draw(kSecondDraw, 10, 15));
    // A new input starts the sequence over; an integer draw stores the state.
    Dravo::VariableInput integer;
    integer.SetAll(random, 0, 1, 0, 1000000000, 5, 0);
    Dravo::EvaluateInt(integer);
    EXPECT_EQ(block->GetFloat(random), static_cast<float>(kFirstDraw));
}

TEST_F(Variables, InputsAreReadFromTheirBlocks)
{
    LoadParameters();
    // Three inputs in a row, then an "#INS" block that stops after its parameter name; Read
    // consumes them in order from the one stream.
    const animdb::Bytes bytes = Body()
                                    .FloatInput("motion:speed", 1, 4, 10, 5, 2)
                                    .IntInput("Motion:GAIT", 1, 2, 3, 4, 4)
                                    .UntypedInput("nothing:here", YOM::kTypeVector, 1)
                                    .String("#INS")
                                    .String("motion:speed")
                                    .bytes();
    Dravo::MemoryStream stream;
    stream.Open(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    const BlockPointer block(Dravo::CreateVariableBlock(database_, 0, nullptr, nullptr));
    Dravo::SetCurrentBlock(block.get());
    block->SetFloat(SlotOf("motion:speed"), 3.0f);
    block->SetInt(SlotOf("motion:gait"), 9);

    Dravo::VariableInput floats;
    ASSERT_TRUE(floats.Read(stream, database_));
    EXPECT_EQ(floats.GetSlot(), SlotOf("motion:speed"));
    EXPECT_EQ(floats.GetMode(), 2);
    EXPECT_EQ(floats.GetRangeMode(), 1) << "the range mode is not in the file";
    // Mode 2 leaves m = (3 - 1) / 4 = 0.5 unchanged, which maps to 10 + 0.5 * 5 = 12.5.
    EXPECT_FLOAT_EQ(Dravo::EvaluateFloat(floats), 10.0f + 0.5f * 5.0f);
    Dravo::VariableInput ints;
    ASSERT_TRUE(ints.Read(stream, database_));
    // The name was written as "Motion:GAIT", so Read resolves parameter names without regard to
    // case.
    EXPECT_EQ(ints.GetSlot(), SlotOf("motion:gait"));
    // d 3, e 4, mode 4 with gait 9: 3 + 6 % 4 = 5.
    EXPECT_EQ(Dravo::EvaluateInt(ints), 3 + (9 - 3) % 4);
    Dravo::VariableInput untyped;
    ASSERT_TRUE(untyped.Read(stream, database_));
    // A name no set declares still reads successfully but leaves the input without a slot (-1).
    EXPECT_EQ(untyped.GetSlot(), -1);
    Dravo::VariableInput cut;
    EXPECT_FALSE(cut.Read(stream, database_));
    EXPECT_FALSE(cut.Read(stream, database_)) << "no data left";
}

TEST_F(AnimDatabaseTest, VariableScriptRecordsMakeACurvePerRow)
{
    Dravo::Database::RegisterGlobalObjects(database_);
    // Record 1 holds 2 rows of 3 values each; record 2 declares no rows; record 3 claims 1000 by
    // 1000 but carries a single float.
    ASSERT_TRUE(Load(DatabaseWriter()
                         .Add({"VariableScriptRecord", 1,
                               Body().String("lean").Int32(2).Int32(3).Float(1).Float(2).Float(3).Float(4).Float(5)
                                   .Float(6)})
                         .Add({"VariableScriptRecord", 2, Body().String("empty").Int32(0).Int32(4)})
                         .Add({"VariableScriptRecord", 3, Body().String("cut").Int32(1000).Int32(1000).Float(1)})
                         .Build()));
    const auto* table = static_cast<const Dravo::VariableScriptRecord*>(database_.FindRecordById(1));
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table->GetName(), "lean");
    EXPECT_STREQ(table->GetClassName(), "VariableScriptRecord");
    EXPECT_EQ(table->GetKind(), 24);
    ASSERT_EQ(table->RowCount(), 2);
    // A row of 3 points places point i at time i / 3 (0, 1/3, 2/3), so each inverse span is 1 /
    // (1/3) = 3, except the last point's, which has no next point.
    const Dravo::Curve& second = table->GetCurve(1);
    ASSERT_EQ(second.Count(), 3);
    EXPECT_FLOAT_EQ(second.GetPoint(2).time, 2.0f / 3.0f) << "the last point is not at 1";
    EXPECT_EQ(second.GetPoint(2).value, 6.0f);
    EXPECT_FLOAT_EQ(second.GetPoint(0).inverseSpan, 3.0f);
    EXPECT_EQ(second.GetPoint(2).inverseSpan, 0.0f);
    const auto* empty = static_cast<const Dravo::VariableScriptRecord*>(database_.FindRecordById(2));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->RowCount(), 0);
    const auto* cut = static_cast<const Dravo::VariableScriptRecord*>(database_.FindRecordById(3));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->RowCount(), 0) << "a table larger than the image is refused";
}

TEST(DravoCurve, MoreThanEightPointsMoveToTheHeap)
{
    GuardedVorAllocator allocator;
    // The guarded allocator counts live blocks, so the checks below see the curve's heap
    // allocations; the previous allocator is restored at the end.
    VorAllocator* previous = SetAnimAllocator(&allocator);
    {
        Dravo::Curve curve;
        EXPECT_EQ(curve.Capacity(), Dravo::Curve::kInlinePoints);
        // 12 points exceed the inline storage, so the points move into one heap block.
        ASSERT_TRUE(curve.SetCapacity(12));
        EXPECT_EQ(allocator.Live(), 1);
        for (int i = 0; i < 12; ++i) curve.SetPoint(i, 0.5f * static_cast<float>(i), 1.0f);
        curve.SetPoint(12, 9.0f, 9.0f);
        EXPECT_EQ(curve.Count(), 12) << "a point beyond the capacity is ignored";
        // Points at 0.5 i are 0.5 apart, so each inverse span is 1 / 0.5 = 2.
        EXPECT_FLOAT_EQ(curve.GetPoint(10).inverseSpan, 2.0f);
        // Point 1 moves to 0.001, so the span from point 0 is 0.001, whose square 0.000001 is
        // below 0.0001, and its inverse span becomes 0 instead of 1000.
        curve.SetPoint(1, 0.001f, 0.0f);
        EXPECT_EQ(curve.GetPoint(0).inverseSpan, 0.0f) << "a span whose square is below 0.0001";
        // Shrinking to 4 fits the inline storage: the points are dropped and the heap block is
        // freed.
        ASSERT_TRUE(curve.SetCapacity(4));
        EXPECT_EQ(curve.Count(), 0);
        EXPECT_EQ(allocator.Live(), 0);
        // Allocates again; the curve's destructor must free it for the Live count after the block
        // to be 0.
        ASSERT_TRUE(curve.SetCapacity(20));
    }
    EXPECT_EQ(allocator.Live(), 0);
    SetAnimAllocator(previous);
}
