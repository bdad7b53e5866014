// Copying condition trees into the expression pool, resolving their columns
// against a statement's tables with the simplifications that go with it,
// moving where comparisons to their tables, freeing, and the searches the
// planner makes over resolved trees.
#include "cmn/db/Condition.h"

#include "cmn/db/EngineState.h"
#include "cmn/db/MemoryHooks.h"
#include "cmn/db/ResultCodes.h"
#include "cmn/db/Table.h"

#include <bit>
#include <cstring>
#include <initializer_list>

namespace {

// Passed by pointer to the copy functions: null copies a tree as written, while a value resolves
// and simplifies it.
struct ResolveTables {
    const Q7DB_Table* const* tables;
    std::uint32_t count;
};

bool IsSubExpression(const Q7DB_Operand& o)
{
    return o.kind == kDbOperandExpression || o.kind == kDbOperandExpressionUnsigned ||
           o.kind == kDbOperandExpressionFloat;
}

// Kinds 0 to 4: string, bytes, signed, unsigned and float.
bool IsConstant(const Q7DB_Operand& o) { return o.kind <= kDbOperandFloat; }

bool IsRange(const Q7DB_Operand& o) { return o.kind >= kDbOperandSignedRange && o.kind <= kDbOperandFloatRange; }

// Class 1 with rows 1 to 8, so the ranges are included.
bool IsComparison(std::uint32_t op)
{
    const std::uint32_t row = Q7DB_OperatorRow(op);
    return Q7DB_OperatorClass(op) == 1 && row >= Q7DB_OperatorRow(kDbOpLess) &&
           row <= Q7DB_OperatorRow(kDbOpNotBetween);
}

// The six comparisons of two plain values, without the ranges.
bool IsRelation(std::uint32_t op) { return IsComparison(op) && Q7DB_OperatorRow(op) <= Q7DB_OperatorRow(kDbOpNotEqual); }

// Only an and whose sides are both sub-expressions counts, which is the shape Q7DB_AndConditions
// builds. The searches below descend only through such nodes.
bool IsAndNode(const Q7DB_ConditionNode* node)
{
    return node->op == kDbOpAnd && IsSubExpression(node->left) && IsSubExpression(node->right);
}

// The node is zeroed. On failure the pool's result is written and null is returned.
Q7DB_ConditionNode* TakeNode(std::int32_t* result)
{
    void* entry = nullptr;
    *result = Q7DB_TakeFromPool(&g_q7db.expressionNodes, &entry);
    if (*result != kDbNone) return nullptr;
    auto* node = static_cast<Q7DB_ConditionNode*>(entry);
    *node = {};
    return node;
}

void GiveBackNode(Q7DB_ConditionNode* node) { Q7DB_GiveBackToPool(&g_q7db.expressionNodes, node); }

void FreeOperand(Q7DB_Operand& operand)
{
    // Strings and bytes own their copies, which go back to the heap. A sub-expression is freed
    // with its whole subtree.
    if (operand.kind == kDbOperandString || operand.kind == kDbOperandBytes)
        Q7DB_Free(g_q7db.heap, const_cast<void*>(operand.data));
    else if (IsSubExpression(operand))
        Q7DB_FreeCondition(operand.node);
    operand.data = nullptr;
    operand.node = nullptr;
}

std::int32_t CopyNode(const Q7DB_ConditionNode* source, const ResolveTables* resolve, Q7DB_ConditionNode** copy);

std::int32_t ResolveColumn(const Q7DB_Operand& source, const ResolveTables& resolve, Q7DB_Operand* copy)
{
    std::uint32_t position = 0;
    // kDbEndOfList in high means the first table. Otherwise the code is looked up: with tables of
    // codes 5 and 9, a high of 9 gives position 1.
    if (source.high != kDbEndOfList) {
        while (position < resolve.count && resolve.tables[position]->code != source.high) ++position;
        if (position == resolve.count) return kDbTableDoesNotExist;
    }
    const int column = Q7DB_FindColumn(resolve.tables[position], source.value);
    if (column < 0) return kDbColumnDoesNotExist;
    // The operand is rewritten in place: value becomes the column index and high the table's
    // position.
    copy->value = static_cast<std::uint32_t>(column);
    copy->high = position;
    return kDbNone;
}

// Strings and bytes get copies of their own: a string its length with the
// zero, bytes their length.
std::int32_t CopyOperand(const Q7DB_Operand& source, const ResolveTables* resolve, Q7DB_Operand* copy)
{
    *copy = source;
    // Without this, a failed copy freed by Q7DB_FreeCondition would free the source's data or
    // subtree.
    copy->data = nullptr;
    copy->node = nullptr;
    if (source.kind == kDbOperandString || source.kind == kDbOperandBytes) {
        const bool text = source.kind == kDbOperandString;
        const char* from = source.data ? static_cast<const char*>(source.data) : "";
        // The string "ab" takes 3 bytes; bytes take the length as given.
        const std::size_t size = text ? std::strlen(from) + 1 : source.length;
        copy->length = static_cast<std::uint32_t>(size);
        // Bytes of length 0 keep null data, which the comparisons read as empty.
        if (size == 0) return kDbNone;
        void* block = nullptr;
        if (const std::int32_t result = Q7DB_Alloc(g_q7db.heap, size, &block); result != kDbNone) {
            // The length is reset on failure, so the copy claims no bytes it does not have.
            copy->length = 0;
            return result;
        }
        // Bytes with a length but no source data are filled with zeros.
        if (text || source.data)
            std::memcpy(block, from, size);
        else
            std::memset(block, 0, size);
        copy->data = block;
        return kDbNone;
    }
    // Without tables, columns keep their codes, as Q7DB_CopyCondition wants.
    if (source.kind == kDbOperandColumn && resolve) return ResolveColumn(source, *resolve, copy);
    // The recursion simplifies each sub-tree before its parent, so the parent sees children that
    // have already dropped out as null nodes.
    if (IsSubExpression(source)) return CopyNode(source.node, resolve, &copy->node);
    return kDbNone;
}

// The type a resolved operand gives as a left operand, or a value above
// float when the operator table has no column for it.
std::uint32_t LeftType(const Q7DB_Operand& left, const ResolveTables& resolve)
{
    // The column's type is used as an operand kind, as ReadOperand does when it reads the column.
    if (left.kind == kDbOperandColumn) return resolve.tables[left.high]->columns[left.value].type;
    if (left.kind == kDbOperandExpressionFloat) return kDbOperandFloat;
    // Any other sub-expression kind is read as unsigned.
    if (IsSubExpression(left)) return kDbOperandUnsigned;
    return left.kind;
}

bool IsUnsignedColumn(const Q7DB_Operand& o, const ResolveTables& resolve)
{
    return o.kind == kDbOperandColumn && LeftType(o, resolve) == kDbColumnUnsigned;
}

// Applied to a node whose operands are resolved; may replace the node by one
// of its sides or by nothing (true).
std::int32_t Simplify(Q7DB_ConditionNode* node, const ResolveTables& resolve, Q7DB_ConditionNode** out)
{
    *out = node;
    // A sub-expression with a null node is a child that simplified to true.
    const bool leftTrue = IsSubExpression(node->left) && !node->left.node;
    const bool rightTrue = IsSubExpression(node->right) && !node->right.node;
    if (IsAndNode(node) && (leftTrue || rightTrue)) {
        *out = leftTrue ? node->right.node : node->left.node;
        // Only this node goes back; the surviving child keeps its place in the tree.
        GiveBackNode(node);
        return kDbNone;
    }
    if (node->op == kDbOpOr && IsSubExpression(node->left) && IsSubExpression(node->right) &&
        (leftTrue || rightTrue)) {
        // An or with a true side is true. The node is freed together with its other subtree.
        Q7DB_FreeCondition(node);
        *out = nullptr;
        return kDbNone;
    }
    // Any other use of a part that fell away takes it as the true it was.
    for (Q7DB_Operand* side : {&node->left, &node->right})
        if (IsSubExpression(*side) && !side->node)
            *side = side->kind == kDbOperandExpressionFloat
                        ? Q7DB_Operand{kDbOperandFloat, 0, std::bit_cast<std::uint32_t>(1.0f), 0, nullptr, nullptr}
                        : Q7DB_Operand{kDbOperandUnsigned, 0, 1, 0, nullptr, nullptr};
    // The parser's constant true (its constant false under an or holds 0);
    // whatever uses it reads the same 1 in its place.
    if (node->op == kDbOpCopy && node->left.kind == kDbOperandUnsigned && node->left.value == 1) {
        Q7DB_FreeCondition(node);
        *out = nullptr;
        return kDbNone;
    }
    // A constant on the left of a column trades places with it, under the mirrored operator: 5 <
    // col becomes col > 5.
    if (IsRelation(node->op) && IsConstant(node->left) && node->right.kind == kDbOperandColumn) {
        const Q7DB_Operand left = node->left;
        node->left = node->right;
        node->right = left;
        node->op = Q7DB_MirrorOperator(node->op);
    }
    if (IsComparison(node->op) && IsUnsignedColumn(node->left, resolve)) {
        // Signed constants against an unsigned column are retagged as unsigned, so -1 compares as
        // 0xFFFFFFFF.
        if (node->right.kind == kDbOperandSigned) node->right.kind = kDbOperandUnsigned;
        if (node->right.kind == kDbOperandSignedRange) node->right.kind = kDbOperandUnsignedRange;
        // col >= 0 on an unsigned column always holds, so the node drops out as true.
        if (node->op == kDbOpGreaterEqual && node->right.kind == kDbOperandUnsigned && node->right.value == 0) {
            Q7DB_FreeCondition(node);
            *out = nullptr;
            return kDbNone;
        }
    }
    // The node is freed with its subtrees, and the parent's copy fails with kDbInvalidExpr.
    if (node->right.kind > kDbOperandExpressionFloat || !Q7DB_HasOperatorFunction(node->op, LeftType(node->left, resolve))) {
        Q7DB_FreeCondition(node);
        *out = nullptr;
        return kDbInvalidExpr;
    }
    return kDbNone;
}

std::int32_t CopyNode(const Q7DB_ConditionNode* source, const ResolveTables* resolve, Q7DB_ConditionNode** copy)
{
    *copy = nullptr;
    // A null source copies to null and succeeds, which also stands for true.
    if (!source) return kDbNone;
    std::int32_t result = kDbNone;
    Q7DB_ConditionNode* node = TakeNode(&result);
    if (!node) return result;
    node->op = source->op;
    result = CopyOperand(source->left, resolve, &node->left);
    if (result == kDbNone) result = CopyOperand(source->right, resolve, &node->right);
    if (result != kDbNone) {
        // Frees whatever was already copied into the node, including a left operand copied before
        // the right one failed.
        Q7DB_FreeCondition(node);
        return result;
    }
    if (!resolve) {
        *copy = node;
        return kDbNone;
    }
    // Simplification runs only after both operands have been copied and resolved.
    return Simplify(node, *resolve, copy);
}

// A column on the left, which Simplify ensures for constants, against a constant, a plain value or
// a range.
bool IsPushable(const Q7DB_ConditionNode* node)
{
    return IsComparison(node->op) && node->left.kind == kDbOperandColumn &&
           (node->right.kind <= kDbOperandPlain || IsRange(node->right));
}

// Moves the comparisons of a column with a constant reachable through
// and-nodes into their tables' conditions; rest gets what remains, also
// when a join by and finds no memory (the comparison then stays in rest).
std::int32_t PushDown(Q7DB_ConditionNode* node, Q7DB_ConditionNode** tableConditions, Q7DB_ConditionNode** rest)
{
    *rest = node;
    if (!node) return kDbNone;
    if (IsAndNode(node)) {
        Q7DB_ConditionNode* left = nullptr;
        // Starts at the original right child, so if the left push fails the right child is kept
        // untouched.
        Q7DB_ConditionNode* right = node->right.node;
        std::int32_t result = PushDown(node->left.node, tableConditions, &left);
        if (result == kDbNone) result = PushDown(node->right.node, tableConditions, &right);
        node->left.node = left;
        node->right.node = right;
        // When one side moved away entirely, the and node is no longer needed and its other side
        // takes its place. If both moved, rest becomes null.
        if (!left || !right) {
            *rest = left ? left : right;
            GiveBackNode(node);
        }
        return result;
    }
    if (!IsPushable(node)) return kDbNone;
    // The resolved column's high is its table's position, which indexes tableConditions.
    Q7DB_ConditionNode*& target = tableConditions[node->left.high];
    const std::int32_t result = Q7DB_AndConditions(target, node, &target);
    if (result == kDbNone) *rest = nullptr;
    return result;
}

} // namespace

