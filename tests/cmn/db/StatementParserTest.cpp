// The statement parser: what each statement form records in its context,
// how placeholders take their arguments, the condition trees with their
// switched-off comparisons, and the statements it refuses.
#include "cmn/db/StatementParser.h"

#include "cmn/db/StatementPools.h"
#include "DbTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdarg>
#include <string>

namespace {

using DbTest::kTeam;               // 'MAET'
using DbTest::kPlay;               // 'YALP'
// The code a quoted 'TSOR' is recorded as, both as a joined table and as a select-into target, in
// the checks below.
constexpr std::uint32_t kParsedRost = DbTest::Code("ROST"); // 'TSOR'
// Column codes that the quoted names 'AAAA' and 'BBBB' parse to, as the binding, order and
// condition checks compare them.
constexpr std::uint32_t kColA = DbTest::Code("AAAA");
constexpr std::uint32_t kColB = DbTest::Code("BBBB");

// Work pools of the given sizes over local arrays, and one parse at a time.
class StatementParser : public testing::Test {
protected:
    // Default sizes are 8 bindings, 16 formats, 8 tables and 40 condition nodes, each well inside
    // its backing array of 64, 64, 16 and 64 entries; the exhaustion test lowers them with
    // SetPools.
    void SetUp() override { SetPools(8, 16, 8, 40); }
    // The global pools point into this fixture's arrays, which are destroyed with the fixture, so
    // they are emptied before anything else can reach them.
    void TearDown() override { g_statementPools = {}; }

    // Points each global pool at its fixture array with the given capacity and nothing used; a
    // capacity must not exceed the length of its array.
    void SetPools(std::uint32_t bindings, std::uint32_t formats, std::uint32_t tables, std::uint32_t conditions)
    {
        // Zeroes the whole pool set first, so any member not assigned below starts empty.
        g_statementPools = {};
        g_statementPools.bindings = {bindings_, bindings, 0};
        g_statementPools.formats = {formats_, formats, 0};
        g_statementPools.tables = {tables_, tables, 0};
        g_statementPools.conditions = {conditions_, conditions, 0};
    }

    // Takes the arguments that the placeholders in the text consume, in order. Every call here
    // passes one value more than its placeholders take, 0xDEADDEAD. The result is 0 on success,
    // kDbInvalidExpr for refused text and kDbNoMemory when a pool runs out.
    std::int32_t Parse(const char* text, ...)
    {
        // Each parse starts with all four pools empty, so several parses in one test do not add up
        // and run out.
        for (std::uint32_t* used : {&g_statementPools.bindings.used, &g_statementPools.formats.used,
                                    &g_statementPools.tables.used, &g_statementPools.conditions.used})
            *used = 0;
        std::va_list args;
        va_start(args, text);
        // A fresh context keeps fields from the previous parse out of this one; target is set
        // afterwards to kDbEndOfList, which reads as no target unless a select-into names one.
        context_ = {};
        // The context holds the address of this local va_list, which is valid only inside this
        // call; it is cleared before va_end so nothing keeps it.
        context_.arguments = &args;
        context_.target = kDbEndOfList;
        // The lexer must be started on the text before the statement is parsed from it.
        Q7DB_LexStart(context_.lexer, text);
        // The context keeps what was parsed after this returns, and the tests read it from
        // context_.
        const std::int32_t result = Q7DB_ParseStatement(context_);
        context_.arguments = nullptr;
        va_end(args);
        return result;
    }

    Q7DB_StatementContext context_{};
    // Backing storage lent to g_statementPools; the capacities set in SetPools decide how much of
    // it a parse may take.
    Q7DB_Binding bindings_[64]{};
    Q7DB_Format formats_[64]{};
    Q7DB_TableEntry tables_[16]{};
    Q7DB_ConditionNode conditions_[64]{};
};

} // namespace

