// Priority buckets: creation, membership, walks and reordering.
#include "cmn/app/framework/PriorityList.h"

#include <cassert>

namespace SYSTEM {

PriorityBucket* PriorityList::AddBucket(int priority)
{
    // New buckets go at the end of the chain. The first bucket made while there is no default
    // becomes the default, including after the default bucket is removed.
    PriorityBucket* bucket = new PriorityBucket(priority);
    bucket->previous = last_;
    if (last_)
        last_->next = bucket;
    else
        first_ = bucket;
    last_ = bucket;
    if (!default_)
        default_ = bucket;
    ++bucketCount_;
    return bucket;
}

void PriorityList::Insert(NamedNode& node, void* userObject, int priority)
{
    PriorityBucket* bucket = FindBucket(priority);
    if (!bucket)
        bucket = AddBucket(priority);
    // The node takes its bucket's priority, which Remove and Next later use to find the bucket
    // again.
    node.priority_ = bucket->priority;
    node.next_ = nullptr;
    // Nodes join at the bucket's tail, so a bucket's members are walked in insertion order.
    node.previous_ = bucket->last;
    node.userData_ = userObject;
    if (bucket->last)
        bucket->last->next_ = &node;
    else
        bucket->first = &node;
    bucket->last = &node;
    ++bucket->memberCount;
}

void PriorityList::InsertDefault(NamedNode& node, void* userObject)
{
    // With no bucket at all, priority 0 is used; Insert then makes bucket 0, which becomes the
    // default.
    Insert(node, userObject, default_ ? default_->priority : 0);
}

void PriorityList::Remove(NamedNode& node)
{
    PriorityBucket* bucket = FindBucket(node.priority_);
    // Only a node linked into this bucket may be unlinked, so a second Remove
    // cannot corrupt the bucket's chain or count.
    if (!bucket || (node.previous_ == nullptr && bucket->first != &node))
        return;
    if (node.previous_)
        node.previous_->next_ = node.next_;
    else
        bucket->first = node.next_;
    if (node.next_)
        node.next_->previous_ = node.previous_;
    else
        bucket->last = node.previous_;
    node.next_ = nullptr;
    node.previous_ = nullptr;
    --bucket->memberCount;
}

NamedNode* PriorityList::First() const
{
    // Empty buckets are crossed, but the walk stops at the bucket of walkEndPriority_. With order
    // {5,2}, members of a bucket 7 placed after 2 are never reached.
    for (const PriorityBucket* bucket = first_; bucket; bucket = bucket->next) {
        if (bucket->first)
            return bucket->first;
        if (bucket->priority == walkEndPriority_)
            return nullptr;
    }
    return nullptr;
}

NamedNode* PriorityList::Next(const NamedNode& node) const
{
    if (node.next_)
        return node.next_;
    const PriorityBucket* bucket = FindBucket(node.priority_);
    // The end bucket's last member ends the walk, as does a node whose priority has no bucket.
    if (!bucket || bucket->priority == walkEndPriority_)
        return nullptr;
    for (bucket = bucket->next; bucket; bucket = bucket->next) {
        if (bucket->first)
            return bucket->first;
        if (bucket->priority == walkEndPriority_)
            return nullptr;
    }
    return nullptr;
}

PriorityBucket* PriorityList::FindBucket(int priority) const
{
    for (PriorityBucket* bucket = first_; bucket; bucket = bucket->next) {
        if (bucket->priority == priority)
            return bucket;
    }
    return nullptr;
}

int PriorityList::BucketSize(int priority) const
{
    const PriorityBucket* bucket = FindBucket(priority);
    // The caller must name an existing bucket.
    assert(bucket);
    return bucket->memberCount;
}

void PriorityList::RemoveBucket(int priority)
{
    PriorityBucket* bucket = FindBucket(priority);
    if (!bucket)
        return;
    // The bucket's members are not unlinked here; their priority then finds no bucket, so Remove
    // leaves them as they are.
    Unlink(*bucket);
    if (default_ == bucket)
        default_ = nullptr;
    --bucketCount_;
    delete bucket;
}

void PriorityList::Clear()
{
    while (first_)
        RemoveBucket(first_->priority);
    default_ = nullptr;
}

void PriorityList::SetOrder(std::span<const int> priorities)
{
    // Release builds return here instead, keeping the old order and walk end.
    assert(!priorities.empty());
    if (priorities.empty())
        return;
    // Walking backwards and pushing each bucket to the front puts the named buckets at the head in
    // the given order. For {3,1,2}: 2 is pushed, then 1, then 3, giving 3,1,2 followed by any
    // buckets not named. Missing buckets are made on the way.
    for (auto it = priorities.rbegin(); it != priorities.rend(); ++it) {
        PriorityBucket* bucket = FindBucket(*it);
        if (!bucket)
            bucket = AddBucket(*it);
        Unlink(*bucket);
        PushFront(*bucket);
    }
    // The last named priority marks the walk's end, so buckets left behind it are not walked.
    walkEndPriority_ = priorities.back();
}

void PriorityList::Unlink(PriorityBucket& bucket)
{
    if (bucket.previous)
        bucket.previous->next = bucket.next;
    else
        first_ = bucket.next;
    if (bucket.next)
        bucket.next->previous = bucket.previous;
    else
        last_ = bucket.previous;
    bucket.next = nullptr;
    bucket.previous = nullptr;
}

void PriorityList::PushFront(PriorityBucket& bucket)
{
    bucket.next = first_;
    if (first_)
        first_->previous = &bucket;
    else
        last_ = &bucket;
    first_ = &bucket;
}

} // namespace SYSTEM
