// The red-black tree of index nodes: no red node has a red child and every
// path from a node down to a missing child passes the same number of black
// nodes, so the tree stays within twice its least height through inserts and
// removals alike.
#include "cmn/db/IndexTree.h"

#include "cmn/db/ResultCodes.h"

namespace {

// A missing child counts as black.
bool IsRed(const Q7DB_IndexNode* node) { return node && node->colour == kDbNodeRed; }

// Points the parent's link, or the root when there is no parent, at the replacement and sets the
// replacement's parent. The parent link of `old` is left for the caller.
void ReplaceChild(Q7DB_IndexNode** root, Q7DB_IndexNode* parent, Q7DB_IndexNode* old, Q7DB_IndexNode* replacement)
{
    if (!parent)
        *root = replacement;
    else if (parent->lesser == old)
        parent->lesser = replacement;
    else
        parent->greater = replacement;
    if (replacement) replacement->parent = parent;
}

// The two children of a node, named from one side.
using Link = Q7DB_IndexNode* Q7DB_IndexNode::*;
constexpr Link kLesser = &Q7DB_IndexNode::lesser;
constexpr Link kGreater = &Q7DB_IndexNode::greater;

// The node goes down to its `down` side and its child on the `rise` side takes its place.
void Rotate(Q7DB_IndexNode** root, Q7DB_IndexNode* node, Link down, Link rise)
{
    // For example, with down = lesser and rise = greater, N's greater child U takes N's place and
    // U's lesser subtree becomes N's greater. In-order sequence is unchanged.
    Q7DB_IndexNode* up = node->*rise;
    node->*rise = up->*down;
    if (up->*down) (up->*down)->parent = node;
    ReplaceChild(root, node->parent, node, up);
    up->*down = node;
    node->parent = up;
}

void FixAfterInsert(Q7DB_IndexNode** root, Q7DB_IndexNode* node)
{
    // A red parent is never the root, which is kept black, so `grand` exists.
    while (IsRed(node->parent)) {
        Q7DB_IndexNode* parent = node->parent;
        Q7DB_IndexNode* grand = parent->parent;
        const Link side = grand->lesser == parent ? kLesser : kGreater;
        const Link other = side == kLesser ? kGreater : kLesser;
        Q7DB_IndexNode* uncle = grand->*other;
        // A red uncle: recolouring keeps black counts, then the check repeats two levels up.
        if (IsRed(uncle)) {
            parent->colour = kDbNodeBlack;
            uncle->colour = kDbNodeBlack;
            grand->colour = kDbNodeRed;
            node = grand;
            continue;
        }
        // An inner child is first rotated to the outer side, so that one rotation at the
        // grandparent finishes.
        if (node == parent->*other) {
            Rotate(root, parent, side, other);
            parent = node;
        }
        Rotate(root, grand, other, side);
        parent->colour = kDbNodeBlack;
        grand->colour = kDbNodeRed;
        break;
    }
    (*root)->colour = kDbNodeBlack;
}

// node (possibly missing) under parent carries one black too few.
void FixAfterRemove(Q7DB_IndexNode** root, Q7DB_IndexNode* node, Q7DB_IndexNode* parent)
{
    // `parent` is passed because `node` may be missing. Ending on a red node, or at the root, lets
    // the final recolour absorb the deficit.
    while (node != *root && !IsRed(node)) {
        const Link near = node == parent->lesser ? kLesser : kGreater;
        const Link far = near == kLesser ? kGreater : kLesser;
        Q7DB_IndexNode* sibling = parent->*far;
        // A red sibling is rotated up so that the new sibling is black.
        if (IsRed(sibling)) {
            sibling->colour = kDbNodeBlack;
            parent->colour = kDbNodeRed;
            Rotate(root, parent, near, far);
            sibling = parent->*far;
        }
        // A black sibling with two black children turns red, moving the deficit up to the parent.
        if (!IsRed(sibling->*near) && !IsRed(sibling->*far)) {
            sibling->colour = kDbNodeRed;
            node = parent;
            parent = node->parent;
            continue;
        }
        // A red near child is rotated to the far side for the final case.
        if (!IsRed(sibling->*far)) {
            (sibling->*near)->colour = kDbNodeBlack;
            sibling->colour = kDbNodeRed;
            Rotate(root, sibling, far, near);
            sibling = parent->*far;
        }
        sibling->colour = parent->colour;
        parent->colour = kDbNodeBlack;
        (sibling->*far)->colour = kDbNodeBlack;
        Rotate(root, parent, near, far);
        // The final rotation restores the black counts, and setting node to the root ends the
        // loop.
        node = *root;
    }
    if (node) node->colour = kDbNodeBlack;
}

Q7DB_IndexNode* Leftmost(Q7DB_IndexNode* node)
{
    while (node && node->lesser) node = node->lesser;
    return node;
}

Q7DB_IndexNode* Rightmost(Q7DB_IndexNode* node)
{
    while (node && node->greater) node = node->greater;
    return node;
}

} // namespace