TEST_F(StatementParser, SelectListBindsColumnsWithTheirFormats)
{
    std::int32_t number = 0;
    char name[16] = {};
    // The first two placeholders take addresses, &number for %d2 and name for %s; the %d4 in the
    // condition takes the value 7 itself.
    ASSERT_EQ(Parse("select 'AAAA' into %d2 and 'MAET'.'BBBB' into %s and 'AAAA' from 'MAET' where 'AAAA' = %d4",
                    &number, name, 7, 0xDEADDEAD),
              0);
    EXPECT_EQ(context_.command, kTokenSelect);
    EXPECT_EQ(context_.kind, kStatementPlain);
    ASSERT_EQ(context_.bindingCount, 3u);
    EXPECT_EQ(context_.bindings[0].table, kTeam);
    EXPECT_EQ(context_.bindings[0].column, kColA);
    EXPECT_EQ(context_.formats[0].variable, &number);
    EXPECT_EQ(context_.formats[0].type, kFormatSigned);
    // The digit in %d2 counts bytes, so the format records a width of 2 × 8 = 16 bits.
    EXPECT_EQ(context_.formats[0].width, 16);
    // A string goes straight into the caller's buffer.
    EXPECT_EQ(context_.bindings[1].data, name);
    EXPECT_EQ(context_.formats[1].type, kFormatString);
    // The third item has no into clause, so it gets a format with no variable.
    EXPECT_EQ(context_.formats[2].variable, nullptr);
    // Three items fill bindings 0 to 2, and the entry after them marks the end of the list.
    EXPECT_EQ(context_.bindings[3].column, kDbEndOfList); // the list's end
    ASSERT_EQ(context_.tableCount, 1u);
    EXPECT_EQ(context_.tables[0].table, kTeam);
    EXPECT_EQ(context_.tables[0].kind, kDbJoinFirst);
    // One table, so tables[1] already holds the end mark.
    EXPECT_EQ(context_.tables[1].table, kDbEndOfList);
    ASSERT_NE(context_.where, nullptr);
    EXPECT_EQ(context_.where->op, kDbOpEqual);
    EXPECT_EQ(context_.where->left.kind, kDbOperandColumn);
    EXPECT_EQ(context_.where->left.value, kColA);
    EXPECT_EQ(context_.where->left.high, kTeam); // filled in with the first table
    EXPECT_EQ(context_.where->right.kind, kDbOperandSigned);
    EXPECT_EQ(context_.where->right.value, 7u);
}

TEST_F(StatementParser, QuotedNameAndR4NameTheSameTable)
{
    // %r4 takes the table code as an int, which records the same table as the quoted name.
    ASSERT_EQ(Parse("delete from %r4", static_cast<int>(kTeam), 0xDEADDEAD), 0);
    EXPECT_EQ(context_.tables[0].table, kTeam);
    ASSERT_EQ(Parse("delete from 'MAET'", 0xDEADDEAD), 0);
    EXPECT_EQ(context_.tables[0].table, kTeam);
    // The leading use %r4 takes 12 as the database before the statement itself is parsed.
    ASSERT_EQ(Parse("use %r4 delete from 'MAET'", 12, 0xDEADDEAD), 0);
    EXPECT_EQ(context_.database, 12);
}

