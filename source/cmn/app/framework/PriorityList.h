// SYSTEM::PriorityList: a chain of priority buckets, each holding its members
// in registration order. Walks visit the buckets in chain order (creation
// order unless SetOrder rearranged them), never in numeric order.
#pragma once

#include "cmn/app/framework/NamedNode.h"

#include <span>
#include <type_traits>

namespace SYSTEM {

struct PriorityBucket {
    explicit          PriorityBucket(int p) : priority(p) {}

    int               priority;
    PriorityBucket*   next = nullptr;
    PriorityBucket*   previous = nullptr;
    int               memberCount = 0;
    NamedNode*        first = nullptr;
    NamedNode*        last = nullptr;
};

// The one implementation behind every list type. The list owns its buckets;
// members belong to their owners and are only linked.
class PriorityList {
public:
                      PriorityList() = default;
                      ~PriorityList() { Clear(); }
                      PriorityList(const PriorityList&) = delete;
    PriorityList&     operator=(const PriorityList&) = delete;

    // Appends a bucket at the end of the chain; the first one ever added is
    // the default bucket until it is removed.
    PriorityBucket*   AddBucket(int priority);
    // Appends the node to the first bucket of that priority, made when
    // missing; the list hands out the user object for it.
    void              Insert(NamedNode& node, void* userObject, int priority);
    // Inserts into the default bucket; with none yet, into priority 0.
    void              InsertDefault(NamedNode& node, void* userObject);
    // Unlinks the node from its bucket; a node that is not in one is left alone.
    void              Remove(NamedNode& node);

    // The nodes in walk order. Walks stop after the bucket whose priority is
    // the walk-end priority.
    NamedNode*        First() const;
    NamedNode*        Next(const NamedNode& node) const;

    PriorityBucket*   FindBucket(int priority) const;
    // The bucket must exist.
    int               BucketSize(int priority) const;
    // Frees the first bucket of that priority; its members keep their links.
    void              RemoveBucket(int priority);
    void              Clear();

    // Moves the named buckets to the front in the given order (making any
    // that are missing) and ends walks after the last of them.
    void              SetOrder(std::span<const int> priorities);

    int               BucketCount() const { return bucketCount_; }
    int               WalkEndPriority() const { return walkEndPriority_; }

private:
    void              Unlink(PriorityBucket& bucket);
    void              PushFront(PriorityBucket& bucket);

    int               bucketCount_ = 0;
    int               walkEndPriority_ = -1;
    PriorityBucket*   first_ = nullptr;
    PriorityBucket*   last_ = nullptr;
    PriorityBucket*   default_ = nullptr;
};

// A list of one element kind: the same list, handing out the user objects of
// its nodes. A user object is a member of the list, and Next goes on from its
// own place in it.
template <class T>
class PriorityListOf {
    static_assert(std::is_base_of_v<NamedNode, T>);

public:
    PriorityBucket*   AddBucket(int priority) { return list_.AddBucket(priority); }
    void              Insert(T& node, T* userObject, int priority) { list_.Insert(node, userObject, priority); }
    void              InsertDefault(T& node, T* userObject) { list_.InsertDefault(node, userObject); }
    void              Remove(T& member) { list_.Remove(member); }
    T*                First() const { return UserObject(list_.First()); }
    T*                Next(const T& member) const { return UserObject(list_.Next(member)); }
    PriorityBucket*   FindBucket(int priority) const { return list_.FindBucket(priority); }
    int               BucketSize(int priority) const { return list_.BucketSize(priority); }
    void              RemoveBucket(int priority) { list_.RemoveBucket(priority); }
    void              Clear() { list_.Clear(); }
    void              SetOrder(std::span<const int> priorities) { list_.SetOrder(priorities); }
    int               BucketCount() const { return list_.BucketCount(); }
    int               WalkEndPriority() const { return list_.WalkEndPriority(); }

private:
    static T*         UserObject(const NamedNode* node) { return node ? static_cast<T*>(node->GetUserData()) : nullptr; }

    PriorityList      list_;
};

} // namespace SYSTEM