std::int32_t Q7DB_TreeInsert(Q7DB_IndexNode** root, Q7DB_IndexNode* node, Q7DB_NodeCompare compare,
                             const void* context, bool duplicates)
{
    Q7DB_IndexNode* parent = nullptr;
    Q7DB_IndexNode** link = root;
    while (*link) {
        parent = *link;
        // Equal nodes go to the greater side when duplicates are allowed. A clash in a unique tree
        // returns before anything changes.
        const int order = compare(context, node, parent);
        if (order == 0 && !duplicates) return kDbUniquenessViolation;
        link = order < 0 ? &parent->lesser : &parent->greater;
    }
    node->parent = parent;
    node->lesser = nullptr;
    node->greater = nullptr;
    // A new node is red, so black counts hold and only a red parent needs fixing.
    node->colour = kDbNodeRed;
    *link = node;
    FixAfterInsert(root, node);
    return kDbNone;
}

void Q7DB_TreeRemove(Q7DB_IndexNode** root, Q7DB_IndexNode* node)
{
    Q7DB_IndexNode* child = nullptr;
    Q7DB_IndexNode* childParent = nullptr;
    std::uint16_t removedColour = node->colour;
    // A node with at most one child is spliced out directly.
    if (!node->lesser || !node->greater) {
        child = node->lesser ? node->lesser : node->greater;
        childParent = node->parent;
        ReplaceChild(root, node->parent, node, child);
    } else {
        // The successor takes the node's place, colour and links.
        Q7DB_IndexNode* successor = Leftmost(node->greater);
        removedColour = successor->colour;
        child = successor->greater;
        // If the successor is the node's direct child, it keeps its greater subtree and the
        // deficit lies under it.
        if (successor->parent == node) {
            childParent = successor;
        } else {
            childParent = successor->parent;
            ReplaceChild(root, successor->parent, successor, successor->greater);
            successor->greater = node->greater;
            successor->greater->parent = successor;
        }
        ReplaceChild(root, node->parent, node, successor);
        successor->lesser = node->lesser;
        successor->lesser->parent = successor;
        successor->colour = node->colour;
    }
    // Only removing a black node upsets black counts; an emptied tree needs no fixing.
    if (removedColour == kDbNodeBlack && *root) FixAfterRemove(root, child, childParent);
}

Q7DB_IndexNode* Q7DB_TreeFirst(Q7DB_IndexNode* root) { return Leftmost(root); }

Q7DB_IndexNode* Q7DB_TreeLast(Q7DB_IndexNode* root) { return Rightmost(root); }

// In-order successor: the leftmost node of the greater subtree, or else the first ancestor reached
// from its lesser side. The result is null after the last node.
Q7DB_IndexNode* Q7DB_TreeNext(Q7DB_IndexNode* node)
{
    if (node->greater) return Leftmost(node->greater);
    while (node->parent && node->parent->greater == node) node = node->parent;
    return node->parent;
}

Q7DB_IndexNode* Q7DB_TreePrevious(Q7DB_IndexNode* node)
{
    if (node->lesser) return Rightmost(node->lesser);
    while (node->parent && node->parent->lesser == node) node = node->parent;
    return node->parent;
}
