// Condition trees: the operator table case by case, evaluation against rows
// (with the missing row of a left join), resolving with its mirrored
// constants, unsigned comparisons and dropped always-true parts, moving where
// comparisons to their tables, the planner's searches, and the pool the
// resolved trees live in.
#include "DbTestSupport.h"

#include <climits>

using namespace DbTest;

namespace {

constexpr std::uint32_t kGoal = Code("GOAL");   // signed 8 bits
constexpr std::uint32_t kShot = Code("SHOT");   // unsigned 8 bits
constexpr std::uint32_t kName = Code("NAME");   // string of 8 bytes
constexpr std::uint32_t kIden = Code("IDEN");   // unsigned 16 bits, in TEAM too

using C = Conditions;

// Each test gets a PLAY table with signed, unsigned and string columns plus IDEN, and a TEAM table
// that shares IDEN and NAME, so conditions can name a column of either table. Both creations use
// ASSERT, so a failure ends SetUp before any test body runs.
class ConditionTest : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        // Column widths are in bits, so NAME's 64 is the 8-byte string named above it. The order
        // written here need not be the stored order: a later test relies on columns being numbered
        // by code.
        const auto players = Columns({Column(kDbColumnSigned, kGoal, 8), Column(kDbColumnUnsigned, kShot, 8),
                                      Column(kDbColumnString, kName, 64), Column(kDbColumnUnsigned, kIden, 16)});
        ASSERT_EQ(Q7DB_CreateTable(kDb, kPlay, players.data(), 16), kDbNone);
        const auto teams = Columns({Column(kDbColumnUnsigned, kIden, 16), Column(kDbColumnString, kName, 64)});
        ASSERT_EQ(Q7DB_CreateTable(kDb, kTeam, teams.data(), 4), kDbNone);
    }

    // goals is cast to unsigned because Set takes 32 raw bits. For example, -4 is stored as
    // 0xFFFFFFFC, and the signed GOAL column reads it back as -4. The ASSERT inside a void helper
    // returns only from the helper, not from the calling test.
    static void AddPlayer(std::int32_t goals, std::uint32_t shots, const char* name, std::uint32_t team = 0)
    {
        ASSERT_EQ(Insert(kPlay, Bindings()
                                    .Set(kGoal, static_cast<std::uint32_t>(goals))
                                    .Set(kShot, shots)
                                    .Text(kName, name)
                                    .Set(kIden, team)),
                  kDbNone);
    }

    // Resolves against PLAY and evaluates on its row 0, or on the missing row.
    static Q7DB_Operand Evaluate(const Q7DB_ConditionNode* node, bool missingRow = false)
    {
        // With a single table given, a column named without a table code is looked up in PLAY. A
        // column naming TEAM fails to resolve here.
        const Q7DB_Table* tables[1] = {Table(kPlay)};
        Q7DB_ConditionNode* resolved = nullptr;
        // Resolving builds a separate tree and leaves node untouched. That tree is freed right
        // after the one evaluation, while node stays with the Conditions object.
        EXPECT_EQ(Q7DB_ResolveCondition(node, tables, 1, &resolved), kDbNone);
        // Row 0 is the first player added, so each test adds at least one row before evaluating. A
        // null row address stands for the missing row of a left join.
        const std::uint8_t* rows[1] = {missingRow ? nullptr : Q7DB_RowAddress(tables[0], 0)};
        Q7DB_Operand result;
        // The result comes back by value. value holds raw 32 bits and kind says how to read them,
        // which is why floats are checked through FloatBits.
        Q7DB_Evaluate(resolved, tables, rows, &result);
        Q7DB_FreeCondition(resolved);
        return result;
    }

    // On success the caller owns *resolved and must free it. It can also come back null when the
    // whole condition is always true, as two tests show.
    static std::int32_t Resolve(const Q7DB_ConditionNode* node, Q7DB_ConditionNode** resolved)
    {
        const Q7DB_Table* tables[1] = {Table(kPlay)};
        return Q7DB_ResolveCondition(node, tables, 1, resolved);
    }

    // Nodes built through c are only read by resolving, copying and searching. The tests free only
    // resolved trees and copies.
    Conditions c;
};

} // namespace

