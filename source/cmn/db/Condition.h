// Conditions and expressions: where conditions, join conditions, index
// filters and computed values are trees of one node type. Callers and the
// statement parser build them with column codes; the engine copies them into
// its expression pool with every column resolved against a statement's
// tables, simplified, evaluated per row combination through a table of
// operator functions, and freed. The planner's searches over resolved trees
// live here too.
#pragma once

#include <cstdint>

struct Q7DB_ConditionNode;
struct Q7DB_Table;

enum Q7DB_OperandKind : std::uint32_t {
    kDbOperandString = 0,         // data: zero-terminated; length counts the zero in an owned copy
    kDbOperandBytes = 1,          // data and length
    kDbOperandSigned = 2,
    kDbOperandUnsigned = 3,       // also the type of every comparison result
    kDbOperandFloat = 4,          // value: the float's bits
    kDbOperandPlain = 5,
    // Unresolved: value the column code or index, high the table code (-1 for
    // the first table). Resolved: the column index and the table's position.
    kDbOperandColumn = 6,
    kDbOperandSignedRange = 7,    // value the upper bound, high the lower bound, both inclusive
    kDbOperandUnsignedRange = 8,
    kDbOperandFloatRange = 9,
    kDbOperandExpression = 10,    // node: a sub-expression taken as an unsigned integer
    kDbOperandExpressionUnsigned = 11,
    kDbOperandExpressionFloat = 12,   // taken as a float
};

struct Q7DB_Operand {
    std::uint32_t kind;
    std::uint32_t length;
    std::uint32_t value;
    std::uint32_t high;
    const void* data;             // strings and bytes
    Q7DB_ConditionNode* node;     // sub-expressions
};

// The low 16 bits are the row of the operator table, the high 16 bits the
// class: 1 comparisons, 2 logical operators, 0 value operators.
enum Q7DB_Operator : std::uint32_t {
    kDbOpCopy = 0,                // the left operand; the parser's constant true
    kDbOpLess = 0x10001,
    kDbOpLessEqual = 0x10002,
    kDbOpEqual = 0x10003,         // on numbers the 32-bit words: float bit patterns
    kDbOpGreater = 0x10004,
    kDbOpGreaterEqual = 0x10005,
    kDbOpNotEqual = 0x10006,
    kDbOpBetween = 0x10007,       // against a range operand
    kDbOpNotBetween = 0x10008,
    kDbOpAnd = 0x20009,
    kDbOpOr = 0x2000A,
    kDbOpXor = 0x2000B,
    kDbOpNot = 0x2000C,           // left only
    kDbOpAdd = 13,
    kDbOpSubtract = 14,
    kDbOpDivide = 15,             // 0 when dividing by 0
    kDbOpMultiply = 16,
    kDbOpPercentOf = 17,          // left x right / 100
    kDbOpMinimum = 18,
    kDbOpMaximum = 19,
    kDbOpBitAnd = 20,
    kDbOpBitOr = 21,
    kDbOpBitXor = 22,
    kDbOpBitNot = 23,             // left only
    kDbOpFloatDivide = 24,        // a float; 0 when dividing by 0
    kDbOpRound = 25,              // float + 0.5 truncated to a signed integer
    kDbOpSquareRoot = 26,
    kDbOpPercentage = 27,         // left x 100 / right as an integer; 0 when right is 0
};

constexpr std::uint32_t kDbOperatorRows = 28;

inline std::uint32_t Q7DB_OperatorRow(std::uint32_t op) { return op & 0xFFFF; }
inline std::uint32_t Q7DB_OperatorClass(std::uint32_t op) { return op >> 16; }

struct Q7DB_ConditionNode {
    Q7DB_Operand left;
    Q7DB_Operand right;
    std::uint32_t op;
};

// Exchanging the operands of a comparison: < and >, <= and >= trade places.
std::uint32_t Q7DB_MirrorOperator(std::uint32_t op);
// Whether the operator table has a function for the operator and the left
// operand's type (string, bytes, signed, unsigned or float).
bool Q7DB_HasOperatorFunction(std::uint32_t op, std::uint32_t leftType);

// Evaluates a resolved tree against one row combination: the statement's
// tables and, per table, its current row (null for the missing row of a left
// join, whose columns read as 0 and empty). A null node is true.
void Q7DB_Evaluate(const Q7DB_ConditionNode* node, const Q7DB_Table* const* tables, const std::uint8_t* const* rows,
                   Q7DB_Operand* result);
// Whether the result's value is not 0.
bool Q7DB_ConditionHolds(const Q7DB_ConditionNode* node, const Q7DB_Table* const* tables,
                         const std::uint8_t* const* rows);

// A deep copy in the expression pool, strings and bytes copied, nothing resolved.
std::int32_t Q7DB_CopyCondition(const Q7DB_ConditionNode* source, Q7DB_ConditionNode** copy);
// Gives every node back to the pool and frees the copied strings and bytes.
void Q7DB_FreeCondition(Q7DB_ConditionNode* node);

// Copies the tree with its columns resolved against the tables (at most 10),
// constants moved to the right of comparisons, unsigned columns compared as
// unsigned and always-true parts removed; null when nothing is left (true).
// kDbTableDoesNotExist, kDbColumnDoesNotExist, kDbNoMemory, and kDbInvalidExpr
// for an operator the left operand's type has no function for.
std::int32_t Q7DB_ResolveCondition(const Q7DB_ConditionNode* source, const Q7DB_Table* const* tables,
                                   std::uint32_t tableCount, Q7DB_ConditionNode** resolved);
// Resolves a statement's where condition. Over one table it joins the
// table's condition; over several, every and-joined comparison of a column
// with a constant moves into its table's condition and the rest stays in
// remaining. tableConditions holds one (possibly null) tree per table.
std::int32_t Q7DB_ResolveWhere(const Q7DB_ConditionNode* source, const Q7DB_Table* const* tables,
                               std::uint32_t tableCount, Q7DB_ConditionNode** remaining,
                               Q7DB_ConditionNode** tableConditions);
// Joins two resolved trees by and (either may be null).
std::int32_t Q7DB_AndConditions(Q7DB_ConditionNode* first, Q7DB_ConditionNode* second, Q7DB_ConditionNode** joined);

// The first comparison reachable through and-nodes, other than !=, between
// and not between, of column `column` of the first table with a constant.
const Q7DB_ConditionNode* Q7DB_FindIndexCondition(const Q7DB_ConditionNode* node, std::uint32_t column);
// The first comparison of two columns reachable through and-nodes, one of
// them of the table at position `table`; turned so that column is on the left.
Q7DB_ConditionNode* Q7DB_FindJoinCondition(Q7DB_ConditionNode* node, std::uint32_t table);
// Whether a node equal to comparison is reachable through and-nodes.
bool Q7DB_HasComparison(const Q7DB_ConditionNode* node, const Q7DB_ConditionNode* comparison);
// Whether the tree reads column `column` of the table at position `table`.
bool Q7DB_UsesColumn(const Q7DB_ConditionNode* node, std::uint32_t table, std::uint32_t column);
// Same operator, operand kinds and words; strings, bytes and sub-expressions by content.
bool Q7DB_NodesEqual(const Q7DB_ConditionNode* a, const Q7DB_ConditionNode* b);
