// Managed pointers: their page lists in the runtime and the global table of
// callback pairs they name by index.
#include "cmn/gfx/core/ManagedPointer.h"

#include "cmn/gfx/core/Runtime.h"

#include "cmn/core/MemHelpers.h"
#include "cmn/core/Print.h"

#include <cassert>

namespace ZkglCore {

namespace {

constexpr int kStaticPairs = 16;

// Pair 0, with neither routine, is always in use.
ManagedPointer::CallbackPair g_staticPairs[kStaticPairs];
ManagedPointer::CallbackPair* g_pairs = g_staticPairs;
int g_capacity = kStaticPairs;
int g_count = 1;

int PageOf(const void* address) { return static_cast<int>((reinterpret_cast<std::uintptr_t>(address) >> 12) & 0xFFF); }

int PairBytes(int count) { return static_cast<int>(sizeof(ManagedPointer::CallbackPair)) * count; }

} // namespace

bool ManagedPointer::ReserveCallbackPairs(int count)
{
    if (count <= g_capacity) return true;
    auto* pairs = static_cast<CallbackPair*>(Allocate(PairBytes(count), 16, 0, 0));
    if (!pairs) return false;
    MemZero(pairs, static_cast<std::size_t>(PairBytes(count)));
    MemCopy(pairs, g_pairs, static_cast<std::size_t>(PairBytes(g_count)));
    if (g_pairs != g_staticPairs) Free(g_pairs, PairBytes(g_capacity));
    g_pairs = pairs;
    g_capacity = count;
    return true;
}

void ManagedPointer::ResetCallbackPairs()
{
    if (g_pairs != g_staticPairs) Free(g_pairs, PairBytes(g_capacity));
    MemZero(g_staticPairs, sizeof g_staticPairs);
    g_pairs = g_staticPairs;
    g_capacity = kStaticPairs;
    g_count = 1;
}

const ManagedPointer::CallbackPair& ManagedPointer::Pair(int index)
{
    assert(index >= 0 && index < g_count);
    return g_pairs[index];
}

void ManagedPointer::Init(void* target, void* owner, ResetRoutine reset, MovedRoutine moved)
{
    Set(target);
    SetOwnerOffset(owner);
    SetCallbacks(reset, moved);
}

void ManagedPointer::Set(void* target)
{
    if (target_) Unlink();
    target_ = target;
    Runtime* runtime = GetRuntime();
    // Without a runtime no memory can move or go away under the pointer.
    if (!target || !runtime) return;
    ManagedPointer*& head = runtime->pages_[PageOf(target)];
    next_ = head;
    if (head) head->previous_ = this;
    head = this;
}

// A pointer set while no runtime existed, or left over from a runtime that
// was shut down, is in no list.
void ManagedPointer::Unlink()
{
    Runtime* runtime = GetRuntime();
    if (previous_) {
        previous_->next_ = next_;
    } else if (runtime && runtime->pages_[PageOf(target_)] == this) {
        runtime->pages_[PageOf(target_)] = next_;
    } else {
        next_ = nullptr;
        return;
    }
    if (next_) next_->previous_ = previous_;
    previous_ = next_ = nullptr;
}

void ManagedPointer::SetOwnerOffset(void* owner)
{
    const std::intptr_t offset =
        owner ? reinterpret_cast<std::intptr_t>(owner) - reinterpret_cast<std::intptr_t>(this) : 0;
    assert(offset >= INT16_MIN && offset <= INT16_MAX);
    ownerOffset_ = static_cast<std::int16_t>(offset);
}

void ManagedPointer::SetCallbacks(ResetRoutine reset, MovedRoutine moved)
{
    for (int i = 0; i < g_count; ++i) {
        if (g_pairs[i].reset == reset && g_pairs[i].moved == moved) {
            pair_ = static_cast<std::uint16_t>(i);
            return;
        }
    }
    if (g_count == g_capacity) FatalError("ManagedPointer: more than %d callback pairs\n", g_capacity);
    g_pairs[g_count] = CallbackPair{reset, moved};
    pair_ = static_cast<std::uint16_t>(g_count++);
}

} // namespace ZkglCore
