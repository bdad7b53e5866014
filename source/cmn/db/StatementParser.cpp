// The grammar of the statement language. The positions where the language
// only expects a fixed word ("from", "into", "join", "(", "=" ...) are
// checked: a statement that breaks the grammar is refused with 34 instead
// of running with a guessed meaning. Every value comes from a placeholder
// or a literal; nothing of a value ever becomes statement text.
#include "cmn/db/StatementParser.h"

#include "cmn/db/Condition.h"
#include "cmn/db/ResultCodes.h"
#include "cmn/db/StatementPools.h"

#include <cstring>
#include <initializer_list>

namespace {

// Deeper nesting of parentheses than any statement needs would only let
// outside text run the parser's stack out.
constexpr int kParseMaxDepth = 32;

// Carries one parse. error keeps only the first failure code, because ParseFail never overwrites
// it. depth counts the open parentheses of ParseTermOf against kParseMaxDepth.
struct ParseState {
    Q7DB_StatementContext& context;
    std::int32_t error;
    int depth;
};

const Q7DB_Token& ParseCurrent(const ParseState& ps) { return ps.context.lexer.current; }
bool ParseAt(const ParseState& ps, std::int32_t type) { return ParseCurrent(ps).type == type; }
void ParseAdvance(ParseState& ps) { Q7DB_LexAdvance(ps.context.lexer); }

// Returns false so that a caller can write `return ParseFail(...)`, and so that ParseExpect can
// chain it after `||`. A later, more distant failure never hides the first one.
bool ParseFail(ParseState& ps, std::int32_t code)
{
    if (ps.error == 0) ps.error = code;
    return false;
}

bool ParseAccept(ParseState& ps, std::int32_t type)
{
    if (!ParseAt(ps, type)) return false;
    ParseAdvance(ps);
    return true;
}

bool ParseExpect(ParseState& ps, std::int32_t type)
{
    return ParseAccept(ps, type) || ParseFail(ps, kDbInvalidExpr);
}

// Reads the next variadic argument. Arguments are therefore consumed strictly in the order the
// placeholders appear in the text. Each placeholder's argument must be read while its token is
// current, and exactly once, or every later placeholder gets the wrong value.
template <typename T>
T ParseArgument(ParseState& ps)
{
    return va_arg(*ps.context.arguments, T);
}

// A quoted name, or %r4 with the code from the arguments; any other token
// is passed over as the name -1.
std::uint32_t ParseName(ParseState& ps)
{
    // The default is kDbEndOfList. The token is advanced over whatever it is, so a non-name still
    // moves the parse on.
    std::uint32_t name = kDbEndOfList;
    if (ParseAt(ps, kTokenName)) name = Q7DB_PackName(ParseCurrent(ps).at);
    else if (ParseAt(ps, kTokenR4)) name = static_cast<std::uint32_t>(ParseArgument<int>(ps));
    ParseAdvance(ps);
    return name;
}

// For "a.b", the table is a and the column is b. A bare name leaves the table as kDbEndOfList,
// which ParseFillFirstTables later replaces with the statement's first table.
void ParseColumnRef(ParseState& ps, std::uint32_t& table, std::uint32_t& column)
{
    const std::uint32_t first = ParseName(ps);
    if (ParseAccept(ps, kTokenDot)) {
        table = first;
        column = ParseName(ps);
    } else {
        table = kDbEndOfList;
        column = first;
    }
}

// Decides whether an operand is parsed as a column reference or as a value.
bool ParseIsName(const ParseState& ps)
{
    const std::int32_t type = ParseCurrent(ps).type;
    return type == kTokenName || type == kTokenR4 || type == kTokenR8 || type == kTokenWord;
}

// The operand carries a 32-bit bit pattern in value. The kind says how to read it: signed,
// unsigned or float.
Q7DB_Operand ParseNumber(std::uint32_t kind, std::uint32_t value) { return {kind, 0, value, 0, nullptr, nullptr}; }

Q7DB_Operand ParseText(const char* text)
{
    // Only the pointer is stored, with its strlen length. The text itself is not copied, so it
    // must outlive the statement's use.
    return {kDbOperandString, static_cast<std::uint32_t>(std::strlen(text)), 0, 0, text, nullptr};
}

// Both %f4 and %f8 arrive as double through varargs. Each is narrowed to float here and kept as
// its 32-bit pattern, so an %f8 value loses precision.
std::uint32_t ParseFloatBits(double value)
{
    const auto real = static_cast<float>(value);
    std::uint32_t bits;
    std::memcpy(&bits, &real, sizeof bits);
    return bits;
}

// A literal or value placeholder of a condition or set list.
bool ParseValue(ParseState& ps, Q7DB_Operand& operand)
{
    // Integer types narrower than int arrive promoted through varargs, so they are read as int or
    // unsigned and cut back here. For example, %d1 with argument 200 becomes int8 -56 and is
    // stored sign-extended. %u1 with 300 becomes 44.
    const Q7DB_Token& token = ParseCurrent(ps);
    switch (token.type) {
    case kTokenInteger: operand = ParseNumber(kDbOperandSigned, token.value); break;
    case kTokenReal: operand = ParseNumber(kDbOperandFloat, token.value); break;
    case kTokenBracketed: operand = ParseText(Q7DB_LexLiteral(ps.context.lexer, token)); break;
    case kTokenD1:
        operand = ParseNumber(kDbOperandSigned, static_cast<std::uint32_t>(static_cast<std::int8_t>(ParseArgument<int>(ps))));
        break;
    case kTokenD2:
        operand = ParseNumber(kDbOperandSigned, static_cast<std::uint32_t>(static_cast<std::int16_t>(ParseArgument<int>(ps))));
        break;
    case kTokenD4: operand = ParseNumber(kDbOperandSigned, static_cast<std::uint32_t>(ParseArgument<int>(ps))); break;
    case kTokenU1: operand = ParseNumber(kDbOperandUnsigned, static_cast<std::uint8_t>(ParseArgument<unsigned>(ps))); break;
    case kTokenU2: operand = ParseNumber(kDbOperandUnsigned, static_cast<std::uint16_t>(ParseArgument<unsigned>(ps))); break;
    case kTokenU4: operand = ParseNumber(kDbOperandUnsigned, ParseArgument<unsigned>(ps)); break;
    case kTokenF4:
    case kTokenF8: operand = ParseNumber(kDbOperandFloat, ParseFloatBits(ParseArgument<double>(ps))); break;
    case kTokenS: {
        const char* text = ParseArgument<const char*>(ps);
        // A null %s pointer is taken as the empty string. This means the strlen in ParseText
        // always has text to measure.
        operand = ParseText(text != nullptr ? text : "");
        break;
    }
    // Bytes carry only the caller's pointer, with length 0.
    case kTokenB: operand = {kDbOperandBytes, 0, 0, 0, ParseArgument<const void*>(ps), nullptr}; break;
    default: return ParseFail(ps, kDbInvalidExpr);
    }
    ParseAdvance(ps);
    return true;
}

Q7DB_ConditionNode* ParseTakeNode(ParseState& ps)
{
    // Nodes come one at a time from the shared conditions pool. A node is zeroed so that no field
    // is left over from an earlier statement.
    Q7DB_ConditionNode* node = g_statementPools.conditions.Take(1);
    if (node == nullptr) {
        ParseFail(ps, kDbNoMemory);
        return nullptr;
    }
    *node = {};
    return node;
}

Q7DB_Operand ParseSubExpression(Q7DB_ConditionNode* node) { return {kDbOperandExpression, 0, 0, 0, nullptr, node}; }

struct ParseTerm {
    Q7DB_ConditionNode* node;
    // Marks a comparison on a column that has the name kDbEndOfList. ParseCondition turns its
    // value into true or false, depending on the connective beside it.
    bool constant; // the parser's constant-true node for a switched-off comparison
};

bool ParseOperandOf(ParseState& ps, Q7DB_Operand& operand, bool& switchedOff)
{
    // A single operand may be wrapped in parentheses. The closing one is taken when present.
    const bool open = ParseAccept(ps, kTokenOpen);
    if (ParseIsName(ps)) {
        std::uint32_t table, column;
        ParseColumnRef(ps, table, column);
        operand = {kDbOperandColumn, 0, column, table, nullptr, nullptr};
        // A column that resolved to kDbEndOfList switches off the whole comparison. The other
        // operand is still parsed, so that its placeholder argument is consumed.
        if (column == kDbEndOfList) switchedOff = true;
    } else if (!ParseValue(ps, operand)) {
        return false;
    }
    if (open) ParseAccept(ps, kTokenClose);
    return true;
}

std::uint32_t ParseComparisonOperator(std::int32_t type)
{
    switch (type) {
    case kTokenLess: return kDbOpLess;
    case kTokenLessEqual: return kDbOpLessEqual;
    case kTokenEqual: return kDbOpEqual;
    case kTokenGreater: return kDbOpGreater;
    case kTokenGreaterEqual: return kDbOpGreaterEqual;
    case kTokenNotEqual: return kDbOpNotEqual;
    // kDbOpCopy serves as the "no comparison operator" answer. ParseComparison turns it into a
    // grammar error.
    default: return kDbOpCopy;
    }
}

ParseTerm ParseComparison(ParseState& ps)
{
    Q7DB_Operand left, right;
    bool switchedOff = false;
    if (!ParseOperandOf(ps, left, switchedOff)) return {};
    const std::uint32_t op = ParseComparisonOperator(ParseCurrent(ps).type);
    if (op == kDbOpCopy) {
        ParseFail(ps, kDbInvalidExpr);
        return {};
    }
    ParseAdvance(ps);
    if (!ParseOperandOf(ps, right, switchedOff)) return {};
    Q7DB_ConditionNode* node = ParseTakeNode(ps);
    if (node == nullptr) return {};
    // A switched-off comparison becomes the constant node 1 copy 1. Its left and right values are
    // the ones ParseCondition may later set to 0.
    if (switchedOff) {
        const Q7DB_Operand one = ParseNumber(kDbOperandUnsigned, 1);
        *node = {one, one, kDbOpCopy};
        return {node, true};
    }
    *node = {left, right, op};
    return {node, false};
}

ParseTerm ParseCondition(ParseState& ps, std::int32_t connective);

ParseTerm ParseTermOf(ParseState& ps)
{
    if (ParseAccept(ps, kTokenOpen)) {
        // The depth is counted only for parenthesised sub-conditions. It is decremented on the way
        // back, so it measures nesting, not the number of groups.
        if (++ps.depth > kParseMaxDepth) {
            ParseFail(ps, kDbInvalidExpr);
            return {};
        }
        // kTokenEnd as the connective means the last term inside the parentheses is judged only by
        // the connective that comes before it inside the group.
        const ParseTerm inner = ParseCondition(ps, kTokenEnd);
        --ps.depth;
        if (inner.node == nullptr || !ParseExpect(ps, kTokenClose)) return {};
        return inner;
    }
    if (ParseAccept(ps, kTokenExpression)) {
        // The placeholder passes in a condition tree the caller built. A null tree fails the
        // statement, and the null node returned makes the callers stop.
        auto* node = ParseArgument<Q7DB_ConditionNode*>(ps);
        if (node == nullptr) ParseFail(ps, kDbInvalidExpr);
        return {node, false};
    }
    return ParseComparison(ps);
}

// Condition := Term [("and" | "or") Condition], right-associative. A
// switched-off comparison is true beside "and" and false beside "or",
// judged by the connective that joins it (the one before it for the last
// term of a chain).
ParseTerm ParseCondition(ParseState& ps, std::int32_t connective)
{
    ParseTerm term = ParseTermOf(ps);
    if (term.node == nullptr) return {};
    const std::int32_t next = ParseCurrent(ps).type;
    const bool joined = next == kTokenAnd || next == kTokenOr;
    // The connective after the term decides when there is one; otherwise the one before it
    // decides. In "x = 1 and OFF or y = 2", OFF is followed by "or", so its 1 copy 1 becomes 0
    // copy 0 (false). In "x = 1 and OFF", OFF has nothing after it and "and" comes before it, so
    // it stays true.
    if (term.constant && (joined ? next : connective) == kTokenOr) term.node->left.value = term.node->right.value = 0;
    if (!joined) return term;
    ParseAdvance(ps);
    // The recursion makes chains right-associative without precedence. "a and b or c" becomes a
    // and (b or c).
    const ParseTerm rest = ParseCondition(ps, next);
    if (rest.node == nullptr) return {};
    Q7DB_ConditionNode* node = ParseTakeNode(ps);
    if (node == nullptr) return {};
    *node = {ParseSubExpression(term.node), ParseSubExpression(rest.node), next == kTokenAnd ? kDbOpAnd : kDbOpOr};
    return {node, false};
}

Q7DB_ConditionNode* ParseConditionRoot(ParseState& ps) { return ParseCondition(ps, kTokenEnd).node; }

void ParseStartList(ParseState& ps, bool withFormats)
{
    Q7DB_StatementContext& context = ps.context;
    // A list starts at the pools' next free entry. It stays contiguous because each item takes one
    // entry after it, and nothing else takes from the bindings or formats pools during the list.
    // The i-th format belongs to the i-th binding.
    context.bindings = g_statementPools.bindings.base + g_statementPools.bindings.used;
    if (withFormats) context.formats = g_statementPools.formats.base + g_statementPools.formats.used;
}

bool ParseAddBinding(ParseState& ps, std::uint32_t table, std::uint32_t column, std::uint32_t value,
                     const void* data, const Q7DB_Format* format)
{
    Q7DB_StatementContext& context = ps.context;
    Q7DB_Binding* binding = g_statementPools.bindings.Take(1);
    if (binding == nullptr) return ParseFail(ps, kDbNoMemory);
    *binding = {value, const_cast<void*>(data), table, column, 0};
    // Only real items are counted. The terminator from ParseEndList is taken from the pool but not
    // counted.
    ++context.bindingCount;
    // A list started without formats never takes format entries, so the two pools stay aligned
    // only for lists that use them.
    if (context.formats != nullptr) {
        Q7DB_Format* slot = g_statementPools.formats.Take(1);
        if (slot == nullptr) return ParseFail(ps, kDbNoMemory);
        *slot = format != nullptr ? *format : Q7DB_Format{};
    }
    return true;
}

// The entry with column code -1 that ends a binding list; counted apart.
bool ParseEndList(ParseState& ps)
{
    Q7DB_StatementContext& context = ps.context;
    // Only lists opened by ParseStartList get a terminator.
    if (context.bindings == nullptr) return true;
    Q7DB_Binding* binding = g_statementPools.bindings.Take(1);
    if (binding == nullptr) return ParseFail(ps, kDbNoMemory);
    *binding = {0, nullptr, 0, kDbEndOfList, 0};
    if (context.formats != nullptr) {
        Q7DB_Format* slot = g_statementPools.formats.Take(1);
        if (slot == nullptr) return ParseFail(ps, kDbNoMemory);
        *slot = {};
    }
    return true;
}

// Format := an into-placeholder with the pointer to the caller's variable;
// any other token leaves the item without an output.
Q7DB_Format ParseFormat(ParseState& ps)
{
    struct Into {
        std::int32_t token;
        Q7DB_FormatType type;
        std::uint8_t width;
    };
    static constexpr Into kInto[] = {
        {kTokenD1, kFormatSigned, 8},    {kTokenD2, kFormatSigned, 16},   {kTokenD4, kFormatSigned, 32},
        {kTokenU1, kFormatUnsigned, 8},  {kTokenU2, kFormatUnsigned, 16}, {kTokenU4, kFormatUnsigned, 32},
        {kTokenF4, kFormatFloat, 32},    {kTokenF8, kFormatFloat, 64},    {kTokenS, kFormatString, 0},
        {kTokenB, kFormatBytes, 0},
    };
    // An item with no into-placeholder keeps the zero format, with no variable and kAggregateNone.
    Q7DB_Format format{};
    for (const Into& into : kInto) {
        if (ParseAt(ps, into.token)) {
            // The width is the bit count of the caller's variable. For strings and bytes it is 0.
            format = {ParseArgument<void*>(ps), into.type, into.width, kAggregateNone};
            break;
        }
    }
    // The token after "into" is always consumed, even when it is no placeholder.
    ParseAdvance(ps);
    return format;
}

// Item {"and" Item}, each item adding its bindings, then the list's end.
template <typename Item>
bool ParseList(ParseState& ps, bool withFormats, Item item)
{
    ParseStartList(ps, withFormats);
    do {
        // Items are separated by "and". The first item that fails ends the list without a
        // terminator.
        if (!item()) return false;
    } while (ParseAccept(ps, kTokenAnd));
    return ParseEndList(ps);
}

// SelectList := ColumnRef ["into" Format] {"and" ...}. String and byte
// columns go straight into the caller's buffer, so their binding carries it.
bool ParseSelectList(ParseState& ps)
{
    return ParseList(ps, true, [&] {
        std::uint32_t table, column;
        ParseColumnRef(ps, table, column);
        Q7DB_Format format{};
        if (ParseAccept(ps, kTokenInto)) format = ParseFormat(ps);
        // Other formats are converted after the read. String and byte columns are written straight
        // to the caller's buffer.
        const bool direct = format.type == kFormatString || format.type == kFormatBytes;
        return ParseAddBinding(ps, table, column, 0, direct ? format.variable : nullptr, &format);
    });
}

// Aggregate := ("count" | "min" | "max" | "sum") "(" (ColumnRef | "*") ")" "into" Format
bool ParseAggregateList(ParseState& ps)
{
    return ParseList(ps, true, [&] {
        Q7DB_AggregateKind aggregate;
        switch (ParseCurrent(ps).type) {
        case kTokenCount: aggregate = kAggregateCount; break;
        case kTokenMin: aggregate = kAggregateMin; break;
        case kTokenMax: aggregate = kAggregateMax; break;
        case kTokenSum: aggregate = kAggregateSum; break;
        default: return ParseFail(ps, kDbInvalidExpr);
        }
        ParseAdvance(ps);
        if (!ParseExpect(ps, kTokenOpen)) return false;
        // count(*) keeps the column kDbAnyColumn and a table of kDbEndOfList. ParseFillFirstTables
        // then gives it the first table.
        std::uint32_t table = kDbEndOfList, column = kDbAnyColumn;
        if (!ParseAccept(ps, kTokenStar)) ParseColumnRef(ps, table, column);
        if (!ParseExpect(ps, kTokenClose) || !ParseExpect(ps, kTokenInto)) return false;
        Q7DB_Format format = ParseFormat(ps);
        // The aggregate is set after ParseFormat, which always leaves kAggregateNone.
        format.aggregate = aggregate;
        return ParseAddBinding(ps, table, column, 0, nullptr, &format);
    });
}

bool ParseColumnList(ParseState& ps)
{
    return ParseList(ps, false, [&] {
        std::uint32_t table, column;
        ParseColumnRef(ps, table, column);
        return ParseAddBinding(ps, table, column, 0, nullptr, nullptr);
    });
}

// SetList := ColumnRef "=" Value {"and" ...}
bool ParseSetList(ParseState& ps)
{
    return ParseList(ps, false, [&] {
        std::uint32_t table, column;
        ParseColumnRef(ps, table, column);
        Q7DB_Operand value;
        if (!ParseExpect(ps, kTokenEqual) || !ParseValue(ps, value)) return false;
        // The binding keeps only the value's bit pattern and data pointer. The operand's kind is
        // not stored with it.
        return ParseAddBinding(ps, table, column, value.value, value.data, nullptr);
    });
}

bool ParseAddTable(ParseState& ps, std::uint32_t table, Q7DB_JoinKind kind, Q7DB_ConditionNode* condition)
{
    Q7DB_StatementContext& context = ps.context;
    Q7DB_TableEntry* entry = g_statementPools.tables.Take(1);
    if (entry == nullptr) return ParseFail(ps, kDbNoMemory);
    // The table list begins at the first entry taken. Later entries follow it contiguously in the
    // pool.
    if (context.tables == nullptr) context.tables = entry;
    *entry = {table, kind, condition};
    ++context.tableCount;
    return true;
}

bool ParseEndTables(ParseState& ps)
{
    Q7DB_TableEntry* entry = g_statementPools.tables.Take(1);
    if (entry == nullptr) return ParseFail(ps, kDbNoMemory);
    *entry = {kDbEndOfList, kDbJoinInner, nullptr};
    return true;
}

// From := "from" Name {("inner" "join" | "left" "outer" "join") Name "on" Condition}
bool ParseFrom(ParseState& ps)
{
    // The first table has no join condition.
    if (!ParseExpect(ps, kTokenFrom) || !ParseAddTable(ps, ParseName(ps), kDbJoinFirst, nullptr)) return false;
    for (;;) {
        Q7DB_JoinKind kind;
        if (ParseAccept(ps, kTokenInner)) kind = kDbJoinInner;
        else if (ParseAccept(ps, kTokenLeft) && ParseExpect(ps, kTokenOuter)) kind = kDbJoinLeft;
        else break;
        if (!ParseExpect(ps, kTokenJoin)) return false;
        const std::uint32_t table = ParseName(ps);
        if (!ParseExpect(ps, kTokenOn)) return false;
        Q7DB_ConditionNode* condition = ParseConditionRoot(ps);
        if (condition == nullptr || !ParseAddTable(ps, table, kind, condition)) return false;
    }
    // ps.error catches a failed "left outer" even though the loop ended normally.
    return ps.error == 0 && ParseEndTables(ps);
}

bool ParseWhere(ParseState& ps)
{
    if (!ParseAccept(ps, kTokenWhere)) return true;
    // Without "where" the context's where stays as it came, and the statement has no condition.
    ps.context.where = ParseConditionRoot(ps);
    return ps.context.where != nullptr;
}

// Order := "order" "by" ColumnRef ["asc" | "desc" | %S] {"and" ...}; items
// on column -1 are left out.
bool ParseOrder(ParseState& ps)
{
    Q7DB_StatementContext& context = ps.context;
    if (ParseAccept(ps, kTokenOrder)) {
        if (!ParseExpect(ps, kTokenBy)) return false;
        do {
            std::uint32_t table, column;
            ParseColumnRef(ps, table, column);
            bool descending = false;
            if (ParseAccept(ps, kTokenDesc)) descending = true;
            else if (ParseAt(ps, kTokenOrderFlag)) {
                // The order placeholder's argument is an int. Any nonzero value means descending.
                descending = ParseArgument<int>(ps) != 0;
                ParseAdvance(ps);
            } else {
                ParseAccept(ps, kTokenAsc);
            }
            // In a do-while, continue goes to the "and" test. A switched-off item is thus skipped
            // after its argument has been consumed.
            if (column == kDbEndOfList) continue;
            // The check comes before the write, so at most kDbMaxOrderItems items are stored.
            if (context.orderCount == kDbMaxOrderItems) return ParseFail(ps, kDbInvalidExpr);
            context.order[context.orderCount++] = {table, column, descending ? 1u : 0u};
        } while (ParseAccept(ps, kTokenAnd));
    }
    // The terminator is written even when there is no order clause.
    context.order[context.orderCount] = {0, kDbEndOfList, 0};
    return true;
}

// Target := Name ["." Name]: a database id and a table, or a table alone.
void ParseTarget(ParseState& ps)
{
    Q7DB_StatementContext& context = ps.context;
    const std::uint32_t first = ParseName(ps);
    if (ParseAccept(ps, kTokenDot)) {
        // The first name is read as a database id, through the same cast as the "use" prefix.
        context.targetDatabase = static_cast<std::int32_t>(first);
        context.target = ParseName(ps);
    } else {
        context.target = first;
    }
}

bool ParseColumnsOrStar(ParseState& ps)
{
    if (ParseAccept(ps, kTokenStar)) {
        ps.context.allColumns = true;
        return true;
    }
    return ParseColumnList(ps);
}

bool ParseSelect(ParseState& ps)
{
    Q7DB_StatementContext& context = ps.context;
    // Only the "into" form reads an order clause. Aggregate and plain select lists stop after
    // where.
    if (ParseAccept(ps, kTokenInto)) {
        context.kind = kStatementSelectInto;
        ParseTarget(ps);
        return ParseColumnsOrStar(ps) && ParseFrom(ps) && ParseWhere(ps) && ParseOrder(ps);
    }
    const std::int32_t type = ParseCurrent(ps).type;
    // One of the four aggregate words at the start makes the whole list aggregates. A plain column
    // in it is then a grammar error.
    if (type == kTokenCount || type == kTokenMin || type == kTokenMax || type == kTokenSum) {
        context.kind = kStatementAggregate;
        return ParseAggregateList(ps) && ParseFrom(ps) && ParseWhere(ps);
    }
    return ParseSelectList(ps) && ParseFrom(ps) && ParseWhere(ps);
}

bool ParseInsert(ParseState& ps)
{
    Q7DB_StatementContext& context = ps.context;
    if (!ParseExpect(ps, kTokenInto)) return false;
    ParseTarget(ps);
    // The "set" form returns without setting the kind, so the context keeps the kind it came with.
    if (ParseAccept(ps, kTokenSet)) return ParseSetList(ps);
    if (ParseAccept(ps, kTokenStar)) {
        context.kind = kStatementInsertRows;
        context.allColumns = true;
    } else {
        context.kind = kStatementInsertColumns;
        if (!ParseColumnList(ps)) return false;
    }
    return ParseExpect(ps, kTokenSelect) && ParseExpect(ps, kTokenStar) && ParseFrom(ps) && ParseWhere(ps);
}

bool ParseUpdate(ParseState& ps)
{
    // An update names exactly one table. Its list is ended at once, so no join follows.
    return ParseAddTable(ps, ParseName(ps), kDbJoinFirst, nullptr) && ParseEndTables(ps) &&
           ParseExpect(ps, kTokenSet) && ParseSetList(ps) && ParseWhere(ps);
}

// CursorSelect := "select" ("*" From [Where] | SelectList From [Where] |
// "into" Target ("*" | ColumnList) From [Where]).
bool ParseCursorSelect(ParseState& ps)
{
    Q7DB_StatementContext& context = ps.context;
    if (!ParseExpect(ps, kTokenFor) || !ParseExpect(ps, kTokenSelect)) return false;
    if (ParseAccept(ps, kTokenStar)) {
        context.allColumns = true;
        return ParseFrom(ps) && ParseWhere(ps);
    }
    if (ParseAccept(ps, kTokenInto)) {
        // The kind is saved before being overwritten, since the fast-cursor check below needs it.
        const bool fast = context.kind == kStatementFastCursor;
        context.kind = kStatementCursorSelectInto;
        ParseTarget(ps);
        if (!ParseColumnsOrStar(ps) || !ParseFrom(ps) || !ParseWhere(ps)) return false;
        // Only an ordinary cursor is taken over a select into.
        if (fast) {
            context.kind = kStatementPlain;
            context.command = kTokenEnd;
        }
        return true;
    }
    return ParseSelectList(ps) && ParseFrom(ps) && ParseWhere(ps);
}

bool ParseDeclare(ParseState& ps)
{
    Q7DB_StatementContext& context = ps.context;
    if (ParseAt(ps, kTokenC)) {
        // The cursor record comes from the %c argument. It is read before the advance, while its
        // token is current.
        context.cursorRecord = ParseArgument<Q7DB_CursorRecord*>(ps);
        ParseAdvance(ps);
        if (context.cursorRecord == nullptr) return ParseFail(ps, kDbInvalidExpr);
        if (ParseAccept(ps, kTokenCursor)) context.kind = kStatementCursor;
        else if (ParseAccept(ps, kTokenFastCursor)) context.kind = kStatementFastCursor;
        else return ParseFail(ps, kDbInvalidExpr);
        if (!ParseCursorSelect(ps)) return false;
    } else if (ParseAt(ps, kTokenI)) {
        context.indexKey = ParseArgument<unsigned>(ps);
        ParseAdvance(ps);
        context.kind = kStatementIndex;
        // "unique" is optional, so a plain index leaves unique false.
        context.unique = ParseAccept(ps, kTokenUnique);
        if (!ParseExpect(ps, kTokenIndex) || !ParseExpect(ps, kTokenOn)) return false;
        if (!ParseAddTable(ps, ParseName(ps), kDbJoinFirst, nullptr) || !ParseEndTables(ps) || !ParseWhere(ps))
            return false;
    } else {
        return ParseFail(ps, kDbInvalidExpr);
    }
    // Both cursor and index declarations may end with an order clause.
    return ParseOrder(ps);
}

// Fetch := "fetch" "from" %c [SelectList]; a fast cursor's fetch uses the
// bindings of its declaration and reads no list.
bool ParseFetch(ParseState& ps)
{
    Q7DB_StatementContext& context = ps.context;
    context.kind = kStatementFetch;
    if (!ParseExpect(ps, kTokenFrom)) return false;
    if (!ParseAt(ps, kTokenC)) return ParseFail(ps, kDbInvalidExpr);
    context.cursorRecord = ParseArgument<Q7DB_CursorRecord*>(ps);
    ParseAdvance(ps);
    if (context.cursorRecord == nullptr) return ParseFail(ps, kDbInvalidExpr);
    // A record that already holds a context belongs to a fast cursor. The rest of the text is not
    // read at all, and Q7DB_ParseStatement skips its end-of-text check for the same case.
    if (context.cursorRecord->context != nullptr) return true;
    // A fetch with nothing after the cursor keeps the bindings it came with.
    return ParseAt(ps, kTokenEnd) || ParseSelectList(ps);
}

void ParseFillFirstTable(Q7DB_ConditionNode* node, std::uint32_t first, int depth)
{
    // The limit is four times the parse depth, because trees passed in through the expression
    // placeholder are not bound by kParseMaxDepth.
    if (node == nullptr || depth > kParseMaxDepth * 4) return;
    for (Q7DB_Operand* side : {&node->left, &node->right}) {
        // For column operands, high holds the table, as set in ParseOperandOf. Operand kinds from
        // kDbOperandExpression upward carry a sub-node.
        if (side->kind == kDbOperandColumn && side->high == kDbEndOfList) side->high = first;
        if (side->kind >= kDbOperandExpression) ParseFillFirstTable(side->node, first, depth + 1);
    }
}

// Columns written without their table belong to the statement's first.
void ParseFillFirstTables(Q7DB_StatementContext& context)
{
    // Statements without a from list, such as insert-set and fetch, have no first table, so their
    // references stay as they are.
    if (context.tables == nullptr) return;
    const std::uint32_t first = context.tables[0].table;
    for (std::uint32_t i = 0; i < context.bindingCount; ++i)
        if (context.bindings[i].table == kDbEndOfList) context.bindings[i].table = first;
    for (std::uint32_t i = 0; i < context.orderCount; ++i)
        if (context.order[i].table == kDbEndOfList) context.order[i].table = first;
    ParseFillFirstTable(context.where, first, 0);
    for (std::uint32_t i = 0; i < context.tableCount; ++i) ParseFillFirstTable(context.tables[i].condition, first, 0);
}

} // namespace

