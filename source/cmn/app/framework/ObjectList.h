// SYSTEM::ObjectList: a small array that owns the objects it holds, with a
// capacity fixed when it is made.
#pragma once

#include <new>

namespace SYSTEM {

template <class T>
class ObjectList {
public:
    // Room for capacity objects, all null; none when memory runs out.
    explicit          ObjectList(int capacity);
                      ~ObjectList();
                      ObjectList(const ObjectList&) = delete;
    ObjectList&       operator=(const ObjectList&) = delete;

    // Deletes every object and empties the list.
    void              DeleteAll();
    // Takes the object; false, leaving it the caller's, when the list is full.
    bool              Append(T* object);
    int               Count() const { return count_; }
    int               Capacity() const { return capacity_; }
    // Null outside the objects.
    T*                GetAt(int index) const { return index >= 0 && index < count_ ? items_[index] : nullptr; }

private:
    T**               items_;
    int               capacity_;
    int               count_ = 0;
};

template <class T>
ObjectList<T>::ObjectList(int capacity)
    : items_(capacity > 0 ? new (std::nothrow) T*[static_cast<unsigned>(capacity)]() : nullptr),
      capacity_(items_ ? capacity : 0)
{
}

template <class T>
ObjectList<T>::~ObjectList()
{
    DeleteAll();
    delete[] items_;
}

template <class T>
void ObjectList<T>::DeleteAll()
{
    for (int i = 0; i < capacity_; ++i) {
        delete items_[i];
        items_[i] = nullptr;
    }
    count_ = 0;
}

template <class T>
bool ObjectList<T>::Append(T* object)
{
    if (count_ >= capacity_) return false;
    items_[count_++] = object;
    return true;
}

} // namespace SYSTEM