// Copies without resolving, so nothing is simplified and columns keep their codes.
std::int32_t Q7DB_CopyCondition(const Q7DB_ConditionNode* source, Q7DB_ConditionNode** copy)
{
    return CopyNode(source, nullptr, copy);
}

void Q7DB_FreeCondition(Q7DB_ConditionNode* node)
{
    if (!node) return;
    FreeOperand(node->left);
    FreeOperand(node->right);
    GiveBackNode(node);
}

std::int32_t Q7DB_ResolveCondition(const Q7DB_ConditionNode* source, const Q7DB_Table* const* tables,
                                   std::uint32_t tableCount, Q7DB_ConditionNode** resolved)
{
    const ResolveTables resolve = {tables, tableCount};
    return CopyNode(source, &resolve, resolved);
}

std::int32_t Q7DB_ResolveWhere(const Q7DB_ConditionNode* source, const Q7DB_Table* const* tables,
                               std::uint32_t tableCount, Q7DB_ConditionNode** remaining,
                               Q7DB_ConditionNode** tableConditions)
{
    *remaining = nullptr;
    Q7DB_ConditionNode* root = nullptr;
    std::int32_t result = Q7DB_ResolveCondition(source, tables, tableCount, &root);
    if (result != kDbNone) return result;
    // With one table, everything goes to that table's condition, joined with what it already
    // holds.
    if (tableCount == 1) {
        result = Q7DB_AndConditions(tableConditions[0], root, &tableConditions[0]);
        // On failure the resolved tree is freed and the table's condition is left as it was.
        if (result != kDbNone) Q7DB_FreeCondition(root);
        return result;
    }
    return PushDown(root, tableConditions, remaining);
}

