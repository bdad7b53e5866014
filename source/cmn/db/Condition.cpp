// Evaluating condition trees: reading operands from constants, columns of
// the current rows and sub-expressions, and the operator table that holds
// one function per operator and left-operand type.
#include "cmn/db/Condition.h"

#include "cmn/db/Table.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

// One zero byte, read wherever a string or bytes side has no data.
constexpr std::uint8_t kEmptyText[1] = {0};

using Word = std::uint32_t;

// The operand's 32-bit word taken as a signed integer, so 0xFFFFFFFF reads as -1.
std::int32_t AsSigned(const Q7DB_Operand& o) { return static_cast<std::int32_t>(o.value); }
float AsFloat(const Q7DB_Operand& o) { return std::bit_cast<float>(o.value); }
Word FloatWord(float f) { return std::bit_cast<Word>(f); }

std::int32_t TruncateToInteger(float value)
{
    // Out of range and not a number give the smallest integer, as the
    // processor's own conversion does.
    if (!(value > -2147483904.0f && value < 2147483648.0f)) return std::numeric_limits<std::int32_t>::min();
    // Inside the range the cast truncates toward zero: 2.7f gives 2 and -2.7f gives -2.
    return static_cast<std::int32_t>(value);
}

// Clears length, high and both pointers, so a result never keeps the data of an earlier string
// operand.
void SetResult(Q7DB_Operand* out, std::uint32_t type, Word value)
{
    *out = {type, 0, value, 0, nullptr, nullptr};
}

// Every comparison and logical result is the unsigned word 1 or 0.
void SetBool(Q7DB_Operand* out, bool value) { SetResult(out, kDbOperandUnsigned, value ? 1 : 0); }

// Strings compare at most the left length as unsigned characters and stop at
// a zero byte; a string that fills its length ends there as if a zero
// followed. Bytes compare the left length, which is never the longer.
int CompareText(const Q7DB_Operand& l, const Q7DB_Operand& r, bool bytes)
{
    // A side without bytes (a number, or a constant of no length) reads as empty.
    const auto* a = l.data ? static_cast<const std::uint8_t*>(l.data) : kEmptyText;
    const auto* b = r.data ? static_cast<const std::uint8_t*>(r.data) : kEmptyText;
    for (std::uint32_t i = 0; i < l.length; ++i) {
        // Past the right length a string reads the right side as 0. A right length of 0 sets no
        // limit. With left "abc" of length 3 and right "ab" of length 2, the step at i = 2
        // compares 'c' with 0 and returns 1.
        const std::uint8_t cb = bytes || r.length == 0 || i < r.length ? b[i] : 0;
        if (a[i] != cb) return a[i] < cb ? -1 : 1;
        // Equal strings end at the first shared zero byte; bytes keep going for the whole left
        // length.
        if (!bytes && a[i] == 0) return 0;
    }
    return 0;
}

// Strings and bytes are true when their first byte is not zero. Numbers are tested by their word,
// so a float -0.0f, whose bits are not 0, counts as true.
bool Truth(const Q7DB_Operand& o)
{
    if (o.kind == kDbOperandString || o.kind == kDbOperandBytes)
        return o.data && static_cast<const std::uint8_t*>(o.data)[0] != 0;
    return o.value != 0;
}

// --- The operator functions.

using OperatorFunction = void (*)(const Q7DB_Operand&, const Q7DB_Operand&, Q7DB_Operand*);

// The kDbOpCopy row: the result is the left operand unchanged, with its own kind.
void CopyLeft(const Q7DB_Operand& l, const Q7DB_Operand&, Q7DB_Operand* out) { *out = l; }

// The relation is applied to the comparison's sign against 0. For example, std::less with -1 gives
// true.
template <typename Relation>
void TextRelation(const Q7DB_Operand& l, const Q7DB_Operand& r, Q7DB_Operand* out)
{
    SetBool(out, Relation{}(CompareText(l, r, false), 0));
}

