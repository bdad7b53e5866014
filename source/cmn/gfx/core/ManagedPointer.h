// ManagedPointer: a pointer into runtime memory that the runtime keeps
// current. It is embedded in its owner; while set it sits in the runtime's
// list of the 4 KB page its target lies in, so removing a memory range resets
// it and moving one re-targets it, calling the owner's routines of its
// callback pair.
#pragma once

#include <cstdint>

namespace ZkglCore {

class ManagedPointer {
public:
    // Answers 0 when the runtime is to clear the pointer; non-zero keeps it.
    using ResetRoutine = int (*)(void* owner, void* rangeStart, std::uint32_t rangeSize);
    using MovedRoutine = void (*)(void* owner, void* oldStart, void* newStart, std::uint32_t size, void* oldTarget,
                                  void* newTarget);

    struct CallbackPair {
        ResetRoutine reset;
        MovedRoutine moved;
    };

    // Grows the callback pair table to count pairs when count is above its
    // capacity (the pairs in use are kept). False without memory.
    static bool ReserveCallbackPairs(int count);
    // Frees a grown table and keeps only pair 0, which has neither routine.
    static void ResetCallbackPairs();

    ManagedPointer() = default;
    ManagedPointer(const ManagedPointer&) = delete;
    ManagedPointer& operator=(const ManagedPointer&) = delete;

    // Set, then the owner offset, then the callbacks.
    void Init(void* target, void* owner, ResetRoutine reset, MovedRoutine moved);
    // 0 takes the pointer out of its page list; any other target puts it at
    // the head of its target's page list (a runtime must exist then).
    void Set(void* target);
    void SetOwnerOffset(void* owner);
    // Finds or appends the pair; more distinct pairs than the table holds is
    // a programming error and stops the program.
    void SetCallbacks(ResetRoutine reset, MovedRoutine moved);

    void* Target() const { return target_; }
    void* Owner() const { return reinterpret_cast<std::uint8_t*>(const_cast<ManagedPointer*>(this)) + ownerOffset_; }

private:
    friend class Runtime;

    static const CallbackPair& Pair(int index);

    void Unlink();

    ManagedPointer* previous_ = nullptr;
    ManagedPointer* next_ = nullptr;
    void* target_ = nullptr;
    std::int16_t ownerOffset_ = 0;
    std::uint16_t pair_ = 0;
};

} // namespace ZkglCore
