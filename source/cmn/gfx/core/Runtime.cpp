// The runtime: memory ranges, resetting and re-targeting managed pointers,
// deferred releases and block moves.
#include "cmn/gfx/core/Runtime.h"

#include "cmn/gfx/core/ManagedPointer.h"
#include "cmn/gfx/core/MemoryRange.h"
#include "cmn/gfx/core/QfmFile.h"
#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/TypeRegistry.h"

#include "cmn/core/MemHelpers.h"
#include "cmn/core/Print.h"

#include <cassert>

namespace ZkglCore {

namespace {

// Set only by a successful Startup and cleared by Shutdown before the object is deleted.
Runtime* g_runtime = nullptr;
// Countdown copied into each deferred release; 0 makes Release call the routine at once.
int g_deferFrames = 0;
// Called before a move whose destination overlaps its own source forces all deferred work to run.
Runtime::MoveStartRoutine g_moveStart = nullptr;

// Calls visit(page) for each page the range touches, each once.
template <typename Visit>
void ForEachPage(const void* pointer, std::uint32_t size, Visit visit)
{
    // Counts the 4 KiB pages the range touches, measured from the pointer's offset within its
    // page. Example: offset 0xFF0 and size 0x20 give (0xFF0 + 0x1F) / 4096 + 1 = 2 pages.
    const std::uint64_t span = ((Address(pointer) & 0xFFF) + std::uint64_t(size) - 1) / 4096 + 1;
    const int count = span < Runtime::kPageCount ? static_cast<int>(span) : Runtime::kPageCount;
    // The bucket is address bits 12 to 23, so addresses 16 MiB apart share a list; this is why
    // every walk of a list still tests each target with Contains.
    const int first = static_cast<int>((Address(pointer) >> 12) & 0xFFF);
    for (int i = 0; i < count; ++i) visit((first + i) & 0xFFF);
}

// A managed pointer re-targeted by a move, for its moved routine.
struct MovedPointer {
    // The owner is stored at its address after the move, because the owner may itself lie inside
    // the moving block; the pair index is captured before any pointer is changed.
    ManagedPointer* pointer;
    void* owner;
    void* oldTarget;
    void* newTarget;
    int pair;
};

} // namespace

Runtime* GetRuntime() { return g_runtime; }

// Null before Startup and after Shutdown.
TypeRegistry* GetTypeRegistry() { return g_runtime ? g_runtime->Registry() : nullptr; }

// The runtime is published only after the built-in types register; on any failure it is deleted
// (its destructor also deletes the registry) and g_runtime stays null.
int Runtime::Startup()
{
    assert(!g_runtime);
    Runtime* runtime = new Runtime;
    if (!runtime) return kResultOutOfMemory;
    runtime->registry_ = new TypeRegistry;
    if (!runtime->registry_) {
        delete runtime;
        return kResultOutOfMemory;
    }
    const int declared = runtime->registry_->RegisterBuiltinTypes();
    if (!Succeeded(declared)) {
        delete runtime;
        return declared;
    }
    g_runtime = runtime;
    return kResultOk;
}

// Calling it when the runtime is not started succeeds and does nothing. If unlinking fails, it
// returns that result and the runtime stays in place.
int Runtime::Shutdown()
{
    Runtime* runtime = g_runtime;
    if (!runtime) return kResultOk;
    const int unlinked = runtime->registry_->UnlinkAll();
    if (!Succeeded(unlinked)) return unlinked;
    // Removed blocks still waiting would never get their memory back.
    runtime->DrainReleases();
    // Pointers still set keep their targets but leave the lists that go away.
    for (ManagedPointer* head : runtime->pages_) {
        // The next link is saved before it is cleared, or the walk would stop after the first
        // pointer.
        for (ManagedPointer* p = head; p;) {
            ManagedPointer* next = p->next_;
            p->previous_ = p->next_ = nullptr;
            p = next;
        }
    }
    g_runtime = nullptr;
    delete runtime;
    ManagedPointer::ResetCallbackPairs();
    return kResultOk;
}

Runtime::~Runtime() { delete registry_; }

void Runtime::SetDeferFrames(int frames) { g_deferFrames = frames; }

void Runtime::SetMoveCallback(MoveStartRoutine routine) { g_moveStart = routine; }

// Matches only a range's exact start, so an address inside a range yields -1.
int Runtime::FindRange(const void* pointer) const
{
    for (int i = 0; i < ranges_.Count(); ++i) {
        if (ranges_[i].pointer == pointer) return i;
    }
    return -1;
}

bool Runtime::WaitsForRelease(const std::uint8_t* pointer, std::uint32_t size) const
{
    for (const DeferredRelease& r : releases_) {
        if (Overlap(r.pointer, r.size, pointer, size)) return true;
    }
    return false;
}

bool Runtime::IsPendingSource(const std::uint8_t* pointer) const
{
    for (const PendingMove& m : moves_) {
        if (m.source == pointer) return true;
    }
    return false;
}

// Checks run in this order: empty size, overlap with a queued release, then overlap with any
// registered range. The flag 0 marks a plain range; data blocks carry 1.
int Runtime::AddMemoryRange(void* pointer, std::uint32_t size)
{
    auto* p = static_cast<std::uint8_t*>(pointer);
    if (size == 0) return kResultRangeEmpty;
    if (WaitsForRelease(p, size)) return kResultReleasePending;
    for (const Range& r : ranges_) {
        if (Overlap(r.pointer, r.size, p, size)) return kResultRangeOverlaps;
    }
    return ranges_.Add(Range{p, size, 0}) ? kResultOk : kResultOutOfMemory;
}

// The size is read from the block's own header. If linking fails, the range just added is removed
// again, and the link result is returned either way.
int Runtime::RegisterDataObject(void* block)
{
    if (!block) return kResultNullPointer;
    auto* p = static_cast<std::uint8_t*>(block);
    const std::uint32_t size = QfmFile::GetSize(block);
    if (WaitsForRelease(p, size)) return kResultReleasePending;
    // Blocks may lie inside plain ranges: only the start must be free.
    if (FindRange(p) >= 0) return kResultRangeOverlaps;
    if (!ranges_.Add(Range{p, size, 1})) return kResultOutOfMemory;
    const int linked = registry_->LinkDataBlock(block);
    if (!Succeeded(linked)) ranges_.RemoveAt(FindRange(p));
    return linked;
}

// The range is copied because reset routines may change ranges_. This is why its index is looked
// up again before removal.
int Runtime::RemoveMemoryRange(void* pointer, ReleaseRoutine release, void* user)
{
    if (!pointer) return kResultNullPointer;
    const int index = FindRange(pointer);
    if (index < 0) return kResultRangeUnknown;
    const Range range = ranges_[index];

    // A reset routine may destroy its owner and other pointers of the same
    // list, so each search starts again at the head; pointers that were kept
    // are remembered so that each is asked once.
    GrowableArray<ManagedPointer*> kept;
    bool outOfMemory = false;
    ForEachPage(range.pointer, range.size, [&](int page) {
        while (!outOfMemory) {
            ManagedPointer* p = pages_[page];
            while (p && (!Contains(range.pointer, range.size, p->target_) || kept.Holds(p))) p = p->next_;
            if (!p) return;
            void* target = p->target_;
            const ManagedPointer::CallbackPair& pair = ManagedPointer::Pair(p->pair_);
            // A pair without a reset routine counts as 0, so the runtime clears the pointer
            // itself.
            const int keep = pair.reset ? pair.reset(p->Owner(), range.pointer, range.size) : 0;
            // A nonzero answer, or a routine that re-aimed the pointer itself, leaves the pointer
            // alone and records it as kept.
            if (keep == 0 && p->target_ == target) {
                p->Set(nullptr);
            } else if (!kept.Add(p)) {
                outOfMemory = true;
            }
        }
    });
    // On this failure the range stays registered, but pointers already cleared remain cleared.
    if (outOfMemory) return kResultOutOfMemory;

    if (range.dataBlock) registry_->UnlinkDataBlock(range.pointer);
    const int current = FindRange(range.pointer);
    if (current >= 0) ranges_.RemoveAt(current);
    Release(range.pointer, range.size, release, user, true);
    return kResultOk;
}

// Returns true only when the release was queued; false means the routine ran now, or there was no
// routine.
bool Runtime::Release(std::uint8_t* pointer, std::uint32_t size, ReleaseRoutine release, void* user, bool deferrable)
{
    // Without room in the queue the block is released at once rather than lost.
    if (deferrable && g_deferFrames != 0 && releases_.Add(DeferredRelease{pointer, size, g_deferFrames, release, user})) {
        return true;
    }
    if (release) release(pointer, size, user);
    return false;
}

int Runtime::RunDueReleases()
{
    int ran = 0;
    int i = 0;
    // Entries added by the release routines wait for the next call.
    for (int n = releases_.Count(); n > 0 && i < releases_.Count(); --n) {
        DeferredRelease& entry = releases_[i];
        if (entry.countdown > 0) {
            --entry.countdown;
            ++i;
            continue;
        }
        // The entry is copied first because RemoveAt invalidates the reference.
        const DeferredRelease due = entry;
        releases_.RemoveAt(i);
        if (due.release) due.release(due.pointer, due.size, due.user);
        ++ran;
    }
    return ran;
}

// Zeroes every countdown and repeats until the queue is empty, so releases queued by release
// routines run too. Returns how many routines ran in total.
int Runtime::DrainReleases()
{
    int ran = 0;
    while (releases_.Count() > 0) {
        for (DeferredRelease& entry : releases_) entry.countdown = 0;
        ran += RunDueReleases();
    }
    return ran;
}

// Each queued move is removed before it is retried, so IsPendingSource does not reject the move's
// own source. A move that must still wait is queued again by RequestMove, and n keeps such a move
// from being retried twice in one call.
void Runtime::ProcessDeferredReleases()
{
    RunDueReleases();
    for (int n = moves_.Count(); n > 0 && moves_.Count() > 0; --n) {
        const PendingMove move = moves_[0];
        moves_.RemoveAt(0);
        const int result = RequestMove(move.destination, move.source, move.release, move.moved, move.user);
        if (!Succeeded(result)) {
            PrintToChannel(kPrintChZkglCore, "Runtime: waiting move of %p to %p failed (%d)\n",
                           static_cast<void*>(move.source), static_cast<void*>(move.destination), result);
        }
    }
}

// Stops when a round neither shrinks the move queue nor releases anything, so moves that can never
// proceed do not loop forever.
void Runtime::FlushDeferredReleases()
{
    DrainReleases();
    while (moves_.Count() > 0) {
        const int before = moves_.Count();
        ProcessDeferredReleases();
        const int released = DrainReleases();
        if (moves_.Count() >= before && released == 0) break;
    }
}

// A destination that overlaps only queued releases or ranges whose move is still pending queues
// the move. A destination that overlaps any other range is rejected.
int Runtime::RequestMove(void* destination, void* source, ReleaseRoutine release, MovedRoutine moved, void* user)
{
    auto* to = static_cast<std::uint8_t*>(destination);
    auto* from = static_cast<std::uint8_t*>(source);
    if (!from || !to || !release) return kResultNullPointer;
    if (from == to) return kResultOk;
    if (IsPendingSource(from)) return kResultMoveSourcePending;
    const int index = FindRange(from);
    if (index < 0) return kResultMoveSourceUnknown;
    const std::uint32_t size = ranges_[index].size;
    for (const PendingMove& m : moves_) {
        if (Overlap(m.destination, m.size, to, size)) return kResultMoveDestinationPending;
    }
    bool selfOverlap = false;
    bool waiting = false;
    for (const Range& r : ranges_) {
        if (!Overlap(r.pointer, r.size, to, size)) continue;
        if (r.pointer == from) {
            selfOverlap = true;
        } else if (IsPendingSource(r.pointer)) {
            waiting = true;
        } else {
            return kResultMoveDestinationInUse;
        }
    }
    if (WaitsForRelease(to, size)) waiting = true;

    // When the destination overlaps the source, all deferred work is run first, and the source is
    // released at once rather than queued. A queued release over the destination would make the
    // re-registration at the end report kResultReleasePending.
    if (selfOverlap) {
        if (g_moveStart) g_moveStart();
        FlushDeferredReleases();
        return Move(to, from, release, moved, user, false);
    }
    if (waiting) {
        return moves_.Add(PendingMove{from, to, size, moved, release, user}) ? kResultMoveQueued : kResultOutOfMemory;
    }
    return Move(to, from, release, moved, user, true);
}

// Returns false if the array could not grow; collection stops at that point.
bool Runtime::CollectPointers(const std::uint8_t* pointer, std::uint32_t size,
                              GrowableArray<ManagedPointer*>& found) const
{
    bool made = true;
    ForEachPage(pointer, size, [&](int page) {
        for (ManagedPointer* p = pages_[page]; p && made; p = p->next_) {
            if (Contains(pointer, size, p->target_)) made = found.Add(p);
        }
    });
    return made;
}

// Page lists may run through pointers inside the moving block: every link
// into it is re-aimed before the bytes are copied.
void Runtime::AdjustPageLinks(const std::uint8_t* source, std::uint32_t size, std::uint8_t* destination)
{
    // The walk follows the old links, which still point to valid memory because no bytes have
    // moved yet; each next link is read before it is adjusted.
    for (ManagedPointer*& head : pages_) {
        ManagedPointer* p = head;
        head = Adjusted(head, source, size, destination);
        while (p) {
            ManagedPointer* next = p->next_;
            p->previous_ = Adjusted(p->previous_, source, size, destination);
            p->next_ = Adjusted(p->next_, source, size, destination);
            p = next;
        }
    }
}

// Steps run in this order: take split blocks, unlink blocks, record pointers, re-aim pointers,
// adjust links, copy bytes, notify, release the source, and register at the destination. moving_
// stays set throughout.
int Runtime::Move(std::uint8_t* destination, std::uint8_t* source, ReleaseRoutine release, MovedRoutine moved,
                  void* user, bool deferrable)
{
    const int index = FindRange(source);
    if (index < 0) return kResultMoveSourceUnknown;
    const Range range = ranges_[index];
    moving_ = true;

    // The data blocks that move, unlinked while their stored form is
    // position-independent, with the split blocks that point into them; a
    // failure links back the ones already taken.
    GrowableArray<void*> splitParents;
    GrowableArray<void*> outsideSplits;
    if (!registry_->TakeSplitsForMove(source, range.size, splitParents, outsideSplits)) {
        moving_ = false;
        return kResultOutOfMemory;
    }
    GrowableArray<void*> blocks;
    int result = kResultOk;
    if (range.dataBlock) {
        result = registry_->UnlinkDataBlock(source);
    } else {
        // The next block is fetched before the current one is unlinked, so unlinking cannot
        // disturb the walk.
        for (void* b = registry_->NextLinkedBlock(nullptr); b && Succeeded(result);) {
            void* next = registry_->NextLinkedBlock(b);
            if (Contains(source, range.size, b)) {
                if (!blocks.Add(b)) {
                    result = kResultOutOfMemory;
                } else if (!Succeeded(result = registry_->UnlinkDataBlock(b))) {
                    // A block whose unlink failed is dropped from the list so the rollback does
                    // not link it a second time.
                    blocks.RemoveAt(blocks.Count() - 1);
                }
            }
            b = next;
        }
    }
    GrowableArray<ManagedPointer*> pointers;
    GrowableArray<MovedPointer> retargeted;
    if (Succeeded(result) && !CollectPointers(source, range.size, pointers)) result = kResultOutOfMemory;
    for (int i = 0; i < pointers.Count() && Succeeded(result); ++i) {
        ManagedPointer* p = pointers[i];
        const MovedPointer record{p, Adjusted(p->Owner(), source, range.size, destination), p->target_,
                                  Adjusted(p->target_, source, range.size, destination), p->pair_};
        if (!retargeted.Add(record)) result = kResultOutOfMemory;
    }
    // Rollback links everything taken back at the source address; no pointer or byte has changed
    // yet.
    if (!Succeeded(result)) {
        if (range.dataBlock) {
            registry_->LinkDataBlock(source);
        } else {
            registry_->LinkBlocksAt(blocks, source, range.size, source);
        }
        registry_->LinkBlocksAt(outsideSplits, source, range.size, source);
        moving_ = false;
        return result;
    }

    // Pointers are re-aimed and the links shifted before the copy, so the bytes copied to the
    // destination already hold adjusted links.
    for (const MovedPointer& m : retargeted) m.pointer->Set(m.newTarget);
    AdjustPageLinks(source, range.size, destination);
    MemMove(destination, source, range.size);
    registry_->RetargetSplits(splitParents, source, range.size, destination);

    if (moved) moved(destination, source, range.size);
    for (const MovedPointer& m : retargeted) {
        const ManagedPointer::CallbackPair& pair = ManagedPointer::Pair(m.pair);
        if (pair.moved) pair.moved(m.owner, source, destination, range.size, m.oldTarget, m.newTarget);
    }

    // The source range is dropped and released before the destination is registered, because the
    // destination may overlap the source. The registration would otherwise report an overlap.
    const int current = FindRange(source);
    if (current >= 0) ranges_.RemoveAt(current);
    Release(source, range.size, release, user, deferrable);

    // Returns the first failure among re-registering the range, relinking the blocks inside it and
    // relinking the outside split blocks.
    if (range.dataBlock) {
        result = RegisterDataObject(destination);
    } else {
        result = AddMemoryRange(destination, range.size);
        const int linked = registry_->LinkBlocksAt(blocks, source, range.size, destination);
        if (Succeeded(result)) result = linked;
    }
    const int splitsLinked = registry_->LinkBlocksAt(outsideSplits, source, range.size, destination);
    if (Succeeded(result)) result = splitsLinked;
    moving_ = false;
    return result;
}

} // namespace ZkglCore