TEST_F(ConditionTest, OperatorTable)
{
    // Every case uses constants only, but Evaluate still takes the address of row 0, so one row
    // must exist.
    AddPlayer(0, 0, "");
    // Byte operands compare only the shorter length. Here {1,2,3} equals {1,2} because their first
    // two bytes match.
    const std::uint8_t abc[] = {1, 2, 3};
    const std::uint8_t ab[] = {1, 2};
    // what labels a failing case in the output. type and value are the expected kind and raw bits
    // of the result.
    const struct {
        const char* what;
        std::uint32_t op;
        Q7DB_Operand left, right;
        std::uint32_t type;
        std::uint32_t value;
    } cases[] = {
        {"float = compares bit patterns", kDbOpEqual, C::Flt(0.0f), C::Flt(-0.0f), 3, 0},
        {"float != compares bit patterns", kDbOpNotEqual, C::Flt(0.0f), C::Flt(-0.0f), 3, 1},
        {"float < compares values", kDbOpLess, C::Flt(-1.0f), C::Flt(2.0f), 3, 1},
        {"float <= of equal values", kDbOpLessEqual, C::Flt(0.0f), C::Flt(-0.0f), 3, 1},
        {"signed <", kDbOpLess, C::Int(-5), C::Int(3), 3, 1},
        {"unsigned <", kDbOpLess, C::Uns(0xFFFFFFFB), C::Uns(3), 3, 0},
        {"signed >=", kDbOpGreaterEqual, C::Int(3), C::Int(3), 3, 1},
        {"string <", kDbOpLess, C::Str("abc"), C::Str("abd"), 3, 1},
        {"string = stops at the zero", kDbOpEqual, C::Str("abc"), C::Str("abc"), 3, 1},
        {"string > as unsigned characters", kDbOpGreater, C::Str("\xE9"), C::Str("z"), 3, 1},
        {"bytes compare the shorter length", kDbOpEqual, C::Bytes(abc, 3), C::Bytes(ab, 2), 3, 1},
        {"copy of the left", kDbOpCopy, C::Int(-7), C::Int(1), 2, static_cast<std::uint32_t>(-7)},
        {"signed + wraps", kDbOpAdd, C::Int(INT_MAX), C::Int(1), 2, 0x80000000},
        {"unsigned - wraps", kDbOpSubtract, C::Uns(1), C::Uns(2), 3, 0xFFFFFFFF},
        {"signed / truncates", kDbOpDivide, C::Int(-7), C::Int(2), 2, static_cast<std::uint32_t>(-3)},
        {"signed / 0", kDbOpDivide, C::Int(7), C::Int(0), 2, 0},
        {"unsigned / 0", kDbOpDivide, C::Uns(7), C::Uns(0), 3, 0},
        {"float / 0", kDbOpDivide, C::Flt(7.0f), C::Flt(0.0f), 4, FloatBits(0.0f)},
        {"smallest / -1 wraps", kDbOpDivide, C::Int(INT_MIN), C::Int(-1), 2, 0x80000000},
        {"signed *", kDbOpMultiply, C::Int(-6), C::Int(7), 2, static_cast<std::uint32_t>(-42)},
        {"per cent of", kDbOpPercentOf, C::Int(250), C::Int(10), 2, 25},
        {"float per cent of", kDbOpPercentOf, C::Flt(2.0f), C::Flt(50.0f), 4, FloatBits(2.0f * 50.0f * 0.01f)},
        {"signed minimum", kDbOpMinimum, C::Int(-3), C::Int(2), 2, static_cast<std::uint32_t>(-3)},
        {"unsigned maximum", kDbOpMaximum, C::Uns(0xFFFFFFFF), C::Uns(2), 3, 0xFFFFFFFF},
        {"float maximum", kDbOpMaximum, C::Flt(-1.5f), C::Flt(-2.5f), 4, FloatBits(-1.5f)},
        {"bitwise and", kDbOpBitAnd, C::Int(0xF0), C::Int(0x3C), 3, 0x30},
        {"bitwise or", kDbOpBitOr, C::Uns(0xF0), C::Uns(0x0F), 3, 0xFF},
        {"bitwise exclusive or", kDbOpBitXor, C::Uns(0xFF), C::Uns(0x0F), 3, 0xF0},
        {"bitwise not", kDbOpBitNot, C::Uns(0x0F), C::Uns(0), 3, 0xFFFFFFF0},
        {"float division of integers", kDbOpFloatDivide, C::Int(7), C::Int(2), 4, FloatBits(3.5f)},
        {"float division by 0", kDbOpFloatDivide, C::Uns(7), C::Uns(0), 4, FloatBits(0.0f)},
        {"round up", kDbOpRound, C::Flt(2.5f), C::Uns(0), 2, 3},
        {"round truncates after adding a half", kDbOpRound, C::Flt(-2.5f), C::Uns(0), 2, static_cast<std::uint32_t>(-2)},
        {"square root", kDbOpSquareRoot, C::Flt(9.0f), C::Uns(0), 4, FloatBits(3.0f)},
        {"percentage", kDbOpPercentage, C::Int(50), C::Int(200), 3, 25},
        {"percentage of 0", kDbOpPercentage, C::Int(5), C::Int(0), 3, 0},
        {"unsigned percentage of 0", kDbOpPercentage, C::Uns(5), C::Uns(0), 3, 0},
        {"float percentage", kDbOpPercentage, C::Flt(1.5f), C::Flt(3.0f), 3, 50},
        {"float percentage of 0", kDbOpPercentage, C::Flt(1.5f), C::Flt(0.0f), 3, 0},
        {"between is inclusive", kDbOpBetween, C::Int(5), C::Range(kDbOperandSignedRange, 1, 5), 3, 1},
        {"between below", kDbOpBetween, C::Int(-6), C::Range(kDbOperandSignedRange, static_cast<std::uint32_t>(-5), 5), 3, 0},
        {"not between", kDbOpNotBetween, C::Int(6), C::Range(kDbOperandSignedRange, 1, 5), 3, 1},
        {"unsigned between", kDbOpBetween, C::Uns(0xFFFFFFFF), C::Range(kDbOperandUnsignedRange, 1, 0xFFFFFFFF), 3, 1},
        {"float between unsigned bounds", kDbOpBetween, C::Flt(2.5f), C::Range(kDbOperandFloatRange, 2, 3), 3, 1},
        {"and", kDbOpAnd, C::Int(1), C::Int(0), 3, 0},
        {"or", kDbOpOr, C::Int(0), C::Uns(4), 3, 1},
        {"exclusive or", kDbOpXor, C::Int(1), C::Int(2), 3, 0},
        {"not", kDbOpNot, C::Int(0), C::Uns(0), 3, 1},
        {"and of strings: empty is false", kDbOpAnd, C::Str("a"), C::Str(""), 3, 0},
        {"not of an empty string", kDbOpNot, C::Str(""), C::Uns(0), 3, 1},
    };
    // Each case is resolved, evaluated and freed on its own. Worked values include: 0.0f and -0.0f
    // differ in their bits, so = gives 0, while <= compares values and gives 1. 0xFFFFFFFB read as
    // unsigned is not below 3. INT_MAX + 1 wraps to 0x80000000. -7 / 2 truncates toward zero to
    // -3. 250 per cent of 10 is 250*10/100 = 25. A percentage of 50 out of 200 is 50*100/200 = 25.
    // Rounding adds a half and truncates, so -2.5 + 0.5 gives -2. Every division by zero gives 0.
    for (const auto& e : cases) {
        const Q7DB_Operand result = Evaluate(c.Node(e.op, e.left, e.right));
        EXPECT_EQ(result.kind, e.type) << e.what;
        EXPECT_EQ(result.value, e.value) << e.what;
    }
}

