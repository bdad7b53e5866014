// The red-black tree under indexes and join result sets: insertion with
// rebalancing, removal, and walks in key order. The caller's comparison
// decides the order; nodes with equal keys go to the greater side when
// duplicates are allowed.
#pragma once

#include "cmn/db/Index.h"

#include <cstdint>

// Negative when a orders before b, 0 when their keys are equal.
using Q7DB_NodeCompare = int (*)(const void* context, const Q7DB_IndexNode* a, const Q7DB_IndexNode* b);

// Links the node as a red leaf and rebalances; kDbUniquenessViolation when
// duplicates are not allowed and a node with an equal key exists (the node is
// then not linked).
std::int32_t Q7DB_TreeInsert(Q7DB_IndexNode** root, Q7DB_IndexNode* node, Q7DB_NodeCompare compare,
                             const void* context, bool duplicates);
// Unlinks the node and rebalances.
void Q7DB_TreeRemove(Q7DB_IndexNode** root, Q7DB_IndexNode* node);

Q7DB_IndexNode* Q7DB_TreeFirst(Q7DB_IndexNode* root);
Q7DB_IndexNode* Q7DB_TreeLast(Q7DB_IndexNode* root);
Q7DB_IndexNode* Q7DB_TreeNext(Q7DB_IndexNode* node);
Q7DB_IndexNode* Q7DB_TreePrevious(Q7DB_IndexNode* node);
