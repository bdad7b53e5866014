// The small containers of the AI records: a growing array of 32-bit words
// from the memory system, an array that owns the objects it points to, and
// an intrusive doubly linked list.
#pragma once

#include <cstdint>

// Storage from MemAlloc; bit 0x100 of the allocation flags is passed on to
// it. Grows only by its growth step.
class WordArray {
public:
    static constexpr std::int32_t kPassedAllocationFlag = 0x100;

    WordArray(std::int32_t growthStep, std::int32_t allocationFlags)
        : allocationFlags_(allocationFlags), growthStep_(growthStep)
    {
    }
    ~WordArray() { Free(); }
    WordArray(const WordArray&) = delete;
    WordArray& operator=(const WordArray&) = delete;

    // Capacity + growth step, the used words copied over; false, leaving the
    // array as it was, when the memory system has no block.
    bool Grow();
    // Releases the storage: count and capacity 0.
    void Free();
    // Grows first when full; false when it cannot.
    bool Append(std::int32_t word);

    std::uint32_t Count() const { return count_; }
    std::int32_t Capacity() const { return capacity_; }
    std::int32_t operator[](std::uint32_t i) const { return storage_[i]; }

private:
    std::int32_t* storage_ = nullptr;
    std::uint32_t count_ = 0;
    std::int32_t capacity_ = 0;
    std::int32_t allocationFlags_;
    std::int32_t growthStep_;
};

// Owns its elements: DeleteAll (and the destructor) deletes them.
template <typename T>
class PtrArray {
public:
    PtrArray() = default;
    ~PtrArray() { DeleteAll(); }
    PtrArray(const PtrArray&) = delete;
    PtrArray& operator=(const PtrArray&) = delete;

    // Takes the element over; the storage doubles when full (at least 4).
    void Append(T* element)
    {
        if (count_ == capacity_) {
            const std::int32_t capacity = capacity_ < 4 ? 4 : capacity_ * 2;
            T** storage = new T*[capacity];
            for (std::int32_t i = 0; i < count_; ++i) storage[i] = storage_[i];
            delete[] storage_;
            storage_ = storage;
            capacity_ = capacity;
        }
        storage_[count_++] = element;
    }
    // Deletes every element, then the storage: count and capacity 0.
    void DeleteAll()
    {
        for (std::int32_t i = 0; i < count_; ++i) delete storage_[i];
        delete[] storage_;
        storage_ = nullptr;
        count_ = capacity_ = 0;
    }

    std::int32_t Count() const { return count_; }
    std::int32_t Capacity() const { return capacity_; }
    T* operator[](std::int32_t i) const { return storage_[i]; }

private:
    T** storage_ = nullptr;
    std::int32_t count_ = 0;
    std::int32_t capacity_ = 0;
};

// The links a node of a LinkedList carries; null at the ends and while the
// node is in no list.
struct LinkedListNode {
    LinkedListNode* previous = nullptr;
    LinkedListNode* next = nullptr;
};

// Invariants: head and tail are null exactly when count is 0; head has no
// previous, tail no next. The list never owns its nodes.
class LinkedList {
public:
    LinkedList() = default;
    LinkedList(const LinkedList&) = delete;
    LinkedList& operator=(const LinkedList&) = delete;

    // Answers the node.
    LinkedListNode* PushFront(LinkedListNode* node);
    // Unlinks the node (fixing head or tail at an end) and clears its links;
    // answers it, and null for null.
    LinkedListNode* Remove(LinkedListNode* node);

    std::int32_t Count() const { return count_; }
    LinkedListNode* Head() const { return head_; }
    LinkedListNode* Tail() const { return tail_; }

private:
    std::int32_t count_ = 0;
    LinkedListNode* head_ = nullptr;
    LinkedListNode* tail_ = nullptr;
};
