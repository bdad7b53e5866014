// VorList: an intrusive circular singly linked list with a sentinel head. The
// first 4 bytes of each element are its link (a 4-byte pointer slot), so both
// the elements and the list itself must lie in static data or heap memory,
// never on the stack.
#pragma once

#include "cmn/core/Ptr32.h"

class VorList {
public:
    // Greater than 0 when a belongs after b.
    using Compare = int (*)(const void* a, const void* b);

    // Empty: both ends point at the head itself.
    void Init();
    void PushFront(void* element);
    void PushBack(void* element);
    // The first element, unlinked; null when the list is empty.
    void* PopFront();
    bool Contains(const void* element) const;
    bool IsEmpty() const;
    // Null when the list is empty.
    void* First() const;
    // Passes of adjacent swaps until one swaps nothing; at most one pass per
    // element, so an inconsistent comparison still ends.
    void Sort(Compare compare);

private:
    struct Element;
    using Link = Ptr32<Element>;

    Element* Head() const;
    Link& LinkOf(Element* element);

    Link first_;   // the head's own link: the last element points back at the head
    Link last_;
};