TEST_F(StatementParser, ValuePlaceholdersTakeTheirWidthAndSignedness)
{
    struct ValueCase {
        const char* text;
        std::uint32_t kind;
        std::uint32_t value;
    };
    const ValueCase cases[] = {
        {"delete from 'MAET' where 'AAAA' = %d1", kDbOperandSigned, 0xFFFFFFFFu},
        {"delete from 'MAET' where 'AAAA' = %d2", kDbOperandSigned, 0xFFFFFFFFu},
        {"delete from 'MAET' where 'AAAA' = %u1", kDbOperandUnsigned, 0xFFu},
        {"delete from 'MAET' where 'AAAA' = %u2", kDbOperandUnsigned, 0xFFFFu},
        {"delete from 'MAET' where 'AAAA' = %u4", kDbOperandUnsigned, 0xFFFFFFFFu},
    };
    for (const ValueCase& c : cases) {
        // Each case passes -1. The signed forms %d1 and %d2 extend its sign to 0xFFFFFFFF. The
        // unsigned forms keep only their width: %u1 gives 0xFF, %u2 0xFFFF and %u4 all 32 bits.
        ASSERT_EQ(Parse(c.text, -1, 0xDEADDEAD), 0) << c.text;
        EXPECT_EQ(context_.where->right.kind, c.kind) << c.text;
        EXPECT_EQ(context_.where->right.value, c.value) << c.text;
    }
    // A variadic float arrives as a double, so %f8 takes 0.75; it is stored as the bits of a
    // float, just like the literal 2.5f.
    ASSERT_EQ(Parse("delete from 'MAET' where 'AAAA' > %f8 and 'BBBB' < 2.5f", 0.75, 0xDEADDEAD), 0);
    const Q7DB_ConditionNode* left = context_.where->left.node;
    const Q7DB_ConditionNode* right = context_.where->right.node;
    EXPECT_EQ(left->right.kind, kDbOperandFloat);
    EXPECT_EQ(left->right.value, DbTest::FloatBits(0.75f));
    EXPECT_EQ(right->right.value, DbTest::FloatBits(2.5f));

    // A bracketed word is a text literal, and %s takes text from the arguments; both leave a
    // pointer to characters in the operand.
    ASSERT_EQ(Parse("delete from 'MAET' where 'AAAA' = [Oilers] or 'BBBB' = %s", "Kings", 0xDEADDEAD), 0);
    EXPECT_STREQ(static_cast<const char*>(context_.where->left.node->right.data), "Oilers");
    EXPECT_STREQ(static_cast<const char*>(context_.where->right.node->right.data), "Kings");
}

TEST_F(StatementParser, AndAndOrAssociateToTheRight)
{
    // a and b or c is a and (b or c).
    ASSERT_EQ(Parse("delete from 'MAET' where 'AAAA' = 1 and 'AAAA' = 2 or 'AAAA' = 3", 0xDEADDEAD), 0);
    // The root is the and, with the first comparison on its left and the or of the other two on
    // its right.
    const Q7DB_ConditionNode* root = context_.where;
    EXPECT_EQ(root->op, kDbOpAnd);
    EXPECT_EQ(root->left.node->right.value, 1u);
    const Q7DB_ConditionNode* rest = root->right.node;
    EXPECT_EQ(rest->op, kDbOpOr);
    EXPECT_EQ(rest->left.node->right.value, 2u);
    EXPECT_EQ(rest->right.node->right.value, 3u);

    // Parentheses group as written.
    ASSERT_EQ(Parse("delete from 'MAET' where ('AAAA' = 1 or 'AAAA' = 2) and 'AAAA' = 3", 0xDEADDEAD), 0);
    EXPECT_EQ(context_.where->op, kDbOpAnd);
    EXPECT_EQ(context_.where->left.node->op, kDbOpOr);
}

TEST_F(StatementParser, SwitchedOffComparisonsAreTrueBesideAndFalseBesideOr)
{
    const int off = -1;
    // The column placeholder takes -1, which switches that comparison off. Its %d4 still takes the
    // 5, so the second comparison gets the 9. Beside and, the comparison becomes a copy node
    // holding unsigned 1, which leaves the and to depend on the other side only.
    ASSERT_EQ(Parse("delete from 'MAET' where %r4 = %d4 and 'BBBB' = %d4", off, 5, 9, 0xDEADDEAD), 0);
    const Q7DB_ConditionNode* first = context_.where->left.node;
    EXPECT_EQ(first->op, kDbOpCopy);
    EXPECT_EQ(first->left.kind, kDbOperandUnsigned);
    EXPECT_EQ(first->left.value, 1u);
    EXPECT_EQ(context_.where->right.node->right.value, 9u); // the arguments stay in step

    // Beside or, a switched-off comparison becomes 0, so it cannot make the or true; the qualified
    // form 'MAET'.%r4 is switched off in the same way.
    ASSERT_EQ(Parse("delete from 'MAET' where 'BBBB' = 2 or 'MAET'.%r4 = %d4", off, 5, 0xDEADDEAD), 0);
    EXPECT_EQ(context_.where->right.node->op, kDbOpCopy);
    EXPECT_EQ(context_.where->right.node->left.value, 0u);

    // A word is a column named -1 as well.
    ASSERT_EQ(Parse("delete from 'MAET' where 3 < anything", 0xDEADDEAD), 0);
    // With no and or or around it, the switched-off comparison also becomes a copy of 1.
    EXPECT_EQ(context_.where->op, kDbOpCopy);
    EXPECT_EQ(context_.where->left.value, 1u);
}