template <typename Relation>
void BytesRelation(const Q7DB_Operand& l, const Q7DB_Operand& r, Q7DB_Operand* out)
{
    SetBool(out, Relation{}(CompareText(l, r, true), 0));
}

// Reads both words as signed: 0xFFFFFFFF is -1 and so below 0, while UnsignedRelation reads it as
// 4294967295.
template <typename Relation>
void SignedRelation(const Q7DB_Operand& l, const Q7DB_Operand& r, Q7DB_Operand* out)
{
    SetBool(out, Relation{}(AsSigned(l), AsSigned(r)));
}

template <typename Relation>
void UnsignedRelation(const Q7DB_Operand& l, const Q7DB_Operand& r, Q7DB_Operand* out)
{
    SetBool(out, Relation{}(l.value, r.value));
}

// A NaN on either side makes each of these relations false.
template <typename Relation>
void FloatRelation(const Q7DB_Operand& l, const Q7DB_Operand& r, Q7DB_Operand* out)
{
    SetBool(out, Relation{}(AsFloat(l), AsFloat(r)));
}

// = and != on numbers compare the 32-bit words, so floats by bit pattern.
void WordsEqual(const Q7DB_Operand& l, const Q7DB_Operand& r, Q7DB_Operand* out) { SetBool(out, l.value == r.value); }
void WordsDiffer(const Q7DB_Operand& l, const Q7DB_Operand& r, Q7DB_Operand* out) { SetBool(out, l.value != r.value); }

// Ranges hold the upper bound in value and the lower one in high.
template <bool Inside>
void SignedBetween(const Q7DB_Operand& l, const Q7DB_Operand& r, Q7DB_Operand* out)
{
    // Inclusive on both ends: with high 1 and value 5, x = 5 is inside. Inside set to false turns
    // the test into not between.
    const std::int32_t x = AsSigned(l);
    SetBool(out, (x >= static_cast<std::int32_t>(r.high) && x <= static_cast<std::int32_t>(r.value)) == Inside);
}

template <bool Inside>
void UnsignedBetween(const Q7DB_Operand& l, const Q7DB_Operand& r, Q7DB_Operand* out)
{
    SetBool(out, (l.value >= r.high && l.value <= r.value) == Inside);
}

// A float between bounds that are read as unsigned integers.
template <bool Inside>
void FloatBetween(const Q7DB_Operand& l, const Q7DB_Operand& r, Q7DB_Operand* out)
{
    const float x = AsFloat(l);
    SetBool(out, (x >= static_cast<float>(r.high) && x <= static_cast<float>(r.value)) == Inside);
}

template <typename Logic>
void Logical(const Q7DB_Operand& l, const Q7DB_Operand& r, Q7DB_Operand* out)
{
    // With std::not_equal_to on two truth values, this row gives xor.
    SetBool(out, Logic{}(Truth(l), Truth(r)));
}

// Reads the left side only; the right operand is ignored.
void LogicalNot(const Q7DB_Operand& l, const Q7DB_Operand&, Q7DB_Operand* out) { SetBool(out, !Truth(l)); }

// Integer arithmetic wraps around; a division by 0 gives 0, and so does the
// one quotient that does not fit (the smallest integer by -1 wraps to itself).
Word DivideSigned(std::int32_t a, std::int32_t b)
{
    if (b == 0) return 0;
    // Negates on the unsigned word: 7 by -1 gives 0xFFFFFFF9, which is -7 as signed, and the
    // smallest integer negates to itself.
    if (b == -1) return 0u - static_cast<Word>(a);
    // C++ division truncates toward zero: -7 / 2 gives -3.
    return static_cast<Word>(a / b);
}

Word DivideUnsigned(Word a, Word b) { return b == 0 ? 0 : a / b; }

float DivideFloat(float a, float b) { return b == 0.0f ? 0.0f : a / b; }