TEST_F(ConditionTest, SubExpressionsConvertTheirResults)
{
    // Evaluate needs row 0 to exist even though every operand here is a constant.
    AddPlayer(0, 0, "");
    // Dividing the integers 7 and 2 as floats gives 3.5. Converting that to unsigned truncates it
    // to 3.
    Q7DB_ConditionNode* half = c.Node(kDbOpFloatDivide, C::Int(7), C::Int(2));  // 3.5
    // This evaluates to the signed value -3. The float conversion below turns it into the bit
    // pattern of -3.0f.
    Q7DB_ConditionNode* negative = c.Node(kDbOpAdd, C::Int(-3), C::Int(0));
    const Q7DB_Operand asInteger = Evaluate(c.Node(kDbOpCopy, c.Sub(half, kDbOperandExpressionUnsigned)));
    EXPECT_EQ(asInteger.kind, kDbOperandUnsigned);
    EXPECT_EQ(asInteger.value, 3u);
    const Q7DB_Operand asFloat = Evaluate(c.Node(kDbOpCopy, c.Sub(negative, kDbOperandExpressionFloat)));
    EXPECT_EQ(asFloat.kind, kDbOperandFloat);
    EXPECT_EQ(asFloat.value, FloatBits(-3.0f));
    // (7 / 2.0) * 2 as a float compares equal to 7.
    Q7DB_ConditionNode* twice = c.Node(kDbOpMultiply, c.Sub(half, kDbOperandExpressionFloat), C::Flt(2.0f));
    EXPECT_EQ(Evaluate(c.Node(kDbOpEqual, c.Sub(twice, kDbOperandExpressionFloat), C::Flt(7.0f))).value, 1u);
}