std::int32_t Q7DB_ParseStatement(Q7DB_StatementContext& context)
{
    ParseState ps{context, 0, 0};
    // A leading "use" name selects the database for this statement only.
    if (ParseAccept(ps, kTokenUse)) context.database = static_cast<std::int32_t>(ParseName(ps));
    context.command = ParseCurrent(ps).type;
    bool parsed;
    switch (context.command) {
    case kTokenSelect: ParseAdvance(ps); parsed = ParseSelect(ps); break;
    case kTokenInsert: ParseAdvance(ps); parsed = ParseInsert(ps); break;
    case kTokenUpdate: ParseAdvance(ps); parsed = ParseUpdate(ps); break;
    case kTokenDelete: ParseAdvance(ps); parsed = ParseFrom(ps) && ParseWhere(ps); break;
    case kTokenDeclare:
    case kTokenCreate: ParseAdvance(ps); parsed = ParseDeclare(ps); break;
    case kTokenFetch: ParseAdvance(ps); parsed = ParseFetch(ps); break;
    // Nothing is consumed for an unknown command. The result is 0 with the command kTokenEnd.
    default: context.command = kTokenEnd; return 0;
    }
    const bool fastFetch = context.kind == kStatementFetch && context.cursorRecord != nullptr &&
                           context.cursorRecord->context != nullptr;
    // Text left over after a complete statement is refused. The exception is a fast-cursor fetch,
    // which never reads its tail.
    if (parsed && !fastFetch && !ParseAt(ps, kTokenEnd)) ParseFail(ps, kDbInvalidExpr);
    // A lexer overflow fails the statement even when the grammar matched.
    if (context.lexer.overflow) ParseFail(ps, kDbInvalidExpr);
    // Tables are filled in only on success, since a failed parse may have left the lists without
    // terminators.
    if (ps.error == 0) ParseFillFirstTables(context);
    return ps.error;
}