// One instance per operator row; if constexpr keeps only that row's line. Adding, subtracting and
// multiplying the unsigned words give the same bits as signed wrapping arithmetic. Minimum and
// maximum compare as signed but return the original word.
template <std::uint32_t Row>
void SignedValue(const Q7DB_Operand& l, const Q7DB_Operand& r, Q7DB_Operand* out)
{
    const Word a = l.value;
    const Word b = r.value;
    const std::int32_t sa = AsSigned(l);
    const std::int32_t sb = AsSigned(r);
    Word v = 0;
    if constexpr (Row == kDbOpAdd) v = a + b;
    if constexpr (Row == kDbOpSubtract) v = a - b;
    if constexpr (Row == kDbOpDivide) v = DivideSigned(sa, sb);
    if constexpr (Row == kDbOpMultiply) v = a * b;
    // The product wraps in 32 bits before the signed division: 50 percent of 30 is 1500 / 100 =
    // 15, and -50 with 30 gives -15.
    if constexpr (Row == kDbOpPercentOf) v = DivideSigned(static_cast<std::int32_t>(a * b), 100);
    if constexpr (Row == kDbOpMinimum) v = sa < sb ? a : b;
    if constexpr (Row == kDbOpMaximum) v = sa > sb ? a : b;
    SetResult(out, kDbOperandSigned, v);
}

template <std::uint32_t Row>
void UnsignedValue(const Q7DB_Operand& l, const Q7DB_Operand& r, Q7DB_Operand* out)
{
    const Word a = l.value;
    const Word b = r.value;
    Word v = 0;
    if constexpr (Row == kDbOpAdd) v = a + b;
    if constexpr (Row == kDbOpSubtract) v = a - b;
    if constexpr (Row == kDbOpDivide) v = DivideUnsigned(a, b);
    if constexpr (Row == kDbOpMultiply) v = a * b;
    // Here too the product can wrap before dividing: 100000 x 100000 exceeds 32 bits.
    if constexpr (Row == kDbOpPercentOf) v = a * b / 100;
    if constexpr (Row == kDbOpMinimum) v = a < b ? a : b;
    if constexpr (Row == kDbOpMaximum) v = a > b ? a : b;
    SetResult(out, kDbOperandUnsigned, v);
}

template <std::uint32_t Row>
void FloatValue(const Q7DB_Operand& l, const Q7DB_Operand& r, Q7DB_Operand* out)
{
    const float a = AsFloat(l);
    const float b = AsFloat(r);
    float v = 0.0f;
    if constexpr (Row == kDbOpAdd) v = a + b;
    if constexpr (Row == kDbOpSubtract) v = a - b;
    if constexpr (Row == kDbOpDivide) v = DivideFloat(a, b);
    if constexpr (Row == kDbOpMultiply) v = a * b;
    if constexpr (Row == kDbOpPercentOf) v = a * b * 0.01f;
    // Since any comparison with NaN is false, a NaN left side gives b for both minimum and
    // maximum.
    if constexpr (Row == kDbOpMinimum) v = a < b ? a : b;
    if constexpr (Row == kDbOpMaximum) v = a > b ? a : b;
    SetResult(out, kDbOperandFloat, FloatWord(v));
}

template <typename Bits>
void Bitwise(const Q7DB_Operand& l, const Q7DB_Operand& r, Q7DB_Operand* out)
{
    SetResult(out, kDbOperandUnsigned, Bits{}(l.value, r.value));
}

// Flips every bit: 0 becomes 0xFFFFFFFF, with the result typed unsigned.
void BitwiseNot(const Q7DB_Operand& l, const Q7DB_Operand&, Q7DB_Operand* out)
{
    SetResult(out, kDbOperandUnsigned, ~l.value);
}