TEST_F(ConditionTest, ColumnsReadFromTheRowAndTheMissingRowReadsZeroAndEmpty)
{
    // The row holds GOAL -4, SHOT 200 and a seven-letter NAME. The checks with missingRow set
    // ignore this row entirely.
    AddPlayer(-4, 200, "Gretzky");
    EXPECT_EQ(Evaluate(c.Node(kDbOpEqual, C::Col(kGoal), C::Int(-4))).value, 1u);
    EXPECT_EQ(Evaluate(c.Node(kDbOpEqual, C::Col(kName), C::Str("Gretzky"))).value, 1u);
    // The two strings differ only in their last letter, and 'y' sorts before 'z', so < holds.
    EXPECT_EQ(Evaluate(c.Node(kDbOpLess, C::Col(kName), C::Str("Gretzkz"))).value, 1u);
    EXPECT_EQ(Evaluate(c.Node(kDbOpEqual, C::Col(kGoal), C::Int(0)), true).value, 1u);
    EXPECT_EQ(Evaluate(c.Node(kDbOpEqual, C::Col(kName), C::Str("")), true).value, 1u);
    // On the missing row NAME reads as the empty string. "" > "" is false, which confirms nothing
    // non-empty was read.
    EXPECT_EQ(Evaluate(c.Node(kDbOpGreater, C::Col(kName), C::Str("")), true).value, 0u);
}

TEST_F(ConditionTest, AConstantOnTheLeftIsMirroredToTheRight)
{
    // GOAL holds 3, 5 and 7. For example, 5 < GOAL matches only the row with 7, giving a count of
    // 1.
    for (std::int32_t goals : {3, 5, 7}) AddPlayer(goals, 0, "P");
    // 5 < GOAL behaves as GOAL > 5.
    Q7DB_ConditionNode* node = c.Node(kDbOpLess, C::Int(5), C::Col(kGoal));
    EXPECT_EQ(Count(kPlay, node), 1);
    Q7DB_ConditionNode* resolved = nullptr;
    ASSERT_EQ(Resolve(node, &resolved), kDbNone);
    // Resolving swaps the operands and turns < into >. The column ends up on the left and the
    // signed constant on the right.
    EXPECT_EQ(resolved->op, kDbOpGreater);
    EXPECT_EQ(resolved->left.kind, kDbOperandColumn);
    EXPECT_EQ(resolved->right.kind, kDbOperandSigned);
    Q7DB_FreeCondition(resolved);
    // 5 >= GOAL becomes GOAL <= 5, which matches 3 and 5 for a count of 2. = needs no turning, and
    // 7 = GOAL matches one row.
    EXPECT_EQ(Count(kPlay, c.Node(kDbOpGreaterEqual, C::Int(5), C::Col(kGoal))), 2);
    EXPECT_EQ(Count(kPlay, c.Node(kDbOpEqual, C::Int(7), C::Col(kGoal))), 1);
}