TEST_F(StatementParser, JoinsRecordTheirTablesKindsAndConditions)
{
    // The select item names its table, and its %d4 takes a null variable; the unqualified 'AAAA'
    // in the first on clause belongs to the first table.
    ASSERT_EQ(Parse("select 'PLAY'.'AAAA' into %d4 from 'MAET' inner join 'TSOR' on 'TSOR'.'BBBB' = 'AAAA' "
                    "left outer join 'YALP' on 'YALP'.'AAAA' = 'TSOR'.'AAAA' where 'BBBB' != 0",
                    nullptr, 0xDEADDEAD),
              0);
    ASSERT_EQ(context_.tableCount, 3u);
    EXPECT_EQ(context_.tables[0].table, kTeam);
    EXPECT_EQ(context_.tables[1].table, kParsedRost);
    EXPECT_EQ(context_.tables[1].kind, kDbJoinInner);
    EXPECT_EQ(context_.tables[1].condition->right.high, kTeam); // 'AAAA' alone is a column of the first table
    EXPECT_EQ(context_.tables[2].table, kPlay);
    EXPECT_EQ(context_.tables[2].kind, kDbJoinLeft);
    // A qualified column records its own table in high.
    EXPECT_EQ(context_.tables[2].condition->left.high, kPlay);
    EXPECT_EQ(context_.where->op, kDbOpNotEqual);
}

TEST_F(StatementParser, StatementFormsRecordTheirKinds)
{
    Q7DB_CursorRecord record{};
    std::int32_t value = 0;
    struct FormCase {
        std::int32_t result;
        std::int32_t command;
        Q7DB_StatementKind kind;
    };
    // Captures command and kind right after each parse, because the next Parse resets the context;
    // braced initializers are evaluated in order, so each capture follows its own parse.
    auto recorded = [&](std::int32_t result) { return FormCase{result, context_.command, context_.kind}; };
    const struct {
        FormCase parsed;
        std::int32_t command;
        Q7DB_StatementKind kind;
    } cases[] = {
        {recorded(Parse("select count(*) into %d2 and max('AAAA') into %d4 from 'MAET'", &value, &value, 0xDEADDEAD)),
         kTokenSelect, kStatementAggregate},
        {recorded(Parse("select into 'TSOR' * from 'MAET' order by 'AAAA' desc", 0xDEADDEAD)), kTokenSelect,
         kStatementSelectInto},
        {recorded(Parse("insert into 'MAET' set 'AAAA' = %d4 and 'BBBB' = [x]", 1, 0xDEADDEAD)), kTokenInsert,
         kStatementPlain},
        {recorded(Parse("insert into 'TSOR' * select * from 'MAET' where 'AAAA' = 1", 0xDEADDEAD)), kTokenInsert,
         kStatementInsertRows},
        {recorded(Parse("insert into 'TSOR' 'AAAA' and 'BBBB' select * from 'MAET'", 0xDEADDEAD)), kTokenInsert,
         kStatementInsertColumns},
        {recorded(Parse("update 'MAET' set 'AAAA' = %d4 where 'BBBB' = 2", 1, 0xDEADDEAD)), kTokenUpdate,
         kStatementPlain},
        {recorded(Parse("declare %c cursor for select * from 'MAET' order by 'AAAA'", &record, 0xDEADDEAD)),
         kTokenDeclare, kStatementCursor},
        {recorded(Parse("declare %c fastcursor for select 'AAAA' into %d4 from 'MAET'", &record, &value, 0xDEADDEAD)),
         kTokenDeclare, kStatementFastCursor},
        {recorded(Parse("declare %c cursor for select into 'TSOR' 'AAAA' from 'MAET'", &record, 0xDEADDEAD)),
         kTokenDeclare, kStatementCursorSelectInto},
        {recorded(Parse("create %i unique index on 'MAET' order by 'AAAA' desc and 'BBBB'", 3, 0xDEADDEAD)),
         kTokenCreate, kStatementIndex},
        {recorded(Parse("fetch from %c 'AAAA' into %d4", &record, &value, 0xDEADDEAD)), kTokenFetch,
         kStatementFetch},
        {recorded(Parse("fetch from %c", &record, 0xDEADDEAD)), kTokenFetch, kStatementFetch},
    };
    // The command is streamed with each failure to show which case it was.
    for (const auto& c : cases) {
        EXPECT_EQ(c.parsed.result, 0) << c.command;
        EXPECT_EQ(c.parsed.command, c.command);
        EXPECT_EQ(c.parsed.kind, c.kind) << c.command;
    }
}