// The zero test is on the right word: 7 by 2 gives 3.5, and a right side of 0 gives 0.0f.
void SignedFloatDivide(const Q7DB_Operand& l, const Q7DB_Operand& r, Q7DB_Operand* out)
{
    SetResult(out, kDbOperandFloat,
              FloatWord(r.value == 0 ? 0.0f : static_cast<float>(AsSigned(l)) / static_cast<float>(AsSigned(r))));
}

void UnsignedFloatDivide(const Q7DB_Operand& l, const Q7DB_Operand& r, Q7DB_Operand* out)
{
    SetResult(out, kDbOperandFloat,
              FloatWord(r.value == 0 ? 0.0f : static_cast<float>(l.value) / static_cast<float>(r.value)));
}

void FloatFloatDivide(const Q7DB_Operand& l, const Q7DB_Operand& r, Q7DB_Operand* out)
{
    SetResult(out, kDbOperandFloat, FloatWord(DivideFloat(AsFloat(l), AsFloat(r))));
}

void Round(const Q7DB_Operand& l, const Q7DB_Operand&, Q7DB_Operand* out)
{
    // Adds 0.5, then truncates toward zero: 2.5 gives 3, -2.5 gives -2, and -2.6 becomes -2.1 and
    // so -2.
    SetResult(out, kDbOperandSigned, static_cast<Word>(TruncateToInteger(AsFloat(l) + 0.5f)));
}

void SquareRoot(const Q7DB_Operand& l, const Q7DB_Operand&, Q7DB_Operand* out)
{
    // A negative operand gives NaN, as std::sqrt does.
    SetResult(out, kDbOperandFloat, FloatWord(std::sqrt(AsFloat(l))));
}

void SignedPercentage(const Q7DB_Operand& l, const Q7DB_Operand& r, Q7DB_Operand* out)
{
    // The left word x 100 wraps before the signed division: 3 of 4 gives 300 / 4 = 75. The result
    // is typed unsigned even for signed operands.
    SetResult(out, kDbOperandUnsigned, DivideSigned(static_cast<std::int32_t>(l.value * 100u), AsSigned(r)));
}

void UnsignedPercentage(const Q7DB_Operand& l, const Q7DB_Operand& r, Q7DB_Operand* out)
{
    SetResult(out, kDbOperandUnsigned, DivideUnsigned(l.value * 100u, r.value));
}

void FloatPercentage(const Q7DB_Operand& l, const Q7DB_Operand& r, Q7DB_Operand* out)
{
    const float b = AsFloat(r);
    // 0.5 of 2.0 gives 0.5 x 100 / 2 = 25. A right side of 0.0f gives 0.
    SetResult(out, kDbOperandUnsigned,
              b == 0.0f ? 0 : static_cast<Word>(TruncateToInteger(AsFloat(l) * 100.0f / b)));
}

// An empty cell: the operator has no function for the left operand's type.
// Resolving refuses such nodes, so a tree that reaches one was not resolved.
void NoFunction(const Q7DB_Operand&, const Q7DB_Operand&, Q7DB_Operand* out) { SetBool(out, false); }

using OperatorRow = std::array<OperatorFunction, 5>;

// Each row has five cells, indexed by the left operand's kind 0 to 4. The table's rows must follow
// the low 16 bits of the operator codes, so kDbOpAdd = 13 picks the fourteenth row.
template <typename Relation>
constexpr OperatorRow kRelationRow = {TextRelation<Relation>, BytesRelation<Relation>, SignedRelation<Relation>,
                                      UnsignedRelation<Relation>, FloatRelation<Relation>};

// Strings and bytes have no arithmetic.
template <std::uint32_t Row>
constexpr OperatorRow kValueRow = {NoFunction, NoFunction, SignedValue<Row>, UnsignedValue<Row>, FloatValue<Row>};

// A string's truth is its first byte, but bytes have no logical function at all.
template <typename Logic>
constexpr OperatorRow kLogicalRow = {Logical<Logic>, NoFunction, Logical<Logic>, Logical<Logic>, Logical<Logic>};

