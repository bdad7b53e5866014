// The collision manager: its life, the contact pool and the collision
// allocator.
#include "cmn/physics/game/CollisionManager.h"

#include "cmn/core/ForwardingAllocator.h"
#include "cmn/physics/game/CollisionAllocator.h"
#include "cmn/physics/game/Contact.h"

#include <cassert>
#include <climits>
#include <cstddef>
#include <new>

namespace {

// Made on first use by GetCollisionManager and cleared by Release.
CollisionManager* g_collisionManager = nullptr;
// A new manager does not reset the count, so lists from an earlier match never match the current
// one.
std::uint32_t g_contactGeneration = 0;

} // namespace

CollisionManager* GetCollisionManager()
{
    // If the allocation fails, the global stays null and the next call tries again.
    if (!g_collisionManager) g_collisionManager = new (std::nothrow) CollisionManager();
    return g_collisionManager;
}

void CollisionManager::Init(ForwardingAllocator* allocator, int contacts)
{
    // The old records must be freed while the old allocator is still set, because CollisionFree
    // goes through the manager's allocator.
    FreeRecords();
    allocator_ = allocator;
    InstallPairTests();
    if (contacts > 0) {
        const auto count = static_cast<std::size_t>(contacts);
        // The product is checked against SIZE_MAX before multiplying. On overflow or no room,
        // count_ stays 0 and the pool is empty.
        void* block = count <= SIZE_MAX / sizeof(Contact) ? CollisionAlloc(count * sizeof(Contact), kCollisionArrayName)
                                                          : nullptr;
        if (block) {
            contacts_ = static_cast<Contact*>(block);
            for (std::size_t i = 0; i < count; ++i) new (&contacts_[i]) Contact();
            count_ = contacts;
        }
    }
    // Runs even without a pool, pointing nextUnused_ at the new block or null.
    ResetContacts();
}

void CollisionManager::FreeRecords()
{
    // CollisionFree ignores null, so a manager that was never set up frees nothing.
    CollisionFree(contacts_);
    contacts_ = nullptr;
    count_ = 0;
    ResetContacts();
}

std::uint32_t GetContactGeneration()
{
    return g_contactGeneration;
}

void CollisionManager::ResetContacts()
{
    // Bumping the count lets lists notice stale contacts without walking them.
    ++g_contactGeneration;
    nextUnused_ = contacts_;
    inUse_ = 0;
    freeHead_ = freeTail_ = nullptr;
}

Contact* CollisionManager::AllocContact()
{
    // Freed records are reused before untouched ones.
    Contact* contact = freeHead_;
    if (contact) {
        freeHead_ = contact->next;
        if (!freeHead_) freeTail_ = nullptr;
    } else {
        // With no pool (null) or the block used up, the caller gets null.
        if (!nextUnused_ || nextUnused_ == contacts_ + count_) return nullptr;
        contact = nextUnused_++;
    }
    ++inUse_;
    *contact = Contact();
    return contact;
}

void CollisionManager::FreeContact(Contact* contact)
{
    // Pushed at the head; the free list keeps only next links.
    contact->previous = nullptr;
    contact->next = freeHead_;
    freeHead_ = contact;
    if (!freeTail_) freeTail_ = contact;
    --inUse_;
}

void CollisionManager::FreeContacts(Contact* first, Contact* last, int count)
{
    // The chain is appended at the tail, so its next links must already run from first to last.
    // Cutting last's next ends the list there.
    last->next = nullptr;
    if (freeTail_) freeTail_->next = first;
    else freeHead_ = first;
    freeTail_ = last;
    // count is taken as the chain's length without walking it.
    inUse_ -= count;
}

void CollisionManager::Release()
{
    // As in Init, the records go before the allocator is dropped.
    FreeRecords();
    allocator_ = nullptr;
    // Clearing the global makes the next GetCollisionManager build a fresh manager; after delete
    // this, the object must not be touched.
    if (g_collisionManager == this) g_collisionManager = nullptr;
    delete this;
}

void* CollisionAlloc(std::size_t size, const char* name)
{
    // Reads the global directly, so allocating never creates a manager.
    ForwardingAllocator* allocator = g_collisionManager ? g_collisionManager->GetAllocator() : nullptr;
    if (!allocator || size == 0 || size > INT_MAX) return nullptr;
    const AllocOption alignment{AllocOption::kAlignment, alignof(std::max_align_t), nullptr};
    const AllocOption named{AllocOption::kName, reinterpret_cast<std::intptr_t>(name), &alignment};
    return allocator->Alloc(static_cast<int>(size), &named);
}

void CollisionFree(void* block)
{
    if (!block) return;
    ForwardingAllocator* allocator = g_collisionManager ? g_collisionManager->GetAllocator() : nullptr;
    // Blocks outlive neither the manager nor its allocator.
    assert(allocator);
    if (allocator) allocator->Free(block, 0);
}

void ReleaseStepRecords(int) {}