TEST_F(StatementParser, FormsKeepTheirTargetsKeysAndOrder)
{
    // %i takes 77 as the index key, %r4 takes -1 and switches its order item off, and %S takes 1,
    // which makes 'BBBB' read back as descending.
    ASSERT_EQ(Parse("create %i unique index on 'MAET' where 'BBBB' > 0 order by 'AAAA' desc and %r4 and 'BBBB' %S",
                    77, -1, 1, 0xDEADDEAD),
              0);
    EXPECT_EQ(context_.indexKey, 77u);
    EXPECT_TRUE(context_.unique);
    ASSERT_EQ(context_.orderCount, 2u); // the item on column -1 is left out
    EXPECT_EQ(context_.order[0].column, kColA);
    // The desc written after 'AAAA' sets descending on the first item.
    EXPECT_EQ(context_.order[0].descending, 1u);
    EXPECT_EQ(context_.order[1].column, kColB);
    EXPECT_EQ(context_.order[1].descending, 1u);
    EXPECT_EQ(context_.order[2].column, kDbEndOfList);
    ASSERT_NE(context_.where, nullptr);

    // %r4 before the dot takes 5 as the database of the target table.
    ASSERT_EQ(Parse("select into %r4.'TSOR' 'AAAA' and 'BBBB' from 'MAET'", 5, 0xDEADDEAD), 0);
    EXPECT_EQ(context_.targetDatabase, 5);
    EXPECT_EQ(context_.target, kParsedRost);
    EXPECT_EQ(context_.bindingCount, 2u);
    // A select-into copies columns into a table rather than into variables, so no formats are
    // taken.
    EXPECT_EQ(context_.formats, nullptr);

    Q7DB_CursorRecord record{};
    ASSERT_EQ(Parse("declare %c fastcursor for select into 'TSOR' * from 'MAET'", &record, 0xDEADDEAD), 0);
    EXPECT_EQ(context_.command, kTokenEnd); // taken with an ordinary cursor only
    // The cursor record is still kept, although the command is left at kTokenEnd.
    EXPECT_EQ(context_.cursorRecord, &record);
}

TEST_F(StatementParser, UnknownCommandsParseAsNothing)
{
    // An unknown command word is not an error: the result is 0 and the command stays kTokenEnd,
    // the same as for empty text.
    EXPECT_EQ(Parse("drop table 'MAET'", 0xDEADDEAD), 0);
    EXPECT_EQ(context_.command, kTokenEnd);
    EXPECT_EQ(Parse("", 0xDEADDEAD), 0);
    EXPECT_EQ(context_.command, kTokenEnd);
}