// Only signed and unsigned words take bitwise operators.
template <typename Bits>
constexpr OperatorRow kBitwiseRow = {NoFunction, NoFunction, Bitwise<Bits>, Bitwise<Bits>, NoFunction};

// Row by row: the function for a left operand of type string, bytes, signed,
// unsigned and float.
constexpr std::array<OperatorRow, kDbOperatorRows> kOperatorTable = {{
    {CopyLeft, CopyLeft, CopyLeft, CopyLeft, CopyLeft},
    kRelationRow<std::less<>>,
    kRelationRow<std::less_equal<>>,
    {TextRelation<std::equal_to<>>, BytesRelation<std::equal_to<>>, WordsEqual, WordsEqual, WordsEqual},
    kRelationRow<std::greater<>>,
    kRelationRow<std::greater_equal<>>,
    {TextRelation<std::not_equal_to<>>, BytesRelation<std::not_equal_to<>>, WordsDiffer, WordsDiffer, WordsDiffer},
    {NoFunction, NoFunction, SignedBetween<true>, UnsignedBetween<true>, FloatBetween<true>},
    {NoFunction, NoFunction, SignedBetween<false>, UnsignedBetween<false>, FloatBetween<false>},
    kLogicalRow<std::logical_and<>>,
    kLogicalRow<std::logical_or<>>,
    kLogicalRow<std::not_equal_to<>>,
    {LogicalNot, NoFunction, LogicalNot, LogicalNot, LogicalNot},
    kValueRow<kDbOpAdd>,
    kValueRow<kDbOpSubtract>,
    kValueRow<kDbOpDivide>,
    kValueRow<kDbOpMultiply>,
    kValueRow<kDbOpPercentOf>,
    kValueRow<kDbOpMinimum>,
    kValueRow<kDbOpMaximum>,
    kBitwiseRow<std::bit_and<>>,
    kBitwiseRow<std::bit_or<>>,
    kBitwiseRow<std::bit_xor<>>,
    {NoFunction, NoFunction, BitwiseNot, BitwiseNot, NoFunction},
    {NoFunction, NoFunction, SignedFloatDivide, UnsignedFloatDivide, FloatFloatDivide},
    {NoFunction, NoFunction, NoFunction, NoFunction, Round},
    {NoFunction, NoFunction, NoFunction, NoFunction, SquareRoot},
    {NoFunction, NoFunction, SignedPercentage, UnsignedPercentage, FloatPercentage},
}};

// Turns an operand into a typed value for the operator table. Columns are read from the current
// rows, and sub-expressions are evaluated and converted. Constants, ranges and plain operands pass
// through as they are.
void ReadOperand(const Q7DB_Operand& operand, const Q7DB_Table* const* tables, const std::uint8_t* const* rows,
                 Q7DB_Operand* out)
{
    switch (operand.kind) {
    case kDbOperandColumn: {
        // A resolved column: high is the table's position in the statement and value the column
        // index.
        const Q7DB_ColumnDescriptor& column = tables[operand.high]->columns[operand.value];
        const std::uint8_t* row = rows[operand.high];
        *out = {column.type, 0, 0, 0, nullptr, nullptr};
        if (Q7DB_IsStringOrBytes(column.type)) {
            // The missing row of a left join reads as an empty string and no bytes.
            out->data = row ? Q7DB_ColumnBytes(column, row) : kEmptyText;
            // The width is in bits, so 80 gives 10 bytes. For a missing row a string gets length
            // 1, so the comparison reads its single zero, while bytes get length 0.
            out->length = row ? column.width / 8 : column.type == kDbColumnString ? 1 : 0;
        } else if (row) {
            out->value = Q7DB_ReadNumber(column, row);
        }
        return;
    }
    case kDbOperandExpression:
    case kDbOperandExpressionUnsigned: {
        Q7DB_Evaluate(operand.node, tables, rows, out);
        // Both of these kinds become unsigned. A float result is truncated first: 2.9 gives 2 and
        // -1.5 gives 0xFFFFFFFF.
        const Word value = out->kind == kDbOperandFloat ? static_cast<Word>(TruncateToInteger(AsFloat(*out)))
                                                        : out->value;
        SetResult(out, kDbOperandUnsigned, value);
        return;
    }
    case kDbOperandExpressionFloat: {
        Q7DB_Evaluate(operand.node, tables, rows, out);
        float value = AsFloat(*out);
        // Integer results are converted to floats by value; a float result keeps its bits.
        if (out->kind == kDbOperandSigned) value = static_cast<float>(AsSigned(*out));
        if (out->kind == kDbOperandUnsigned) value = static_cast<float>(out->value);
        SetResult(out, kDbOperandFloat, FloatWord(value));
        return;
    }
    default:
        *out = operand;
        return;
    }
}

} // namespace