TEST_F(ConditionTest, UnsignedColumnsCompareSignedConstantsAsUnsigned)
{
    // SHOT holds 0, 10 and 255. Compared as unsigned, -1 becomes 0xFFFFFFFF.
    for (std::uint32_t shots : {0u, 10u, 255u}) AddPlayer(0, shots, "P");
    // -1 is the largest unsigned number, so every row is below it.
    EXPECT_EQ(Count(kPlay, c.Node(kDbOpLess, C::Col(kShot), C::Int(-1))), 3);
    EXPECT_EQ(Count(kPlay, c.Node(kDbOpGreater, C::Col(kShot), C::Int(-1))), 0);
    // A signed column keeps its sign.
    EXPECT_EQ(Count(kPlay, c.Node(kDbOpGreater, C::Col(kGoal), C::Int(-1))), 3);
    // An unsigned column >= 0 is always true: nothing is left of it.
    Q7DB_ConditionNode* resolved = c.Node(kDbOpAnd, C::Uns(9));
    ASSERT_EQ(Resolve(c.Node(kDbOpGreaterEqual, C::Col(kShot), C::Int(0)), &resolved), kDbNone);
    EXPECT_EQ(resolved, nullptr);
}

TEST_F(ConditionTest, SwitchedOffComparisonsAreTrueInAndChainsAndFalseInOrChains)
{
    // GOAL holds 1, 5, 5 and 9, so the comparison with 5 alone matches two rows.
    for (std::int32_t goals : {1, 5, 5, 9}) AddPlayer(goals, 0, "P");
    Q7DB_ConditionNode* five = c.Node(kDbOpEqual, C::Col(kGoal), C::Int(5));
    EXPECT_EQ(Count(kPlay, c.And(c.ConstantTrue(), five)), 2);
    EXPECT_EQ(Count(kPlay, c.And(five, c.ConstantTrue())), 2);
    EXPECT_EQ(Count(kPlay, c.And(c.ConstantTrue(), c.ConstantTrue())), 4);
    // The switched-off comparison used in or chains is built with the argument true. It drops out,
    // leaving only the comparison with 5.
    EXPECT_EQ(Count(kPlay, c.Or(c.ConstantTrue(true), five)), 2);
    EXPECT_EQ(Count(kPlay, c.Or(five, c.ConstantTrue(true))), 2);
    // The and-node and the switched-off side are gone; the comparison stays.
    Q7DB_ConditionNode* resolved = nullptr;
    ASSERT_EQ(Resolve(c.And(c.ConstantTrue(), five), &resolved), kDbNone);
    ASSERT_NE(resolved, nullptr);
    EXPECT_EQ(resolved->op, kDbOpEqual);
    Q7DB_FreeCondition(resolved);
    // An or with a side that is always true is true.
    ASSERT_EQ(Resolve(c.Or(c.Node(kDbOpGreaterEqual, C::Col(kShot), C::Uns(0)), five), &resolved), kDbNone);
    EXPECT_EQ(resolved, nullptr);
    // and binds to the right: a and b or c is a and (b or c).
    Q7DB_ConditionNode* one = c.Node(kDbOpEqual, C::Col(kGoal), C::Int(1));
    Q7DB_ConditionNode* nine = c.Node(kDbOpEqual, C::Col(kGoal), C::Int(9));
    // With goals 1, 5, 5 and 9: goal 1 together with (5 or 9) matches no row. Goal 1, or (5
    // together with 9), matches the single row with 1.
    EXPECT_EQ(Count(kPlay, c.And(one, c.Or(five, nine))), 0);
    EXPECT_EQ(Count(kPlay, c.Or(one, c.And(five, nine))), 1);
}