TEST_F(StatementParser, MalformedStatementsAreRefused)
{
    const char* refused[] = {
        "delete 'MAET'",                                    // no from
        "delete from 'MAET' where 'AAAA' 5",                // no comparison operator
        "delete from 'MAET' where 'AAAA' = 5 garbage",      // text after the statement
        "delete from 'MAET' where ('AAAA' = 5",             // unclosed parenthesis
        "delete from 'MAET' where 'AAAA' = ",               // no operand
        "select count 'AAAA' into %d4 from 'MAET'",         // no parentheses
        "insert 'MAET' set 'AAAA' = 1",                     // no into
        "insert into 'MAET' set 'AAAA' 1",                  // no =
        "select 'A' from 'MAET' left join 'TSOR' on 'AAAA' = 1", // no outer
        "declare %i index 'MAET'",                          // no on
        "declare 'MAET'",                                   // neither cursor nor index
        "fetch from 'MAET'",                                // no cursor
        "delete from 'MAET' order by 'AAAA' and 'AAAA' and 'AAAA' and 'AAAA' and 'AAAA'",
        "delete from 'MAET' where 'AAAA' = [unclosed",
    };
    // Each text gets 1 for any placeholder it has.
    for (const char* text : refused) EXPECT_EQ(Parse(text, 1, 0xDEADDEAD), kDbInvalidExpr) << text;

    // One item plus seven more gives eight order items, which are accepted; the ninth is refused.
    std::string order = "select into 'TSOR' * from 'MAET' order by 'AAAA'";
    for (int i = 0; i < 7; ++i) order += " and 'AAAA'";
    EXPECT_EQ(Parse(order.c_str(), 0xDEADDEAD), 0);
    order += " and 'BBBB'"; // a ninth item
    EXPECT_EQ(Parse(order.c_str(), 0xDEADDEAD), kDbInvalidExpr);

    std::string deep = "delete from 'MAET' where ";
    for (int i = 0; i < 40; ++i) deep += "(";
    // Forty open parentheses, as many as the default condition pool holds, are refused as an
    // invalid expression rather than as no memory.
    EXPECT_EQ(Parse(deep.c_str(), 0xDEADDEAD), kDbInvalidExpr);

    const std::string longLiteral = "delete from 'MAET' where 'AAAA' = [" + std::string(120, 'x') + "]";
    // A literal of 120 characters is refused, where short ones such as [Oilers] parse.
    EXPECT_EQ(Parse(longLiteral.c_str(), 0xDEADDEAD), kDbInvalidExpr);
}

TEST_F(StatementParser, ExhaustedWorkPoolsGiveNoMemory)
{
    // Two bindings and two formats are too few for two assignments, which need an end-of-list
    // entry after them as well.
    SetPools(2, 2, 8, 40);
    EXPECT_EQ(Parse("update 'MAET' set 'AAAA' = 1 and 'BBBB' = 2", 0xDEADDEAD), kDbNoMemory);
    // Two condition nodes are too few, because the and and its two comparisons take three.
    SetPools(8, 16, 8, 2);
    EXPECT_EQ(Parse("delete from 'MAET' where 'AAAA' = 1 and 'AAAA' = 2", 0xDEADDEAD), kDbNoMemory);
    // Two table entries are too few for the first table, the joined one and the end mark after
    // them.
    SetPools(8, 16, 2, 40);
    EXPECT_EQ(Parse("delete from 'MAET' inner join 'TSOR' on 'TSOR'.'AAAA' = 'AAAA'", 0xDEADDEAD), kDbNoMemory);
    SetPools(8, 1, 8, 40);
    // A single format is too few for one select item with a variable.
    EXPECT_EQ(Parse("select 'AAAA' into %d4 from 'MAET'", nullptr, 0xDEADDEAD), kDbNoMemory);
}
