// A recursive lock that the owner places in memory of its own choosing
// (heap records lie inside the heaps they guard), so it is constructed and
// destroyed explicitly rather than by scope.
#pragma once

#include <mutex>
#include <new>

namespace platform {

class CriticalSection {
public:
    void Init() { new (storage_) std::recursive_mutex; }
    void Delete() { Mutex().~recursive_mutex(); }
    void Enter() { Mutex().lock(); }
    void Leave() { Mutex().unlock(); }
    bool TryEnter() { return Mutex().try_lock(); }

private:
    std::recursive_mutex& Mutex() { return *std::launder(reinterpret_cast<std::recursive_mutex*>(storage_)); }

    alignas(std::recursive_mutex) unsigned char storage_[sizeof(std::recursive_mutex)];
};

} // namespace platform