TEST_F(ConditionTest, ResolvingRefusesWhatCannotBeEvaluated)
{
    const struct {
        const char* what;
        Q7DB_ConditionNode* node;
        std::int32_t result;
    } cases[] = {
        {"a table not in the statement", c.Node(kDbOpEqual, C::Col(kGoal, kTeam), C::Int(1)), kDbTableDoesNotExist},
        {"an unknown column code", c.Node(kDbOpEqual, C::Col(Code("XXXX")), C::Int(1)), kDbColumnDoesNotExist},
        {"a column index past the last", c.Node(kDbOpEqual, C::Col(4), C::Int(1)), kDbColumnDoesNotExist},
        {"+ on a string column", c.Node(kDbOpAdd, C::Col(kName), C::Int(1)), kDbInvalidExpr},
        {"rounding an integer", c.Node(kDbOpRound, C::Int(1)), kDbInvalidExpr},
        {"an operator past the table", c.Node(28, C::Int(1), C::Int(1)), kDbInvalidExpr},
        {"a range on the left", c.Node(kDbOpEqual, C::Range(kDbOperandSignedRange, 1, 2), C::Int(1)), kDbInvalidExpr},
        {"deep inside an and", c.And(c.Node(kDbOpEqual, C::Col(kGoal), C::Int(1)), c.Node(kDbOpSquareRoot, C::Col(kGoal))),
         kDbInvalidExpr},
    };
    // Every refused tree must leave resolved null, even when the error lies deep in the right
    // branch after the left branch resolved cleanly. The caller therefore never has a partial tree
    // to free.
    for (const auto& e : cases) {
        Q7DB_ConditionNode* resolved = nullptr;
        EXPECT_EQ(Resolve(e.node, &resolved), e.result) << e.what;
        EXPECT_EQ(resolved, nullptr) << e.what;
    }
    // Column 1 of PLAY by index is the one with the second lowest code.
    Q7DB_ConditionNode* resolved = nullptr;
    // A column given by index together with a table resolves to that index. left.value is 1 here,
    // not a code.
    ASSERT_EQ(Resolve(c.Node(kDbOpEqual, C::Col(1, kPlay), C::Int(1)), &resolved), kDbNone);
    EXPECT_EQ(resolved->left.value, 1u);
    Q7DB_FreeCondition(resolved);
}

TEST_F(ConditionTest, TreesLiveInTheExpressionPoolAndGoBackToIt)
{
    // Ten nodes and no growth.
    Q7DB_Close();
    Q7DB_Config config;
    Q7DB_GetDefaultConfig(&config);
    config.expressionCount = 10;
    config.expressionGrowth = 0;
    ASSERT_EQ(Q7DB_Open(&config), kDbNone);
    ASSERT_EQ(Q7DB_AttachDatabase(kDb, 0), kDbNone);
    const auto columns = Columns({Column(kDbColumnString, kName, 64)});
    ASSERT_EQ(Q7DB_CreateTable(kDb, kPlay, columns.data(), 4), kDbNone);
    Q7DB_ConditionNode* chain = c.Node(kDbOpEqual, C::Col(kName), C::Str("a"));
    // Each pass adds an and node and a comparison node to the one comparison already there: 1 +
    // 4*2 = 9 nodes. The result is left-nested, with the comparison against "a" deepest on the
    // left.
    for (int i = 0; i < 4; ++i) chain = c.And(chain, c.Node(kDbOpEqual, C::Col(kName), C::Str("b")));
    // Nine nodes fit; a tenth and an eleventh do not.
    for (int round = 0; round < 3; ++round) {
        Q7DB_ConditionNode* resolved = nullptr;
        ASSERT_EQ(Resolve(chain, &resolved), kDbNone);
        Q7DB_ConditionNode* copy = nullptr;
        EXPECT_EQ(Q7DB_CopyCondition(c.And(chain, chain), &copy), kDbNoMemory);
        EXPECT_EQ(copy, nullptr);
        Q7DB_FreeCondition(resolved);
    }
    // A copy owns its strings.
    Q7DB_ConditionNode* copy = nullptr;
    // With the resolved tree freed, the whole pool is free again, so this nine-node copy fits.
    ASSERT_EQ(Q7DB_CopyCondition(chain, &copy), kDbNone);
    const Q7DB_ConditionNode* first = copy->left.node;
    while (first->op == kDbOpAnd) first = first->left.node;
    // The chain of four left links reaches the original comparison against "a". Its string pointer
    // differs from the one in the copy, while the text is the same.
    EXPECT_NE(first->right.data, chain->left.node->left.node->left.node->left.node->right.data);
    EXPECT_STREQ(static_cast<const char*>(first->right.data), "a");
    // The length of 2 counts the terminating zero of "a".
    EXPECT_EQ(first->right.length, 2u);
    EXPECT_EQ(first->left.value, kName);  // not resolved
    Q7DB_FreeCondition(copy);
}