std::int32_t Q7DB_AndConditions(Q7DB_ConditionNode* first, Q7DB_ConditionNode* second, Q7DB_ConditionNode** joined)
{
    // Either tree being null, which stands for true, leaves the other one unchanged, with no node
    // taken.
    if (!first || !second) {
        *joined = first ? first : second;
        return kDbNone;
    }
    std::int32_t result = kDbNone;
    Q7DB_ConditionNode* node = TakeNode(&result);
    // On failure, neither tree is freed; both stay with the caller.
    if (!node) return result;
    node->op = kDbOpAnd;
    node->left = {kDbOperandExpression, 0, 0, 0, nullptr, first};
    node->right = {kDbOperandExpression, 0, 0, 0, nullptr, second};
    *joined = node;
    return kDbNone;
}

const Q7DB_ConditionNode* Q7DB_FindIndexCondition(const Q7DB_ConditionNode* node, std::uint32_t column)
{
    if (!node) return nullptr;
    if (IsAndNode(node)) {
        const Q7DB_ConditionNode* found = Q7DB_FindIndexCondition(node->left.node, column);
        return found ? found : Q7DB_FindIndexCondition(node->right.node, column);
    }
    // Only <, <=, =, > and >= are accepted.
    const bool seekable = IsRelation(node->op) && node->op != kDbOpNotEqual;
    // Only columns of the table at position 0 are matched, against a constant or a plain value,
    // not a range.
    return seekable && node->left.kind == kDbOperandColumn && node->left.high == 0 && node->left.value == column &&
                   node->right.kind <= kDbOperandPlain
               ? node
               : nullptr;
}