// Rows past the table and kinds above float (columns, ranges, sub-expressions) answer false.
bool Q7DB_HasOperatorFunction(std::uint32_t op, std::uint32_t leftType)
{
    const std::uint32_t row = Q7DB_OperatorRow(op);
    return row < kDbOperatorRows && leftType <= kDbOperandFloat && kOperatorTable[row][leftType] != &NoFunction;
}

// Used when the operands are swapped. =, != and the range operators are symmetric here and come
// back unchanged.
std::uint32_t Q7DB_MirrorOperator(std::uint32_t op)
{
    switch (op) {
    case kDbOpLess: return kDbOpGreater;
    case kDbOpLessEqual: return kDbOpGreaterEqual;
    case kDbOpGreater: return kDbOpLess;
    case kDbOpGreaterEqual: return kDbOpLessEqual;
    default: return op;
    }
}

void Q7DB_Evaluate(const Q7DB_ConditionNode* node, const Q7DB_Table* const* tables, const std::uint8_t* const* rows,
                   Q7DB_Operand* result)
{
    if (!node) {
        SetBool(result, true);
        return;
    }
    Q7DB_Operand left;
    // The left operand is read first, so and and or can decide without the right one.
    ReadOperand(node->left, tables, rows, &left);
    const std::uint32_t row = Q7DB_OperatorRow(node->op);
    // And and or decided by their left side need not read the right one.
    if (row == Q7DB_OperatorRow(kDbOpAnd) && !Truth(left)) return SetBool(result, false);
    if (row == Q7DB_OperatorRow(kDbOpOr) && Truth(left)) return SetBool(result, true);
    // kDbOpCopy never reads its right side; every function gets this zero unsigned operand
    // instead.
    Q7DB_Operand right = {kDbOperandUnsigned, 0, 0, 0, nullptr, nullptr};
    if (node->op != kDbOpCopy) {
        ReadOperand(node->right, tables, rows, &right);
        // Bytes compare over the shorter length: a left of 8 bytes against a right of 4 compares
        // 4.
        if (left.kind == kDbOperandBytes && right.length < left.length) left.length = right.length;
    }
    // Guards against unresolved trees whose left kind or operator has no cell in the table.
    if (row >= kDbOperatorRows || left.kind > kDbOperandFloat) return SetBool(result, false);
    // Only the left kind chooses the function. The right operand is not converted, so a signed
    // left with a float right compares the float's raw bits.
    kOperatorTable[row][left.kind](left, right, result);
}

bool Q7DB_ConditionHolds(const Q7DB_ConditionNode* node, const Q7DB_Table* const* tables,
                         const std::uint8_t* const* rows)
{
    Q7DB_Operand result;
    Q7DB_Evaluate(node, tables, rows, &result);
    // A string or bytes result, as kDbOpCopy can give, holds when it has data at all; a number
    // holds when its word is not 0.
    if (result.kind == kDbOperandString || result.kind == kDbOperandBytes) return result.data != nullptr;
    return result.value != 0;
}