TEST_F(ConditionTest, WhereComparisonsWithConstantsMoveToTheirTables)
{
    // A column's table is later identified by its position in this array: 0 for PLAY and 1 for
    // TEAM.
    const Q7DB_Table* tables[2] = {Table(kPlay), Table(kTeam)};
    // The where has four parts. GOAL = 1 touches only PLAY. 3 < TEAM.IDEN touches only TEAM. The
    // IDEN comparison links both tables. The or on SHOT stays in remaining despite naming only
    // PLAY.
    Q7DB_ConditionNode* where =
        c.And(c.Node(kDbOpEqual, C::Col(kGoal), C::Int(1)),
              c.And(c.Node(kDbOpLess, C::Int(3), C::Col(kIden, kTeam)),
                    c.And(c.Node(kDbOpEqual, C::Col(kIden, kPlay), C::Col(kIden, kTeam)),
                          c.Or(c.Node(kDbOpEqual, C::Col(kShot), C::Int(1)), c.Node(kDbOpEqual, C::Col(kShot), C::Int(2))))));
    Q7DB_ConditionNode* remaining = nullptr;
    Q7DB_ConditionNode* perTable[2] = {nullptr, nullptr};
    Q7DB_ConditionNode* join = nullptr;
    Q7DB_ConditionNode* joinSource = c.Node(kDbOpEqual, C::Col(kName, kTeam), C::Str("Leafs"));
    ASSERT_EQ(Q7DB_ResolveCondition(joinSource, tables, 2, &join), kDbNone);
    // A condition already in perTable is kept. Moved comparisons are and-ed to its right, with the
    // existing node on the left as the same pointer.
    perTable[1] = join;
    ASSERT_EQ(Q7DB_ResolveWhere(where, tables, 2, &remaining, perTable), kDbNone);
    // PLAY takes GOAL = 1; TEAM keeps its own and takes IDEN > 3.
    ASSERT_NE(perTable[0], nullptr);
    EXPECT_EQ(perTable[0]->op, kDbOpEqual);
    // left.high holds the table position of the column on the left: 0 here for PLAY.
    EXPECT_EQ(perTable[0]->left.high, 0u);
    ASSERT_NE(perTable[1], nullptr);
    ASSERT_EQ(perTable[1]->op, kDbOpAnd);
    EXPECT_EQ(perTable[1]->left.node, join);
    EXPECT_EQ(perTable[1]->right.node->op, kDbOpGreater);
    // 3 < IDEN was mirrored into IDEN > 3, and its column is marked as table 1.
    EXPECT_EQ(perTable[1]->right.node->left.high, 1u);
    // The comparison of two columns and the or stay.
    ASSERT_NE(remaining, nullptr);
    ASSERT_EQ(remaining->op, kDbOpAnd);
    EXPECT_EQ(remaining->left.node->right.kind, kDbOperandColumn);
    EXPECT_EQ(remaining->right.node->op, kDbOpOr);
    // Planning searches: the join comparison turned toward each table.
    Q7DB_ConditionNode* forPlay = Q7DB_FindJoinCondition(remaining, 0);
    ASSERT_NE(forPlay, nullptr);
    EXPECT_EQ(forPlay->left.high, 0u);
    Q7DB_ConditionNode* forTeam = Q7DB_FindJoinCondition(remaining, 1);
    ASSERT_EQ(forTeam, forPlay);
    EXPECT_EQ(forTeam->left.high, 1u);
    EXPECT_EQ(forTeam->right.high, 0u);
    // SHOT is still used by the or in remaining. GOAL moved into perTable[0], so remaining no
    // longer uses it.
    EXPECT_TRUE(Q7DB_UsesColumn(remaining, 0, static_cast<std::uint32_t>(Q7DB_FindColumn(tables[0], kShot))));
    EXPECT_FALSE(Q7DB_UsesColumn(remaining, 0, static_cast<std::uint32_t>(Q7DB_FindColumn(tables[0], kGoal))));
    // join is not freed on its own because it now sits under perTable[1].
    for (Q7DB_ConditionNode* node : {remaining, perTable[0], perTable[1]}) Q7DB_FreeCondition(node);
}