Q7DB_ConditionNode* Q7DB_FindJoinCondition(Q7DB_ConditionNode* node, std::uint32_t table)
{
    if (!node) return nullptr;
    if (IsAndNode(node)) {
        Q7DB_ConditionNode* found = Q7DB_FindJoinCondition(node->left.node, table);
        return found ? found : Q7DB_FindJoinCondition(node->right.node, table);
    }
    if (!IsRelation(node->op) || node->left.kind != kDbOperandColumn || node->right.kind != kDbOperandColumn)
        return nullptr;
    // Both columns of the same table, or neither of them of this table, is no join condition.
    if (node->left.high == node->right.high || (node->left.high != table && node->right.high != table))
        return nullptr;
    // The found node is changed in place within the tree. With a.x < b.y and table b, it becomes
    // b.y > a.x.
    if (node->right.high == table) {
        const Q7DB_Operand left = node->left;
        node->left = node->right;
        node->right = left;
        node->op = Q7DB_MirrorOperator(node->op);
    }
    return node;
}

bool Q7DB_HasComparison(const Q7DB_ConditionNode* node, const Q7DB_ConditionNode* comparison)
{
    if (!node) return false;
    // Each node is compared itself, and-nodes included, before its children are searched.
    if (Q7DB_NodesEqual(node, comparison)) return true;
    return IsAndNode(node) &&
           (Q7DB_HasComparison(node->left.node, comparison) || Q7DB_HasComparison(node->right.node, comparison));
}

bool Q7DB_UsesColumn(const Q7DB_ConditionNode* node, std::uint32_t table, std::uint32_t column)
{
    if (!node) return false;
    for (const Q7DB_Operand* side : {&node->left, &node->right}) {
        // Looks for a resolved column at table position `table` and column index `column`.
        if (side->kind == kDbOperandColumn && side->high == table && side->value == column) return true;
        if (IsSubExpression(*side) && Q7DB_UsesColumn(side->node, table, column)) return true;
    }
    return false;
}

bool Q7DB_NodesEqual(const Q7DB_ConditionNode* a, const Q7DB_ConditionNode* b)
{
    // Two null trees are equal; one null tree is not.
    if (!a || !b) return a == b;
    if (a->op != b->op) return false;
    const Q7DB_Operand* pairs[2][2] = {{&a->left, &b->left}, {&a->right, &b->right}};
    for (const auto& pair : pairs) {
        const Q7DB_Operand& x = *pair[0];
        const Q7DB_Operand& y = *pair[1];
        if (x.kind != y.kind || x.length != y.length) return false;
        if (x.kind == kDbOperandString || x.kind == kDbOperandBytes) {
            if ((x.data == nullptr) != (y.data == nullptr)) return false;
            // Compares length bytes; a copied string's length counts its zero.
            if (x.data && std::memcmp(x.data, y.data, x.length) != 0) return false;
        } else if (IsSubExpression(x)) {
            if (!Q7DB_NodesEqual(x.node, y.node)) return false;
        } else if (x.value != y.value || x.high != y.high) {
            return false;
        }
    }
    return true;
}
