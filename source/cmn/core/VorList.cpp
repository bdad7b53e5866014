// The intrusive list: the head takes part in the ring as an element whose link
// is the list's first pointer.
#include "cmn/core/VorList.h"

#include <cassert>
#include <new>

struct VorList::Element {};

VorList::Element* VorList::Head() const
{
    // The head is the list object's own address; LinkOf maps it to first_, so walks and PushBack
    // can treat it like any element.
    return reinterpret_cast<Element*>(const_cast<VorList*>(this));
}

VorList::Link& VorList::LinkOf(Element* element)
{
    // An element's link is the 4-byte slot at its start, while the head's link is the first_
    // member.
    return element == Head() ? first_ : *reinterpret_cast<Link*>(element);
}

void VorList::Init()
{
    // With both ends at the head the ring is empty, and IsEmpty and every walk stop at once.
    first_ = Head();
    last_ = Head();
}

void VorList::PushFront(void* element)
{
    auto* e = static_cast<Element*>(element);
    // The new link takes the old first element, or the head on an empty list, so the ring stays
    // closed.
    new (element) Link(first_);
    if (IsEmpty()) last_ = e;
    first_ = e;
}

void VorList::PushBack(void* element)
{
    auto* e = static_cast<Element*>(element);
    new (element) Link(Head());
    // On an empty list last_ is the head, so LinkOf(last_) is first_ and the element becomes the
    // first as well.
    LinkOf(last_) = e;
    last_ = e;
}

void* VorList::PopFront()
{
    if (IsEmpty()) return nullptr;
    Element* e = first_;
    first_ = LinkOf(e).Get();
    // The popped element linked back to the head, so it was the last; last_ must not keep pointing
    // at it.
    if (IsEmpty()) last_ = Head();
    return e;
}

bool VorList::Contains(const void* element) const
{
    auto* self = const_cast<VorList*>(this);
    for (Element* e = first_; e != Head(); e = self->LinkOf(e))
        if (e == element) return true;
    return false;
}

bool VorList::IsEmpty() const
{
    return first_.Get() == Head();
}

void* VorList::First() const
{
    return IsEmpty() ? nullptr : first_.Get();
}

void VorList::Sort(Compare compare)
{
    assert(compare);
    int count = 0;
    for (Element* e = first_; e != Head(); e = LinkOf(e)) ++count;
    for (int pass = 0; pass < count; ++pass) {
        bool swapped = false;
        // before is the link that points at a, so a swap can make the link in front of the pair
        // point at b.
        Link* before = &first_;
        Element* a = first_;
        while (a != Head() && LinkOf(a).Get() != Head()) {
            Element* b = LinkOf(a);
            if (compare(a, b) > 0) {
                // a takes b's successor, b points at a, and the link in front points at b. a stays
                // the same element, now one place on, so it is next compared with its new
                // neighbour: 3,1,2 becomes 1,3,2, then 3 is compared with 2.
                LinkOf(a) = LinkOf(b).Get();
                LinkOf(b) = a;
                *before = b;
                // When b was last, a now ends the list.
                if (last_.Get() == b) last_ = a;
                before = &LinkOf(b);
                swapped = true;
            } else {
                before = &LinkOf(a);
                a = b;
            }
        }
        if (!swapped) break;
    }
}