TEST_F(ConditionTest, OneTableTakesTheWholeWhere)
{
    const Q7DB_Table* tables[1] = {Table(kPlay)};
    Q7DB_ConditionNode* remaining = nullptr;
    Q7DB_ConditionNode* perTable[1] = {nullptr};
    // With a single table, even an or goes whole to that table and nothing remains.
    ASSERT_EQ(Q7DB_ResolveWhere(c.Or(c.Node(kDbOpEqual, C::Col(kGoal), C::Int(1)), c.Node(kDbOpEqual, C::Col(kShot), C::Int(1))),
                                tables, 1, &remaining, perTable),
              kDbNone);
    EXPECT_EQ(remaining, nullptr);
    ASSERT_NE(perTable[0], nullptr);
    EXPECT_EQ(perTable[0]->op, kDbOpOr);
    Q7DB_FreeCondition(perTable[0]);
}

TEST_F(ConditionTest, IndexConditionSearchWalksOnlyAndNodes)
{
    // The searches take a column index, so the code is turned into an index first.
    const std::uint32_t goal = static_cast<std::uint32_t>(Q7DB_FindColumn(Table(kPlay), kGoal));
    Q7DB_ConditionNode* notEqual = c.Node(kDbOpNotEqual, C::Col(kGoal), C::Int(3));
    Q7DB_ConditionNode* between = c.Node(kDbOpBetween, C::Col(kGoal), C::Range(kDbOperandSignedRange, 1, 2));
    Q7DB_ConditionNode* other = c.Node(kDbOpLess, C::Col(kShot), C::Int(4));
    Q7DB_ConditionNode* seekable = c.Node(kDbOpGreaterEqual, C::Col(kGoal), C::Int(2));
    const struct {
        const char* what;
        Q7DB_ConditionNode* where;
        bool found;
    } cases[] = {
        {"behind != and between", c.And(notEqual, c.And(between, c.And(other, seekable))), true},
        {"under an or", c.Or(seekable, other), false},
        {"only != and between", c.And(notEqual, between), false},
        {"on another column", other, false},
    };
    for (const auto& e : cases) {
        Q7DB_ConditionNode* resolved = nullptr;
        ASSERT_EQ(Resolve(e.where, &resolved), kDbNone) << e.what;
        const Q7DB_ConditionNode* found = Q7DB_FindIndexCondition(resolved, goal);
        EXPECT_EQ(found != nullptr, e.found) << e.what;
        if (found) {
            EXPECT_EQ(found->op, kDbOpGreaterEqual) << e.what;
        }
        // The same comparison resolved alone is found in the tree.
        Q7DB_ConditionNode* alone = nullptr;
        // alone is a separate allocation, so HasComparison must match by content. The case under
        // an or expects false even though the same comparison sits there, so that search also
        // follows and nodes only.
        ASSERT_EQ(Resolve(seekable, &alone), kDbNone);
        EXPECT_EQ(Q7DB_HasComparison(resolved, alone), e.found) << e.what;
        Q7DB_FreeCondition(alone);
        Q7DB_FreeCondition(resolved);
    }
}
